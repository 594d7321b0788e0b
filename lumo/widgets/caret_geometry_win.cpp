#include <windows.h>

#include <dwrite.h>

#include <algorithm>

#include "lumo/core/utf8.h"
#include "lumo/widgets/caret_navigation.h"
#include "lumo/widgets/graphemes.h"

namespace lumo {

namespace {

IDWriteTextLayout* dwriteLayout(const NativeTextLayout* layout) {
    return layout ? static_cast<IDWriteTextLayout*>(layout->layout) : nullptr;
}

UINT32 utf16At(const std::string& text, std::size_t position) {
    return static_cast<UINT32>(utf16IndexFromCodePoint(text, position));
}

std::optional<Rect> hitTestEdge(IDWriteTextLayout* layout, UINT32 index, bool trailing) {
    FLOAT x = 0, y = 0;
    DWRITE_HIT_TEST_METRICS m{};
    if (FAILED(layout->HitTestTextPosition(index, trailing ? TRUE : FALSE, &x, &y, &m)))
        return std::nullopt;
    return Rect{x, y, x + 1, y + m.height};
}

// Cumulative UTF-16 ends of the layout's lines; empty when the query fails or there are no lines.
std::vector<UINT32> lineEnds(IDWriteTextLayout* layout) {
    UINT32 count = 0;
    layout->GetLineMetrics(nullptr, 0, &count);
    if (count == 0)
        return {};
    std::vector<DWRITE_LINE_METRICS> lines(count);
    if (FAILED(layout->GetLineMetrics(lines.data(), count, &count)) || count == 0)
        return {};
    std::vector<UINT32> ends;
    UINT32 end = 0;
    for (UINT32 i = 0; i < count; ++i) {
        end += lines[i].length;
        ends.push_back(end);
    }
    return ends;
}

// The first line whose end is greater than the index, clamped to the last line.
std::size_t lineOf(const std::vector<UINT32>& ends, UINT32 index) {
    const auto it = std::upper_bound(ends.begin(), ends.end(), index);
    return it == ends.end() ? ends.size() - 1 : static_cast<std::size_t>(it - ends.begin());
}

bool isLineBreak(char32_t c) {
    return c == '\r' || c == '\n' || c == 0x2028 || c == 0x2029;
}

struct Candidate {
    Rect edge;
    CaretPosition position;
    int charClass = 0;
    std::size_t line = 0;
};

}  // namespace

std::optional<Rect> textCaretRect(const NativeTextLayout* layout, CaretPosition caret) {
    IDWriteTextLayout* dw = dwriteLayout(layout);
    if (!dw)
        return std::nullopt;
    if (caret.trailing && caret.position > 0) {
        const std::size_t before = previousGraphemeBoundary(layout->text, static_cast<std::size_t>(caret.position));
        return hitTestEdge(dw, utf16At(layout->text, before), true);
    }
    return hitTestEdge(dw, utf16At(layout->text, static_cast<std::size_t>(caret.position)), false);
}

std::vector<Rect> textSelectionRects(const NativeTextLayout* layout, std::size_t a, std::size_t b) {
    std::vector<Rect> rects;
    IDWriteTextLayout* dw = dwriteLayout(layout);
    if (a > b)
        std::swap(a, b);
    if (a == b || !dw)
        return rects;
    const UINT32 ua = utf16At(layout->text, a), ub = utf16At(layout->text, b);
    if (ua == ub)
        return rects;
    UINT32 count = 0;
    dw->HitTestTextRange(ua, ub - ua, 0, 0, nullptr, 0, &count);
    if (count == 0)
        return rects;
    std::vector<DWRITE_HIT_TEST_METRICS> hits(count);
    if (FAILED(dw->HitTestTextRange(ua, ub - ua, 0, 0, hits.data(), count, &count)))
        return rects;
    for (UINT32 i = 0; i < count; ++i)
        rects.push_back(Rect{hits[i].left, hits[i].top, hits[i].left + hits[i].width, hits[i].top + hits[i].height});
    return rects;
}

CaretPosition moveCaretVisually(const NativeTextLayout* layout, CaretPosition caret, bool moveRight, bool byWord) {
    const std::optional<Rect> current = textCaretRect(layout, caret);
    if (!current)
        return caret;
    IDWriteTextLayout* dw = dwriteLayout(layout);
    const std::string& text = layout->text;
    const bool forward = moveRight != (layout->params.direction == 1);

    // Per code point: UTF-16 start (and the total at the end), line-break flag, visual word class.
    std::vector<UINT32> utf16Start;
    std::vector<char> lineBreak;
    std::vector<int> wordClass;
    UINT32 units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = utf8DecodeNext(text, i);
        utf16Start.push_back(units);
        lineBreak.push_back(isLineBreak(c));
        wordClass.push_back(visualWordClass(c));
        units += c > 0xFFFF ? 2 : 1;
    }
    const std::size_t count = utf16Start.size();
    utf16Start.push_back(units);

    const std::vector<UINT32> ends = lineEnds(dw);
    if (ends.empty())
        return caret;
    std::size_t home = std::min<std::size_t>(static_cast<std::size_t>(caret.position), count);
    if (caret.trailing && home > 0)
        home = previousGraphemeBoundary(text, home);
    const std::size_t h = lineOf(ends, utf16Start[home]);

    std::vector<Candidate> candidates;
    const std::vector<std::size_t> bounds = graphemeBoundaries(text);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        const std::size_t s = bounds[k], e = bounds[k + 1];
        const std::optional<Rect> a = hitTestEdge(dw, utf16Start[s], false);
        const bool isBreak = lineBreak[s] != 0;
        const std::optional<Rect> b = isBreak ? a : hitTestEdge(dw, utf16Start[s], true);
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
        Candidate c;
        c.edge = edge;
        c.position = useA || isBreak ? CaretPosition{s, false} : CaretPosition{e, true};
        c.charClass = n == h ? wordClass[s] : 0;
        c.line = n;
        candidates.push_back(c);
    }
    if (forward) {
        if (const std::optional<Rect> end = textCaretRect(layout, CaretPosition{count, false})) {
            const std::size_t n = lineOf(ends, utf16Start[count]);
            if (n > h)
                candidates.push_back(Candidate{*end, CaretPosition{count, false}, 0, n});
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

}  // namespace lumo
