#include "lumo/platform/text_range_units.h"

#include <algorithm>

namespace lumo {

namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

std::uint32_t lengthOf(std::u16string_view text) {
    return static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
}

int wordClass(char16_t c) {
    if (c == u' ' || (c >= u'\t' && c <= u'\r'))
        return 0;
    if (c > 127 || c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return 1;
    return 2;
}

// Index of the last boundary not above `offset` (0 when none is).
std::size_t unitIndexAt(const std::vector<std::uint32_t>& b, std::uint32_t offset) {
    const auto it = std::upper_bound(b.begin(), b.end(), offset);
    return it == b.begin() ? 0 : static_cast<std::size_t>(it - b.begin()) - 1;
}

}  // namespace

TextSpan synchronizeTextSpan(std::u16string_view before, std::u16string_view after, TextSpan span) {
    const std::uint32_t oldLength = lengthOf(before);
    const std::uint32_t newLength = lengthOf(after);
    if (before != after) {
        std::uint32_t p = 0;
        while (p < oldLength && p < newLength && before[p] == after[p])
            ++p;
        if (p > 0 && p < oldLength && isHighSurrogate(before[p - 1]))
            --p;
        const std::uint32_t limit = std::min(oldLength - p, newLength - p);
        std::uint32_t q = 0;
        while (q < limit && before[oldLength - 1 - q] == after[newLength - 1 - q])
            ++q;
        const std::int64_t d = static_cast<std::int64_t>(newLength) - oldLength;
        const auto shifted = [d](std::uint32_t v) {
            return static_cast<std::uint32_t>(std::max<std::int64_t>(static_cast<std::int64_t>(v) + d, 0));
        };
        if (span.start > p)
            span.start = span.start < oldLength - q ? p : shifted(span.start);
        if (span.end >= p)
            span.end = span.end < oldLength - q ? newLength - q : shifted(span.end);
    }
    span.start = std::min(span.start, newLength);
    span.end = std::min(std::max(span.end, span.start), newLength);
    return span;
}

std::vector<std::uint32_t> boundaryList(std::vector<std::uint32_t> offsets, std::uint32_t length) {
    std::erase_if(offsets, [length](std::uint32_t v) { return v > length; });
    offsets.push_back(0);
    offsets.push_back(length);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

std::vector<std::uint32_t> characterBoundaries(std::u16string_view text, const std::vector<std::size_t>& graphemes) {
    // UTF-16 offset of every code point, counted as the toolkit counts them (an unpaired surrogate is one).
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> codePointStart;
    for (std::uint32_t i = 0; i < lengthOf(text); ++i) {
        codePointStart.push_back(i);
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
    }
    codePointStart.push_back(lengthOf(text));
    for (std::size_t g : graphemes) {
        if (g < codePointStart.size())
            offsets.push_back(codePointStart[g]);
    }
    return boundaryList(std::move(offsets), lengthOf(text));
}

std::vector<std::uint32_t> wordBoundaries(std::u16string_view text) {
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 1; i < lengthOf(text); ++i) {
        if (wordClass(text[i - 1]) != wordClass(text[i]))
            offsets.push_back(i);
    }
    return boundaryList(std::move(offsets), lengthOf(text));
}

std::vector<std::uint32_t> paragraphBoundaries(std::u16string_view text) {
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t i = 0; i < lengthOf(text); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            offsets.push_back(i + 1);
    }
    return boundaryList(std::move(offsets), lengthOf(text));
}

TextSpan expandToEnclosingUnit(const std::vector<std::uint32_t>& b, TextSpan span) {
    if (b.size() < 2)
        return {0, 0};
    auto p = std::upper_bound(b.begin(), b.end(), span.start);
    if (p == b.end())
        p = b.end() - 1;
    return {*(p - 1), *p};
}

std::int64_t compareEndpoints(TextSpan a, bool aStart, TextSpan b, bool bStart) {
    return static_cast<std::int64_t>(aStart ? a.start : a.end) - (bStart ? b.start : b.end);
}

void moveEndpointTo(TextSpan& span, bool startEndpoint, std::uint32_t offset) {
    if (startEndpoint) {
        span.start = offset;
        span.end = std::max(span.end, offset);
    } else {
        span.end = offset;
        span.start = std::min(span.start, offset);
    }
}

int moveEndpointByUnit(const std::vector<std::uint32_t>& b, TextSpan& span, bool startEndpoint, int count) {
    std::uint32_t f = startEndpoint ? span.start : span.end;
    int moved = 0;
    while (moved != count && !b.empty()) {
        if (count <= 0) {
            const auto first = std::lower_bound(b.begin(), b.end(), f);
            if (first == b.begin())
                break;
            f = *(first - 1);
            --moved;
        } else {
            const auto next = std::upper_bound(b.begin(), b.end(), f);
            if (next == b.end())
                break;
            f = *next;
            ++moved;
        }
    }
    moveEndpointTo(span, startEndpoint, f);
    return moved;
}

int moveByUnit(const std::vector<std::uint32_t>& b, TextSpan& span, int count) {
    if (count == 0)
        return 0;
    if (span.start == span.end) {
        const int moved = moveEndpointByUnit(b, span, true, count);
        span.end = span.start;
        return moved;
    }
    if (b.size() < 2)
        return 0;
    const std::int64_t last = static_cast<std::int64_t>(b.size()) - 2;
    const std::int64_t u = std::min<std::int64_t>(static_cast<std::int64_t>(unitIndexAt(b, span.start)), last);
    const std::int64_t target = std::clamp<std::int64_t>(u + count, 0, last);
    span = {b[static_cast<std::size_t>(target)], b[static_cast<std::size_t>(target) + 1]};
    return static_cast<int>(target - u);
}

std::uint32_t rangeTextLength(std::u16string_view text, TextSpan span, int maxLength) {
    const std::uint32_t whole = span.end - span.start;
    std::uint32_t n =
        maxLength < 0 || static_cast<std::uint32_t>(maxLength) > whole ? whole : static_cast<std::uint32_t>(maxLength);
    const std::size_t cut = std::size_t{span.start} + n;
    if (n > 0 && cut < text.size() && isHighSurrogate(text[cut - 1]) && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF)
        --n;
    return n;
}

}  // namespace lumo
