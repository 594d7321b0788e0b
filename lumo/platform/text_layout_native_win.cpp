#include "lumo/platform/glyph_fallback_win.h"
#include "lumo/platform/graphics_factories_win.h"
#include "lumo/platform/text_color_win.h"
#include "lumo/platform/text_layout.h"

#include <wrl/client.h>
#include <algorithm>
#include <cmath>

#include "base/com_object_win.h"
#include "base/utf_conversion.h"

namespace lumo {

using Microsoft::WRL::ComPtr;

namespace {

bool nativeLimitSet(float v) {
    return std::isfinite(v) && v > 0.0f;
}

DWRITE_TEXT_ALIGNMENT textAlignment(int alignment, int direction) {
    const bool rtl = direction == 1;
    switch (alignment) {
        case 1:
            return DWRITE_TEXT_ALIGNMENT_CENTER;
        case 2:
            return rtl ? DWRITE_TEXT_ALIGNMENT_LEADING : DWRITE_TEXT_ALIGNMENT_TRAILING;
        default:
            return rtl ? DWRITE_TEXT_ALIGNMENT_TRAILING : DWRITE_TEXT_ALIGNMENT_LEADING;
    }
}

bool fetchLines(IDWriteTextLayout* layout, std::vector<DWRITE_LINE_METRICS>& lines) {
    UINT32 count = 0;
    const HRESULT hr = layout->GetLineMetrics(nullptr, 0, &count);
    if (hr != HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER) || count == 0)
        return false;
    lines.resize(count);
    return SUCCEEDED(layout->GetLineMetrics(lines.data(), count, &count));
}

// Sets the styled ranges' fonts, decorations and colours on a layout of `text`; false when any call fails
// or a range's size is unusable.
bool applyRanges(IDWriteTextLayout* layout, std::string_view text, const std::vector<TextFontRange>& ranges) {
    const std::size_t n = utf8Length(text);
    for (const TextFontRange& range : ranges) {
        if (range.start >= n || range.length == 0)
            continue;
        const float size = range.font.size();
        if (!std::isfinite(size) || size <= 0)
            return false;
        const std::uint64_t end = range.start + std::min<std::uint64_t>(range.length, n - range.start);
        const auto a = static_cast<UINT32>(utf16IndexFromCodePoint(text, range.start));
        const auto b = static_cast<UINT32>(utf16IndexFromCodePoint(text, end));
        const DWRITE_TEXT_RANGE r{a, b - a};
        const std::u16string family = resolveFontFamily(range.font);
        if (FAILED(layout->SetFontFamilyName(reinterpret_cast<const wchar_t*>(family.c_str()), r)) ||
            FAILED(layout->SetFontSize(size, r)) ||
            FAILED(layout->SetFontWeight(static_cast<DWRITE_FONT_WEIGHT>(range.font.weight), r)) ||
            FAILED(layout->SetFontStyle(range.font.italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL, r)) ||
            FAILED(layout->SetUnderline(range.underline, r)) ||
            FAILED(layout->SetStrikethrough(range.strikethrough, r))) {
            return false;
        }
        HRESULT hr;
        if (range.hasColor) {
            const Microsoft::WRL::ComPtr<TextColor> effect = base::MakeComObject<TextColor>(range.color);
            hr = layout->SetDrawingEffect(effect.Get(), r);
        } else {
            hr = layout->SetDrawingEffect(nullptr, r);
        }
        if (FAILED(hr))
            return false;
    }
    return true;
}

// Left edge and width of the characters [pos, pos + span) of a layout; false when the hit test fails.
bool lineExtent(IDWriteTextLayout* layout, UINT32 pos, UINT32 span, float& x, float& width) {
    x = 0;
    width = 0;
    UINT32 count = 0;
    layout->HitTestTextRange(pos, span, 0, 0, nullptr, 0, &count);
    if (count == 0)
        return true;
    std::vector<DWRITE_HIT_TEST_METRICS> hits(count);
    if (FAILED(layout->HitTestTextRange(pos, span, 0, 0, hits.data(), count, &count)))
        return false;
    float left = hits[0].left, right = hits[0].left + hits[0].width;
    for (UINT32 h = 0; h < count; ++h) {
        left = std::min(left, hits[h].left);
        right = std::max(right, hits[h].left + hits[h].width);
    }
    x = left;
    width = right - left;
    return true;
}

// The longest prefix of `line` (whole code points, trailing spaces dropped) that still fits `width` with
// the ellipsis sign after it, followed by that sign. Just the sign when no character fits.
std::u16string fitLineWithEllipsisSign(std::u16string_view line, const Font& font, float width) {
    static constexpr char16_t kEllipsis = u'\u2026';
    std::u16string_view prefix = line;
    for (;;) {
        while (!prefix.empty() && (prefix.back() == u' ' || prefix.back() == u'\t'))
            prefix.remove_suffix(1);
        std::u16string candidate(prefix);
        candidate.push_back(kEllipsis);
        if (prefix.empty() || font.measureText(base::Utf16ToUtf8(candidate)).width <= width)
            return candidate;
        const bool pair = prefix.size() >= 2 && prefix.back() >= 0xDC00 && prefix.back() <= 0xDFFF &&
                          prefix[prefix.size() - 2] >= 0xD800 && prefix[prefix.size() - 2] <= 0xDBFF;
        prefix.remove_suffix(pair ? 2 : 1);
    }
}

}  // namespace

NativeTextLayout::~NativeTextLayout() {
    if (layout)
        static_cast<IDWriteTextLayout*>(layout)->Release();
}

bool buildNativeTextLayout(std::string_view text, const Font& font, const TextLayoutParams& params, TextLayout& out,
                           const std::vector<TextFontRange>& ranges) {
    out = TextLayout{};
    if (text.empty())
        return true;
    ensureGraphicsFactories();
    IDWriteFactory* factory = sharedDWriteFactory();
    if (!factory)
        return false;
    const std::u16string wide = base::Utf8ToUtf16(text);
    if (wide.empty())
        return false;
    const ComPtr<IDWriteTextFormat> format = base::AdoptReference(createTextFormat(font));
    if (!format.Get())
        return false;
    format->SetReadingDirection(params.direction == 1 ? DWRITE_READING_DIRECTION_RIGHT_TO_LEFT
                                                      : DWRITE_READING_DIRECTION_LEFT_TO_RIGHT);
    format->SetFlowDirection(DWRITE_FLOW_DIRECTION_TOP_TO_BOTTOM);
    format->SetWordWrapping(params.maxWidth > 0 ? DWRITE_WORD_WRAPPING_EMERGENCY_BREAK : DWRITE_WORD_WRAPPING_NO_WRAP);
    format->SetTextAlignment(textAlignment(params.alignment, params.direction));

    const float boxWidth = nativeLimitSet(params.maxWidth) ? params.maxWidth : 1000000.0f;
    const float boxHeight = nativeLimitSet(params.maxHeight) ? params.maxHeight : 1000000.0f;
    const auto* chars = reinterpret_cast<const wchar_t*>(wide.data());
    ComPtr<IDWriteTextLayout> layout;
    if (FAILED(factory->CreateTextLayout(chars, static_cast<UINT32>(wide.size()), format.Get(), boxWidth, boxHeight,
                                         layout.GetAddressOf()))) {
        return false;
    }

    if (!applyRanges(layout.Get(), text, ranges))
        return false;
    applyGlyphFallback(layout.Get(), wide);

    std::vector<DWRITE_LINE_METRICS> lines;
    if (!fetchLines(layout.Get(), lines))
        return false;
    const bool uniformSpacing = nativeLimitSet(params.lineHeight);
    const float spacing = uniformSpacing ? params.lineHeight * font.size() : 0.0f;
    const float baseline = uniformSpacing ? (spacing - lines[0].height) * 0.5f + lines[0].baseline : 0.0f;
    if (uniformSpacing) {
        if (FAILED(layout->SetLineSpacing(DWRITE_LINE_SPACING_METHOD_UNIFORM, spacing, baseline)) ||
            !fetchLines(layout.Get(), lines)) {
            return false;
        }
    }
    if (!nativeLimitSet(params.maxWidth)) {
        DWRITE_TEXT_METRICS metrics{};
        if (FAILED(layout->GetMetrics(&metrics)))
            return false;
        layout->SetMaxWidth(std::max(0.001f, metrics.widthIncludingTrailingWhitespace));
    }

    std::size_t visible = lines.size();
    if (params.maxLines >= 1)
        visible = std::min<std::size_t>(visible, static_cast<std::size_t>(params.maxLines));
    if (params.maxHeight > 0) {
        float total = 0;
        std::size_t keep = 0;
        for (; keep < visible; ++keep) {
            if (total + lines[keep].height > params.maxHeight + 0.001f)
                break;
            total += lines[keep].height;
        }
        visible = keep;
    }
    out.truncated = visible < lines.size();
    const bool droppedLines = out.truncated;
    bool trimmedSeen = false;
    if (visible == 0)
        return true;
    float keptHeight = 0;
    for (std::size_t i = 0; i < visible; ++i)
        keptHeight += lines[i].height;
    layout->SetMaxHeight(keptHeight);

    if (params.overflow == 1) {
        ComPtr<IDWriteInlineObject> sign;
        if (SUCCEEDED(factory->CreateEllipsisTrimmingSign(format.Get(), sign.GetAddressOf()))) {
            const DWRITE_TRIMMING trimming{DWRITE_TRIMMING_GRANULARITY_CHARACTER, 0, 0};
            layout->SetTrimming(&trimming, sign.Get());
            if (!fetchLines(layout.Get(), lines))
                return false;
            visible = std::min(visible, lines.size());
        }
    }

    UINT32 pos = 0, lastStart = 0;
    float widest = 0;
    for (std::size_t i = 0; i < visible; ++i) {
        const DWRITE_LINE_METRICS& m = lines[i];
        TextLayoutLine line;
        UINT32 textLength = std::min<UINT32>(m.length, static_cast<UINT32>(wide.size()) - pos);
        std::u16string_view lineText(wide.data() + pos, textLength);
        while (!lineText.empty() && (lineText.back() == u'\r' || lineText.back() == u'\n'))
            lineText.remove_suffix(1);
        line.text = base::Utf16ToUtf8(lineText);
        line.y = out.height;
        UINT32 hitCount = 0;
        const UINT32 span = m.length - m.newlineLength;
        layout->HitTestTextRange(pos, span, 0, 0, nullptr, 0, &hitCount);
        if (hitCount > 0) {
            std::vector<DWRITE_HIT_TEST_METRICS> hits(hitCount);
            if (FAILED(layout->HitTestTextRange(pos, span, 0, 0, hits.data(), hitCount, &hitCount)))
                return false;
            float left = hits[0].left, right = hits[0].left + hits[0].width;
            for (UINT32 h = 0; h < hitCount; ++h) {
                left = std::min(left, hits[h].left);
                right = std::max(right, hits[h].left + hits[h].width);
                if (hits[h].isTrimmed) {
                    const UINT32 cut = std::max(hits[h].textPosition, pos) - pos;
                    line.text = base::Utf16ToUtf8(std::u16string_view(wide.data() + pos, cut)) + "\xE2\x80\xA6";
                    out.truncated = true;
                    trimmedSeen = true;
                }
            }
            line.x = left;
            line.width = right - left;
        }
        out.height += m.height;
        out.lineHeight = std::max(out.lineHeight, m.height);
        widest = std::max(widest, line.width);
        out.lines.push_back(std::move(line));
        lastStart = pos;
        pos += m.length;
    }

    // Lines were dropped for the ellipsis but the engine trimmed nothing (no hit-test range is marked
    // trimmed, and its drawing would show no sign): cut the last kept line to fit with the sign and lay the
    // kept text out again, so that what is drawn ends in the ellipsis as the lines say.
    if (params.overflow == 1 && droppedLines && !trimmedSeen) {
        const DWRITE_LINE_METRICS& m = lines[visible - 1];
        const UINT32 span = std::min<UINT32>(m.length - m.newlineLength, static_cast<UINT32>(wide.size()) - lastStart);
        const float fitWidth = nativeLimitSet(params.maxWidth) ? boxWidth : layout->GetMaxWidth();
        const std::u16string cutLine =
            fitLineWithEllipsisSign(std::u16string_view(wide).substr(lastStart, span), font, fitWidth);
        const std::u16string kept = wide.substr(0, lastStart) + cutLine;
        ComPtr<IDWriteTextLayout> cut;
        std::vector<DWRITE_LINE_METRICS> cutLines;
        bool ok = SUCCEEDED(factory->CreateTextLayout(reinterpret_cast<const wchar_t*>(kept.data()),
                                                      static_cast<UINT32>(kept.size()), format.Get(), boxWidth,
                                                      boxHeight, cut.GetAddressOf())) &&
                  applyRanges(cut.Get(), base::Utf16ToUtf8(kept), ranges);
        if (ok)
            applyGlyphFallback(cut.Get(), kept);
        if (ok && uniformSpacing)
            ok = SUCCEEDED(cut->SetLineSpacing(DWRITE_LINE_SPACING_METHOD_UNIFORM, spacing, baseline));
        if (ok) {
            cut->SetMaxWidth(layout->GetMaxWidth());
            cut->SetMaxHeight(keptHeight);
            ok = fetchLines(cut.Get(), cutLines) && cutLines.size() == visible;
        }
        TextLayoutLine& last = out.lines.back();
        if (ok) {
            float x = 0, width = 0;
            if (lineExtent(cut.Get(), lastStart, static_cast<UINT32>(cutLine.size()), x, width) && width > 0) {
                last.x = x;
                last.width = width;
            }
            last.text = base::Utf16ToUtf8(cutLine);
            layout.Swap(cut);
            widest = 0;
            for (const TextLayoutLine& l : out.lines)
                widest = std::max(widest, l.width);
        } else if (last.text.size() < 3 || last.text.compare(last.text.size() - 3, 3, "\xE2\x80\xA6") != 0) {
            last.text += "\xE2\x80\xA6";
        }
        out.truncated = true;
    }

    // Some DirectWrite implementations answer the hit test of a line with nothing; the layout's own metrics
    // still give the extent of its widest line.
    DWRITE_TEXT_METRICS metrics{};
    if (SUCCEEDED(layout->GetMetrics(&metrics)) && metrics.width > widest) {
        widest = metrics.width;
        if (visible == 1 && out.lines[0].width <= 0) {
            out.lines[0].x = metrics.left;
            out.lines[0].width = metrics.width;
        }
    }
    auto native = std::make_shared<NativeTextLayout>();
    native->layout = layout.Detach();  // the native layout keeps the reference
    native->text.assign(text);
    native->layoutWidth = boxWidth;
    native->clipped = out.truncated || boxWidth < widest;
    native->font = font;
    native->params = params;
    native->ranges = ranges;
    out.native = std::move(native);
    out.width = params.maxWidth > 0 ? std::min(widest, boxWidth) : widest;
    return true;
}

}  // namespace lumo
