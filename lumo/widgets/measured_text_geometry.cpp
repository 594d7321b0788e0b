#include "lumo/widgets/measured_text_geometry.h"

#include <algorithm>

#include "lumo/core/utf8.h"

namespace lumo {

namespace {

// Code points of the line break at byte `offset` (CR LF counts two), 0 when there is none.
std::size_t lineBreakLength(std::string_view text, std::size_t offset) {
    if (offset >= text.size())
        return 0;
    std::size_t at = offset;
    const char32_t c = utf8DecodeNext(text, at);
    if (c == U'\r')
        return at < text.size() && text[at] == '\n' ? 2 : 1;
    return c == U'\n' || c == 0x85 || c == 0x2028 || c == 0x2029 ? 1 : 0;
}

float lineHeightOf(const TextLayout& layout, std::size_t index) {
    if (layout.lineHeight > 0.0f)
        return layout.lineHeight;
    if (index + 1 < layout.lines.size())
        return layout.lines[index + 1].y - layout.lines[index].y;
    return std::max(layout.height - layout.lines[index].y, 1.0f);
}

float prefixWidth(const TextLayoutLine& line, const MeasureWidth& width, std::size_t count) {
    if (count == 0)
        return 0.0f;
    return width(std::string_view(line.text).substr(0, utf8ByteOffset(line.text, count)));
}

// The line that shows a caret at `position`: the wrapped line it ends when trailing, else the last line
// starting at or before it.
std::size_t lineOfCaret(const std::vector<MeasuredLine>& lines, std::size_t position, bool trailing) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (trailing && lines[i].softEnd && lines[i].end == position && lines[i].end > lines[i].start)
            return i;
        if (lines[i].start <= position)
            k = i;
    }
    return k;
}

}  // namespace

std::vector<MeasuredLine> measuredLines(std::string_view text, const TextLayout& layout) {
    std::vector<MeasuredLine> out;
    out.reserve(layout.lines.size());
    const std::size_t total = utf8Length(text);
    std::size_t position = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        MeasuredLine line;
        line.start = std::min(position, total);
        line.end = std::min(line.start + utf8Length(layout.lines[i].text), total);
        const std::size_t breakLength = lineBreakLength(text, utf8ByteOffset(text, line.end));
        line.softEnd = breakLength == 0 && i + 1 < layout.lines.size();
        position = line.end + breakLength;
        out.push_back(line);
    }
    return out;
}

std::optional<Rect> measuredCaretRect(std::string_view text, const TextLayout& layout, const MeasureWidth& width,
                                      std::size_t position, bool trailing) {
    const std::vector<MeasuredLine> lines = measuredLines(text, layout);
    if (lines.empty())
        return std::nullopt;
    const std::size_t k = lineOfCaret(lines, position, trailing);
    const TextLayoutLine& line = layout.lines[k];
    const std::size_t inLine = std::clamp(position, lines[k].start, lines[k].end) - lines[k].start;
    const float x = line.x + prefixWidth(line, width, inLine);
    return Rect{x, line.y, x + 1.0f, line.y + lineHeightOf(layout, k)};
}

std::vector<Rect> measuredRangeRects(std::string_view text, const TextLayout& layout, const MeasureWidth& width,
                                     std::size_t a, std::size_t b) {
    std::vector<Rect> rects;
    const std::size_t from = std::min(a, b);
    const std::size_t to = std::max(a, b);
    if (from == to)
        return rects;
    const std::vector<MeasuredLine> lines = measuredLines(text, layout);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t s = std::max(from, lines[k].start);
        const std::size_t e = std::min(to, lines[k].end);
        if (s >= e)
            continue;
        const TextLayoutLine& line = layout.lines[k];
        const float x0 = line.x + prefixWidth(line, width, s - lines[k].start);
        const float x1 = line.x + prefixWidth(line, width, e - lines[k].start);
        rects.push_back(Rect{x0, line.y, x1, line.y + lineHeightOf(layout, k)});
    }
    return rects;
}

MeasuredHit measuredPositionAtPoint(std::string_view text, const TextLayout& layout, const MeasureWidth& width, float x,
                                    float y) {
    const std::vector<MeasuredLine> lines = measuredLines(text, layout);
    if (lines.empty())
        return {};
    std::size_t k = lines.size() - 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (y < layout.lines[i].y + lineHeightOf(layout, i)) {
            k = i;
            break;
        }
    }
    const TextLayoutLine& line = layout.lines[k];
    const MeasuredLine& span = lines[k];
    const float px = x - line.x;
    std::size_t inLine = span.end - span.start;
    if (px <= 0.0f) {
        inLine = 0;
    } else {
        float before = 0.0f;
        for (std::size_t i = 0; i < span.end - span.start; ++i) {
            const float after = prefixWidth(line, width, i + 1);
            if (px < after) {
                inLine = after - px > px - before ? i : i + 1;
                break;
            }
            before = after;
        }
    }
    MeasuredHit hit;
    hit.position = span.start + inLine;
    hit.trailing = span.softEnd && inLine > 0 && hit.position == span.end;
    return hit;
}

}  // namespace lumo
