// TextField's painting and geometry: the one-entry layout cache, the display text with the composition, the
// mapping between points and positions, scrolling to the caret, the painter, the caret blink and the
// accessibility record.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "lumo/core/animation.h"
#include "lumo/core/canvas.h"
#include "lumo/core/paint.h"
#include "lumo/core/reveal.h"
#include "lumo/core/utf8.h"
#include "lumo/core/window.h"
#include "lumo/widgets/caret_navigation.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/measured_text_geometry.h"
#include "lumo/widgets/text_field.h"

namespace lumo {

namespace {

constexpr float kMultilineTop = 8.0f;
constexpr float kScrollbarRoom = 12.0f;

// Width of the first n code points as the fallback measures them: the measured width less 2, at least 0.
float prefixWidth(const Font& font, const std::string& text, size_t n) {
    return std::max(font.measureText(std::string_view(text).substr(0, utf8ByteOffset(text, n))).width - 2.0f, 0.0f);
}

MeasureWidth measuredWidthOf(const Font& font) {
    return [font](std::string_view s) { return std::max(font.measureText(s).width - 2.0f, 0.0f); };
}

}  // namespace

float scrollToShowColumn(float scroll, float x, float width) {
    if (scroll > x)
        return std::max(x, 0.0f);
    if (x + 1.0f > scroll + width)
        return x + 1.0f - width;
    return scroll;
}

Font TextField::displayFont() const {
    float size = fontSize * (window() ? window()->textScale : 1.0f);
    if (!std::isfinite(size) || size <= 0.0f)
        size = 1.0f;
    return Font(fontFamily, size);
}

std::string TextField::displayText() const {
    if (!composing)
        return text;
    const size_t n = utf8Length(text);
    const size_t s = std::min(n, compositionStart);
    const size_t e = std::min(n, std::max(s, compositionEnd));
    std::string shown = text;
    const size_t from = utf8ByteOffset(shown, s);
    shown.replace(from, utf8ByteOffset(shown, e) - from, compositionText);
    return shown;
}

size_t TextField::displayCaret() const {
    if (!composing)
        return caret;
    return std::min(compositionCursor, utf8Length(compositionText)) + std::min(compositionStart, utf8Length(text));
}

float TextField::contentWidth() const {
    return std::max(frame().width - textInsetLeft() - horizontalInset - (multiline ? kScrollbarRoom : 0.0f), 1.0f);
}

float TextField::alignmentOffset(const Font& font) const {
    if (!centered || multiline)
        return 0.0f;
    const std::string shown = displayText();
    const float w = font.measureText(shown.empty() ? placeholder : shown).width;
    return std::max((frame().width - 2.0f * horizontalInset - std::max(w - 2.0f, 0.0f)) / 2.0f, 0.0f);
}

std::shared_ptr<const NativeTextLayout> TextField::cachedLayout(const std::string& layoutText, const Font& font,
                                                                float maxWidth, bool multilineLayout) {
    const LayoutCache* c = layoutCache.get();
    if (c && c->layout && c->text == layoutText && c->fontFamily == font.family() && c->fontSize == font.size() &&
        c->fontWeight == font.weight && c->italic == font.italic && c->maxWidth == maxWidth &&
        c->multiline == multilineLayout)
        return c->layout;
    // The ranges first: a highlighter sees every distinct text, even one the engine cannot lay out.
    const std::vector<TextFontRange> ranges = highlightRanges(layoutText, font);
    TextLayoutParams params;
    params.maxWidth = multilineLayout ? std::max(maxWidth, 1.0f) : 0.0f;
    if (multilineLayout) {
        // Every line is as high as a line of "M" in the font, whatever fallback fonts its text pulls in.
        TextLayoutParams probeParams;
        probeParams.maxWidth = std::max(1.0f, 4.0f * font.size());
        TextLayout probe;
        if (!buildNativeTextLayout("M", font, probeParams, probe, {}) || probe.lines.size() != 1 ||
            !(probe.lineHeight > 0.0f))
            return nullptr;
        params.lineHeight = probe.lineHeight / font.size();
    }
    TextLayout built;
    if (!buildNativeTextLayout(layoutText, font, params, built, ranges) || !built.native)
        return nullptr;
    auto entry = std::make_shared<LayoutCache>();
    entry->text = layoutText;
    entry->fontFamily = font.family();
    entry->fontSize = font.size();
    entry->maxWidth = maxWidth;
    entry->fontWeight = font.weight;
    entry->italic = font.italic;
    entry->multiline = multilineLayout;
    entry->layout = built.native;
    entry->whole = built;
    layoutCache = std::move(entry);
    return layoutCache->layout;
}

float TextField::textOriginY(const NativeTextLayout* layout, float scroll) const {
    if (multiline)
        return kMultilineTop - scroll;
    if (!layout || !layoutCache || layoutCache->layout.get() != layout)
        return 0.0f;
    return (frame().height - layoutCache->whole.height) / 2.0f;
}

const TextLayout* TextField::measuredLayout(const NativeTextLayout* layout) const {
    return layout && layoutCache && layoutCache->layout.get() == layout ? &layoutCache->whole : nullptr;
}

std::optional<Rect> TextField::caretGeometry(const NativeTextLayout* layout, size_t position, bool trailing) const {
    if (!measuredLayout(layout))
        return textCaretRect(layout, CaretPosition{position, trailing && position > 0}, graphemeRules);
    return cachedCaretRect(*layoutCache, position, trailing);
}

std::vector<Rect> TextField::rangeGeometry(const NativeTextLayout* layout, size_t a, size_t b) const {
    if (!measuredLayout(layout))
        return textSelectionRects(layout, a, b);
    return cachedRangeRects(*layoutCache, a, b);
}

std::optional<Rect> cachedCaretRect(const TextField::LayoutCache& cache, size_t position, bool trailing) {
    trailing = trailing && position > 0;
    if (std::optional<Rect> r = textCaretRect(cache.layout.get(), CaretPosition{position, trailing}))
        return r;
    if (!cache.layout)
        return std::nullopt;
    return measuredCaretRect(cache.text, cache.whole, measuredWidthOf(cache.layout->font), position, trailing);
}

std::vector<Rect> cachedRangeRects(const TextField::LayoutCache& cache, size_t a, size_t b) {
    std::vector<Rect> rects = textSelectionRects(cache.layout.get(), a, b);
    if (rects.empty() && cache.layout)
        rects = measuredRangeRects(cache.text, cache.whole, measuredWidthOf(cache.layout->font), a, b);
    return rects;
}

float TextField::laidOutTextWidth(const Font& font) const {
    if (!layoutCache)
        return 0.0f;
    if (layoutCache->whole.width > 0.0f || layoutCache->text.empty())
        return layoutCache->whole.width;
    return prefixWidth(font, layoutCache->text, utf8Length(layoutCache->text));
}

size_t TextField::positionAtPoint(float x, float y, const Font& font) {
    const std::string shown = displayText();
    const size_t n = utf8Length(shown);
    caretTrailing = false;
    const std::shared_ptr<const NativeTextLayout> layout = cachedLayout(shown, font, contentWidth(), multiline);
    if (layout) {
        // Nearest caret on the nearest line: the caret rectangle of every grapheme boundary, and where a
        // wrapped line ends, its trailing edge at that line's end.
        struct Candidate {
            size_t position;
            bool trailing;
        };
        std::vector<Candidate> candidates;
        std::vector<Rect> rects;
        for (size_t b : graphemeBoundaries(shown, graphemeRules)) {
            const std::optional<Rect> r = textCaretRect(layout.get(), b);
            if (!r)
                continue;
            candidates.push_back({b, false});
            rects.push_back(*r);
            if (b == 0)
                continue;
            const std::optional<Rect> t = textCaretRect(layout.get(), CaretPosition{b, true}, graphemeRules);
            if (t && t->top != r->top) {
                candidates.push_back({b, true});
                rects.push_back(*t);
            }
        }
        const float lx = x - textInsetLeft() - alignmentOffset(font) + scrollX;
        const float ly = y - textOriginY(layout.get(), scrollY);
        if (const std::optional<size_t> best = nearestCaretRect(rects, {lx, ly})) {
            caretTrailing = candidates[*best].trailing;
            return std::min(candidates[*best].position, n);
        }
        // The engine lays out but cannot hit-test: measured positions over its lines.
        const MeasuredHit hit = measuredPositionAtPoint(shown, layoutCache->whole, measuredWidthOf(font), lx, ly);
        caretTrailing = hit.trailing;
        return std::min(hit.position, n);
    }
    // Without the engine's hit tests: the nearer edge of the code point under x, from measured prefixes.
    const float px = x - textInsetLeft() - alignmentOffset(font) + scrollX;
    if (px <= 0.0f)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = prefixWidth(font, shown, i + 1);
        if (px < t) {
            const float w = prefixWidth(font, shown, i);
            return t - px > px - w ? i : i + 1;
        }
    }
    return n;
}

Size TextField::intrinsicSize(float maxWidth, float) {
    return {maxWidth > 0.0f ? maxWidth : 200.0f, 36.0f};
}

std::optional<Rect> TextField::paintBounds() const {
    std::optional<Rect> bounds = Widget::paintBounds();
    if (bounds)
        bounds = bounds->united(Rect{-4.0f, -4.0f, frame().width + 4.0f, frame().height + 4.0f});
    return bounds;
}

ClipShape TextField::clipShape() const {
    return ClipShape{Rect{0.0f, 0.0f, frame().width, frame().height}, cornerRadius};
}

Color TextField::focusRingColor() const {
    const Theme& t = theme();
    if (focusRingColorOverride)
        return focusRingColorOverride->resolve(t);
    Color c = focusedBorderColor ? focusedBorderColor->resolve(t) : ColorSpec::fromRole(kRolePrimary).resolve(t);
    c.a *= 0.5f;
    return c;
}

Semantics TextField::semantics() const {
    Semantics s = Widget::semantics();
    if (s.label.empty())
        s.label = placeholder;
    s.value = text;
    s.hasText = true;
    s.text = displayText();
    if (composing) {
        s.textSelectionStart = s.textSelectionEnd = displayCaret();
    } else {
        s.textSelectionStart = anchor;
        s.textSelectionEnd = extent;
        s.actions |= static_cast<uint32_t>(SemanticAction::SelectTextRange);
    }
    return s;
}

void TextField::ensureCursorBlinkAnimation() {
    if (!blinkController) {
        blinkController = std::make_shared<AnimationController>(1000);
        bindAnimation(*blinkController);
        blinkController->repeat = true;
        blinkController->setEasing(Easing(Curve::linear));
        std::weak_ptr<Widget> weak = weak_from_this();
        blinkController->addListener([weak](float) {
            std::shared_ptr<Widget> alive = weak.lock();
            auto* field = static_cast<TextField*>(alive.get());
            if (!field || !field->window() || field->window()->focusedWidget() != field)
                return;
            if (field->updateCaretBlink(monotonicSeconds()))
                field->repaintNow();
        });
    }
    if (!blinkController->isRunning())
        blinkController->start();
}

bool TextField::updateCaretBlink(double now) {
    double phase = 0.0;
    if (blinkPeriodMs >= 1)
        phase = std::fmod((now - lastActivity) * 1000.0 / blinkPeriodMs, 1.0);
    const bool visible = composing || blinkEasing.transform(static_cast<float>(phase)) < 0.5f;
    if (visible == caretVisible)
        return false;
    caretVisible = visible;
    return true;
}

void TextField::onPaint(Canvas* canvas) {
    if (!canvas)
        return;
    const float w = frame().width;
    const float h = frame().height;
    const Theme& th = theme();
    Paint box;
    box.color = backgroundColor ? backgroundColor->resolve(th) : ColorSpec::fromRole(kRoleSurface).resolve(th);
    canvas->drawRoundRect({0, 0, w, h}, cornerRadius, cornerRadius, box);

    const bool focusActive = window() && window()->focusedWidget() == this;
    Paint border;
    border.style = Paint::kStroke;
    border.strokeWidth = 1.0f;
    if (focusActive) {
        border.color =
            focusedBorderColor ? focusedBorderColor->resolve(th) : ColorSpec::fromRole(kRolePrimary).resolve(th);
        ensureCursorBlinkAnimation();
    } else {
        if (isHovered() && hoverBorderColor)
            border.color = hoverBorderColor->resolve(th);
        else
            border.color = borderColor ? borderColor->resolve(th) : ColorSpec::fromRole(kRoleBorder).resolve(th);
        if (blinkController)
            blinkController->stop();
    }
    const float r = std::max(cornerRadius - 0.5f, 0.0f);
    canvas->drawRoundRect({0.5f, 0.5f, std::max(w - 1.0f, 0.0f) + 0.5f, std::max(h - 1.0f, 0.0f) + 0.5f}, r, r, border);

    const Font font = displayFont();
    const float lineHeight = font.size();
    float m = multiline ? kMultilineTop - scrollY : (h - lineHeight) / 2.0f;
    const std::string shown = displayText();
    const size_t shownLength = utf8Length(shown);
    const size_t compStart = std::min(utf8Length(text), compositionStart);
    const size_t compLength = utf8Length(compositionText);
    const float cw = contentWidth();

    const std::shared_ptr<const NativeTextLayout> layout = cachedLayout(shown, font, cw, multiline);
    std::optional<TextLayout> drawable;
    if (layout) {
        const Size textSize{layoutCache->whole.width, layoutCache->whole.height};
        if (multiline) {
            maxScrollY = std::max(textSize.height - std::max(h - 16.0f, 1.0f), 0.0f);
            scrollY = std::clamp(scrollY, 0.0f, maxScrollY);
        }
        m = textOriginY(layout.get(), scrollY);
        const float maxScrollX = std::max(laidOutTextWidth(font) - cw + 1.0f, 0.0f);
        scrollX = std::clamp(scrollX, 0.0f, maxScrollX);
        if (focusActive && scrollToCaretPending) {
            const size_t dc = std::min(displayCaret(), shownLength);
            if (const auto c = caretGeometry(layout.get(), dc, caretTrailing && !composing)) {
                if (multiline) {
                    scrollX = 0.0f;
                    if (scrollY > c->top)
                        scrollY = c->top;
                    else if (c->bottom > scrollY + h - 16.0f)
                        scrollY = std::max(c->bottom - h + 16.0f, 0.0f);
                    m = kMultilineTop - scrollY;
                } else {
                    scrollX = scrollToShowColumn(scrollX, c->left, cw);
                }
            }
        }
    }
    scrollToCaretPending = false;
    const float originX = alignmentOffset(font) - scrollX + textInsetLeft();

    canvas->save();
    canvas->clipRect({textInsetLeft(), 1.0f, textInsetLeft() + cw, std::max(h - 2.0f, 0.0f) + 1.0f});
    Paint ink;
    ink.color = (textColor ? *textColor : ColorSpec::fromRole(kRoleOnBackground)).resolve(th);
    if (!shown.empty()) {
        if (!composing && anchor != extent) {
            Paint selection;
            selection.color = withAlpha(ColorSpec::fromRole(kRolePrimary).resolve(th), 0.3f);
            const size_t a = std::min(anchor, extent);
            const size_t b = std::max(anchor, extent);
            const std::vector<Rect> rects = rangeGeometry(layout.get(), a, b);
            for (const Rect& rect : rects)
                canvas->drawRect(rect.translated(originX, m), selection);
            if (rects.empty()) {
                canvas->drawRect(
                    {originX + prefixWidth(font, shown, a), m, originX + prefixWidth(font, shown, b), m + lineHeight},
                    selection);
            }
        }
        if (layout) {
            canvas->drawTextLayout(layoutCache->whole, originX, m, font, ink);
        } else {
            canvas->drawTextLayout(layoutText(shown, font, {}), originX, m, font, ink);
        }
    } else if (!placeholder.empty()) {
        Paint hint;
        hint.color = ColorSpec::fromRole(kRoleTextMuted).resolve(th);
        if (const auto hintLayout = cachedLayout(placeholder, font, cw, multiline)) {
            canvas->drawTextLayout(layoutCache->whole, originX, textOriginY(hintLayout.get(), 0.0f), font, hint);
        } else {
            canvas->drawText(placeholder, originX, m, font, hint);
        }
    }

    if (composing && compLength > 0) {
        Paint underline;
        underline.style = Paint::kStroke;
        underline.strokeWidth = 1.0f;
        underline.color = withAlpha(ColorSpec::fromRole(kRolePrimary).resolve(th), 0.9f);
        float x0 = prefixWidth(font, shown, compStart);
        float x1 = prefixWidth(font, shown, compStart + compLength);
        float lineTop = 0.0f;
        if (layout) {
            const auto s = caretGeometry(layout.get(), compStart, false);
            const auto e = caretGeometry(layout.get(), compStart + compLength, false);
            if (s && e) {
                x0 = s->left;
                x1 = e->left;
                lineTop = s->top;
            }
        }
        const float y = m + lineTop + lineHeight + 1.0f;
        canvas->drawLine(originX + x0, y, originX + x1, y, underline);
    }

    if (focusActive) {
        const size_t dc = std::min(displayCaret(), shownLength);
        float cx = prefixWidth(font, shown, dc);
        float top = m;
        float caretHeight = std::max(lineHeight, 1.0f);
        if (layout) {
            if (const auto c = caretGeometry(layout.get(), dc, caretTrailing && !composing)) {
                cx = c->left;
                top = m + c->top;
                caretHeight = std::max(c->height(), 1.0f);
            }
        }
        if (caretVisible && (composing || anchor == extent)) {
            const float s = std::max(window()->displayScale, 1.0f);
            const float gx = localToGlobal({0.0f, 0.0f}).x;
            float x = std::round((gx + originX + cx) * s) / s - gx;
            x = std::clamp(x, textInsetLeft(), std::max(textInsetLeft(), textInsetLeft() + cw - 1.0f / s));
            canvas->drawRect({x, top, x + 1.0f / s, top + caretHeight}, ink);
        }
        if (window()->isOpen()) {
            const Point at = localToGlobal({originX + cx, top + caretHeight});
            window()->updateImePosition(at.x, at.y);
        }
    }
    canvas->restore();

    if (multiline && maxScrollY > 0.0f && h > 20.0f) {
        const float track = h - 8.0f;
        const float thumb = std::min(std::max((h - 16.0f) * track / (maxScrollY + h - 16.0f), 24.0f), track);
        const float thumbTop = (track - thumb) * scrollY / maxScrollY + 4.0f;
        scrollbarThumb = {w - 10.0f, thumbTop, w - 4.0f, thumbTop + thumb};
        Paint bar;
        bar.color = withAlpha(ColorSpec::fromRole(kRoleTextMuted).resolve(th), thumbDragging ? 0.7f : 0.4f);
        canvas->drawRoundRect(scrollbarThumb, 3.0f, 3.0f, bar);
    } else {
        scrollbarThumb = {};
    }
}

}  // namespace lumo
