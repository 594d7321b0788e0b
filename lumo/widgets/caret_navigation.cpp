#include "lumo/widgets/caret_navigation.h"

#include <algorithm>

#include "lumo/core/utf8.h"
#include "lumo/widgets/graphemes.h"

namespace lumo {

namespace {

bool isAsciiWordChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLayoutSpace(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == 0x3000;
}

bool isLineBreak(char32_t c) {
    return c == '\r' || c == '\n' || c == 0x2028 || c == 0x2029;
}

std::uint32_t utf16At(std::string_view text, std::size_t position) {
    return static_cast<std::uint32_t>(utf16IndexFromCodePoint(text, position));
}

// The first line whose end is greater than the index, clamped to the last line.
std::size_t lineOf(const std::vector<std::uint32_t>& ends, std::uint32_t index) {
    const auto it = std::upper_bound(ends.begin(), ends.end(), index);
    return it == ends.end() ? ends.size() - 1 : static_cast<std::size_t>(it - ends.begin());
}

struct Candidate {
    Rect edge;
    CaretPosition position;
    int charClass = 0;
    std::size_t line = 0;
};

}  // namespace

int characterClass(char32_t c) {
    if (isLayoutSpace(c))
        return kCharSpace;
    if (c >= 0x80 || isAsciiWordChar(c))
        return kCharWord;
    return kCharOther;
}

int visualWordClass(char32_t c) {
    if (isLayoutSpace(c) || c == 0x0B || c == 0x0C || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
        c == 0x2029)
        return kCharSpace;
    return characterClass(c);
}

int characterClassAt(std::string_view text, std::size_t n) {
    std::size_t i = utf8ByteOffset(text, n);
    if (i >= text.size())
        return kCharSpace;
    return characterClass(utf8DecodeNext(text, i));
}

std::optional<Rect> textCaretRect(const TextHitTester& tester, std::string_view text, CaretPosition caret,
                                  GraphemeRules rules) {
    if (caret.trailing && caret.position > 0) {
        const std::size_t before = previousGraphemeBoundary(text, static_cast<std::size_t>(caret.position), rules);
        return tester.edge(utf16At(text, before), true);
    }
    return tester.edge(utf16At(text, static_cast<std::size_t>(caret.position)), false);
}

std::vector<Rect> textSelectionRects(const TextHitTester& tester, std::string_view text, std::size_t a, std::size_t b) {
    if (a > b)
        std::swap(a, b);
    if (a == b)
        return {};
    const std::uint32_t ua = utf16At(text, a), ub = utf16At(text, b);
    if (ua == ub)
        return {};
    return tester.rangeRects(ua, ub - ua);
}

CaretPosition moveCaretVisually(const TextHitTester& tester, std::string_view text, bool rightToLeft,
                                CaretPosition caret, bool moveRight, bool byWord, GraphemeRules rules) {
    const std::optional<Rect> current = textCaretRect(tester, text, caret, rules);
    if (!current)
        return caret;
    const bool forward = moveRight != rightToLeft;

    // Per code point: UTF-16 start (and the total at the end), line-break flag, visual word class.
    std::vector<std::uint32_t> utf16Start;
    std::vector<char> lineBreak;
    std::vector<int> wordClass;
    std::uint32_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = utf8DecodeNext(text, i);
        utf16Start.push_back(units);
        lineBreak.push_back(isLineBreak(c));
        wordClass.push_back(visualWordClass(c));
        units += c > 0xFFFF ? 2 : 1;
    }
    const std::size_t count = utf16Start.size();
    utf16Start.push_back(units);

    const std::vector<std::uint32_t> ends = tester.lineEnds();
    if (ends.empty())
        return caret;
    std::size_t home = std::min<std::size_t>(static_cast<std::size_t>(caret.position), count);
    if (caret.trailing && home > 0)
        home = previousGraphemeBoundary(text, home, rules);
    const std::size_t h = lineOf(ends, utf16Start[home]);

    std::vector<Candidate> candidates;
    const std::vector<std::size_t> bounds = graphemeBoundaries(text, rules);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        const std::size_t s = bounds[k], e = bounds[k + 1];
        const bool isBreak = lineBreak[s] != 0;
        const std::optional<Rect> a = tester.edge(utf16Start[s], false);
        const std::optional<Rect> b = isBreak ? a : tester.edge(utf16Start[s], true);
        if (!a || !b)
            continue;
        const std::size_t n = lineOf(ends, utf16Start[s]);
        const bool p = moveRight == (n != h);
        const bool useA = a->left <= b->left ? p : !p;
        const Rect& edge = useA ? *a : *b;
        if (n == h) {
            if (moveRight ? !(edge.left > current->left + 0.01f) : !(edge.left < current->left - 0.01f))
                continue;
        } else if (forward ? n < h : n > h) {
            continue;
        }
        candidates.push_back(Candidate{edge, useA || isBreak ? CaretPosition{s, false} : CaretPosition{e, true},
                                       n == h ? wordClass[s] : kCharSpace, n});
    }
    if (forward) {
        if (const std::optional<Rect> end = tester.edge(units, false)) {
            const std::size_t n = lineOf(ends, units);
            if (n > h)
                candidates.push_back(Candidate{*end, CaretPosition{count, false}, kCharSpace, n});
        }
    }
    if (candidates.empty())
        return caret;
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& x, const Candidate& y) {
        if (x.line != y.line)
            return forward ? x.line < y.line : x.line > y.line;
        return moveRight ? x.edge.left < y.edge.left : x.edge.left > y.edge.left;
    });
    std::size_t pick = 0;
    if (byWord && candidates[0].line == h) {
        while (pick + 1 < candidates.size() && candidates[pick + 1].line == h &&
               candidates[pick + 1].charClass == candidates[0].charClass)
            ++pick;
    }
    return candidates[pick].position;
}

std::optional<Rect> textCaretRect(const NativeTextLayout* layout, CaretPosition caret, GraphemeRules rules) {
    const auto tester = nativeHitTester(layout);
    return tester ? textCaretRect(*tester, layout->text, caret, rules) : std::nullopt;
}

std::optional<Rect> textCaretRect(const NativeTextLayout* layout, std::size_t position) {
    return textCaretRect(layout, CaretPosition{position, false});
}

std::vector<Rect> textSelectionRects(const NativeTextLayout* layout, std::size_t a, std::size_t b) {
    const auto tester = nativeHitTester(layout);
    return tester ? textSelectionRects(*tester, layout->text, a, b) : std::vector<Rect>{};
}

CaretPosition moveCaretVisually(const NativeTextLayout* layout, CaretPosition caret, bool moveRight, bool byWord,
                                GraphemeRules rules) {
    const auto tester = nativeHitTester(layout);
    if (!tester)
        return caret;
    return moveCaretVisually(*tester, layout->text, layout->params.direction == 1, caret, moveRight, byWord, rules);
}

}  // namespace lumo
