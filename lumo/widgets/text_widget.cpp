#include "lumo/widgets/text_widget.h"

#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/core/paint.h"
#include "lumo/core/reveal.h"
#include "lumo/core/window.h"
#include "lumo/widgets/caret_navigation.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/measured_text_geometry.h"

namespace lumo {

namespace {

constexpr PaletteRole kRoleExplicitColor = kRoleOnSurface;

float orZero(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

}  // namespace

Text::Text(std::string text, float fontSize, ColorSpec color)
    : text_(std::move(text)), fontSize_(fontSize), color_(color) {
    setDebugName("Text");
    layoutBox().setMeasureFunc(widgetMeasureFunc);
    editSemanticsRecord().role = kSemanticText;
}

Text::~Text() = default;

std::shared_ptr<Text> Text::create(std::string text, float fontSize, ColorSpec color) {
    return std::make_shared<Text>(std::move(text), fontSize, color);
}

void Text::relayout() {
    layoutBox().markDirty();
    markNeedsLayout();
}

void Text::repaint() {
    markNeedsRepaint();
}

Widget* Text::setText(const std::string& text) {
    if (text == text_)
        return this;
    text_ = text;
    invalidate();
    relayout();
    return this;
}

Widget* Text::setFontSize(float size) {
    if (size == fontSize_)
        return this;
    fontSize_ = size;
    invalidate();
    relayout();
    return this;
}

Widget* Text::setFontWeight(FontWeight weight) {
    if (static_cast<int>(weight) == fontWeight_)
        return this;
    fontWeight_ = static_cast<int>(weight);
    invalidate();
    relayout();
    return this;
}

Text* Text::setTextColorRole(PaletteRole role) {
    color_ = ColorSpec{role, Color{0, 0, 0, 0}, false};
    repaint();
    return this;
}

Text* Text::setTextColor(Color rgba) {
    color_ = ColorSpec{kRoleExplicitColor, rgba, true};
    repaint();
    return this;
}

Text* Text::setFontFamily(const std::string& family) {
    if (family == fontFamily_)
        return this;
    fontFamily_ = family;
    invalidate();
    relayout();
    return this;
}

Text* Text::alignCenter() {
    if (alignmentSet_ && alignment_ == 1)
        return this;
    alignmentSet_ = true;
    alignment_ = 1;
    invalidate();
    markNeedsLayout();
    return this;
}

Text* Text::setMaxLines(int count) {
    if (count == maxLines_)
        return this;
    maxLines_ = count;
    invalidate();
    relayout();
    return this;
}

Text* Text::setEllipsis() {
    if (overflow_ == 1)
        return this;
    overflow_ = 1;
    invalidate();
    repaint();
    return this;
}

Text* Text::setLineHeight(float factor) {
    if (factor == lineHeight_)
        return this;
    lineHeight_ = factor;
    invalidate();
    relayout();
    return this;
}

float Text::scaledSize() const {
    return fontSize_ * (window() ? window()->textScale : 1.0f);
}

Font Text::scaledFont() const {
    Font font(fontFamily_, scaledSize());  // the size rule replaces a size that is not finite or not above 0
    font.weight = fontWeight_;
    return font;
}

TextLayoutParams Text::layoutParams(float maxWidth, float maxHeight) const {
    const int direction = layoutDirection();
    TextLayoutParams params;
    params.maxWidth = maxWidth;
    params.maxHeight = maxHeight;
    params.alignment = (alignmentSet_ || direction != 1) ? alignment_ : 2;
    params.maxLines = maxLines_;
    params.overflow = overflow_;
    params.lineHeight = lineHeight_;
    params.direction = direction;
    return params;
}

const TextLayout& Text::layoutText(float maxWidth, float maxHeight) {
    const float size = scaledSize();
    const int direction = layoutDirection();
    LayoutCache& c = cache_;
    if (c.valid && c.text == text_ && c.family == fontFamily_ && c.size == size && c.weight == fontWeight_ &&
        c.maxWidth == maxWidth && c.maxHeight == maxHeight && c.lineHeight == lineHeight_ && c.maxLines == maxLines_ &&
        c.alignment == alignment_ && c.overflow == overflow_ && c.direction == direction) {
        return c.layout;
    }
    c.valid = true;
    c.text = text_;
    c.family = fontFamily_;
    c.size = size;
    c.weight = fontWeight_;
    c.maxWidth = maxWidth;
    c.maxHeight = maxHeight;
    c.lineHeight = lineHeight_;
    c.maxLines = maxLines_;
    c.alignment = alignment_;
    c.overflow = overflow_;
    c.direction = direction;
    c.layout = lumo::layoutText(text_, scaledFont(), layoutParams(maxWidth, maxHeight));
    return c.layout;
}

bool Text::isCut() {
    return layoutText(orZero(frame().width), orZero(frame().height)).truncated;
}

Size Text::intrinsicSize(float maxWidth, float maxHeight) {
    const TextLayout& layout = layoutText(maxWidth, maxHeight);
    return {layout.width, layout.height};
}

Semantics Text::semantics() const {
    Semantics s = Widget::semantics();
    if (s.label.empty())
        s.label = text_;
    s.hasText = true;
    s.text = text_;
    return s;
}

std::optional<TextLayoutSnapshot> Text::textLayoutSnapshot() const {
    auto* self = const_cast<Text*>(this);  // the layout cache is filled on demand
    const TextLayout layout = self->layoutText(frame().width, frame().height);
    const Font font = scaledFont();
    TextLayoutSnapshot base;
    base.text = text_;
    base.layoutWidth = layout.width;
    base.layoutHeight = layout.height;
    base.maxHeight = orZero(frame().height);
    base.textColor = color_.resolve(theme());
    auto shared = std::make_shared<const TextLayout>(layout);
    base.layout = shared;
    base.engineLayout = shared->native ? shared->native->layout : nullptr;
    base.graphemes = cachedGraphemeBoundaries(text_);
    // The system engine's geometry (grapheme-aware carets) where it answers; else measured per line.
    const MeasureWidth measure = [font](std::string_view part) { return font.measureText(part).width; };
    base.selectionRects = [shared, measure, text = text_](size_t start, size_t end) {
        std::vector<Rect> rects = textSelectionRects(shared->native.get(), start, end);
        return rects.empty() ? measuredRangeRects(text, *shared, measure, start, end) : rects;
    };
    base.caretRect = [shared, measure, text = text_](size_t position) -> std::optional<Rect> {
        if (std::optional<Rect> caret = textCaretRect(shared->native.get(), position))
            return caret;
        return measuredCaretRect(text, *shared, measure, position, false);
    };
    return makeTextLayoutSnapshot(*this, std::move(base), Point{0, 0});
}

void Text::onPaint(Canvas* canvas) {
    if (!canvas || text_.empty())
        return;
    const Font font = scaledFont();
    Paint paint;
    paint.color = color_.resolve(theme());
    const float w = orZero(frame().width);
    const float h = orZero(frame().height);
    const TextLayout& layout = layoutText(w, h);
    if (layout.lines.empty())
        return;
    float offset = h > 0 ? std::max(0.0f, (h - layout.height) * 0.5f) : 0.0f;
    const float s = std::max(0.01f, window() ? window()->scaleFactor() : 1.0f);
    offset = std::round(s * offset) / s;
    canvas->drawTextLayout(layout, 0, offset, font, paint);
}

}  // namespace lumo
