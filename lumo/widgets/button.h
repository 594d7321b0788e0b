#pragma once
// The toolkit's push button: a one-line label in a rounded box that glides towards a hover fill, runs its
// press callback on a primary click or on Enter or Space while focused, and presents itself as a button.
// Three looks: filled (the default), outlined and text-only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumo/core/animation.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class Font;

// Button looks.
inline constexpr int kButtonFilled = 0;
inline constexpr int kButtonOutlined = 1;
inline constexpr int kButtonText = 2;

// True for a key-down of Enter or Space with no Shift, Ctrl or Alt: the keys that press a focused button or
// flip a focused toggle.
bool isActivationKey(const Event& e);

class Button : public WidgetOf<Button> {
public:
    explicit Button(std::string label);
    Button(std::string label, std::function<void()> onPressed);
    ~Button() override;

    Button* setColors(const ColorSpec& background, const ColorSpec& foreground);
    // Transparent background, primary label, a thin border. Marks nothing: called right after construction.
    Button* setOutlinedVariant();
    // Transparent background, primary label, filled only while hovered. Marks nothing.
    Button* setTextVariant();
    Button* setFont(const std::string& family, float size, int weight);
    // The family and size (a size below 1 becomes 1) at weight 500.
    Button* setFont(const std::string& family, float size);
    Button* setHoverColor(const Color& color);
    Button* setBorderColor(const Color& color);

    void onUnmount() override;
    Widget* setText(const std::string& text);
    Size intrinsicSize(float maxWidth, float maxHeight) override;
    void onEvent(Event& e) override;
    Semantics semantics() const override;
    void onPaint(Canvas* canvas) override;
    ClipShape clipShape() const override;

    // The colour the box is filled with now (hover blend, or half alpha when disabled).
    Color currentFill() const;
    Font labelFont() const;

    std::string label;
    std::string fontFamily = "default";
    float fontSize = 14.0f;
    int fontWeight = 400;
    std::optional<ColorSpec> hoverColor;
    std::optional<ColorSpec> borderColor;
    int variant = kButtonFilled;
    ColorSpec background = ColorSpec::fromRole(kRolePrimary);
    ColorSpec foreground = ColorSpec::fromRole(kRoleOnPrimary);
    AnimatedValue<float> hover{0.0f, 150};

private:
    void animateHover(float target);
    void repaintHover();
    void relayoutLabel();
};

}  // namespace lumo
