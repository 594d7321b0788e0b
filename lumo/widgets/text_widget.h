#pragma once
// The toolkit's label: a leaf widget that shows a UTF-8 string in one font and one colour, wraps it to the
// width layout gives it, and can limit its lines, cut with an ellipsis, centre its lines and change the
// line height.

#include <memory>
#include <string>

#include "lumo/core/font_weight.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

class Text : public WidgetOf<Text> {
public:
    Text(std::string text, float fontSize, ColorSpec color);
    ~Text() override;

    static std::shared_ptr<Text> create(std::string text, float fontSize, ColorSpec color);

    Widget* setText(const std::string& text);
    Widget* setFontSize(float size);
    Widget* setFontWeight(FontWeight weight);
    Widget* setColorRole(PaletteRole role) { return setTextColorRole(role); }
    Widget* setColor(Color rgba) { return setTextColor(rgba); }
    Text* setTextColorRole(PaletteRole role);
    Text* setTextColor(Color rgba);
    Text* setFontFamily(const std::string& family);
    Text* alignCenter();
    Text* setMaxLines(int count);
    Text* setEllipsis();
    Text* setLineHeight(float factor);

    const std::string& text() const { return text_; }
    float fontSize() const { return fontSize_; }
    FontWeight fontWeight() const { return static_cast<FontWeight>(fontWeight_); }
    const std::string& fontFamily() const { return fontFamily_; }
    const ColorSpec& color() const { return color_; }
    int maxLines() const { return maxLines_; }
    int overflow() const { return overflow_; }
    float lineHeight() const { return lineHeight_; }
    bool layoutCacheValid() const { return cache_.valid; }

    // The layout for the given limits, valid until the next call or setter.
    const TextLayout& layoutText(float maxWidth, float maxHeight);
    // Whether the text as laid out in the widget's box lost lines or was trimmed (maximum lines, height or
    // the ellipsis).
    bool isCut();
    // The font the text is laid out and painted with (window text scale applied, size rule applied).
    Font scaledFont() const;
    // The limits layoutText hands to the layout for the given box.
    TextLayoutParams layoutParams(float maxWidth, float maxHeight) const;

    std::optional<TextLayoutSnapshot> textLayoutSnapshot() const override;
    Size intrinsicSize(float maxWidth, float maxHeight) override;
    Semantics semantics() const override;
    void onPaint(Canvas* canvas) override;

private:
    struct LayoutCache {
        bool valid = false;
        std::string text;
        std::string family;
        float size = 0;
        float maxWidth = 0;
        float maxHeight = 0;
        float lineHeight = 0;
        int weight = 0;
        int maxLines = 0;
        int alignment = 0;
        int overflow = 0;
        int direction = 0;
        TextLayout layout;
    };

    float scaledSize() const;
    void invalidate() { cache_.valid = false; }
    void relayout();
    void repaint();

    std::string text_;
    float fontSize_;
    int fontWeight_ = 400;
    std::string fontFamily_ = "default";
    ColorSpec color_;
    bool alignmentSet_ = false;
    int alignment_ = 0;
    int maxLines_ = 0;
    int overflow_ = 0;
    float lineHeight_ = 1.2f;
    mutable LayoutCache cache_;
};

}  // namespace lumo
