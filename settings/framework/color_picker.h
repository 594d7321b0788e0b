#pragma once
// The colour picker of the colour settings: a working colour in hue, saturation and value form, its
// conversions to and from "#rrggbb", and the two surfaces that edit it (the saturation/brightness
// square and the hue strip).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {
class Button;
class TextField;
}  // namespace lumo

namespace quorv::settings {

struct Page;

struct PickerColor {
    float hue = 0.0f;         // degrees, 0..360
    float saturation = 1.0f;  // 0..1
    float value = 1.0f;       // 0..1
};

lumo::Color PickerColorToColor(const PickerColor& colour);
// "#" and six lower-case hexadecimal digits.
std::string PickerColorToHex(const PickerColor& colour);
// Takes a colour text of the configuration ("#RRGGBB" or "#RGB", either case) into colour and returns
// true; false and colour untouched for any other text. A grey keeps the hue it had.
bool PickerColorFromHex(PickerColor& colour, std::string_view text);
// Exactly "#" and six hexadecimal digits: the form the colour field stores.
bool IsColourText(std::string_view text);

// The saturation/brightness square (210 high) or the hue strip (24 high), focusable: a primary-button
// drag or the arrow keys move the colour, then onChange runs.
class ColorSurface : public lumo::WidgetOf<ColorSurface> {
public:
    ColorSurface(std::shared_ptr<PickerColor> colour, bool strip);
    ~ColorSurface() override;
    static std::shared_ptr<ColorSurface> create(std::shared_ptr<PickerColor> colour, bool strip);
    void setOnChange(std::function<void()> callback);

    void onUnmount() override;
    void onEvent(lumo::Event& e) override;
    void onPaint(lumo::Canvas* canvas) override;

    std::function<void()> onChange;
    std::shared_ptr<PickerColor> color;
    bool hueStrip = false;
    bool dragging = false;

private:
    void updateFromPointer(float x, float y);
    void changed();
};

// Opens the picker dialog of the colour setting at key from the swatch; Apply stores the colour in the
// Draft, shows it in the card's field and swatch and posts "draft_changed".
void OpenColorPicker(const Page& page, const std::string& key, const std::string& title,
                     const std::weak_ptr<lumo::TextField>& field, const std::weak_ptr<lumo::Button>& swatch);

}  // namespace quorv::settings
