#pragma once
// A 20 x 20 check box with an optional label beside it. It flips on a press, Enter, Space or the
// accessibility action toggle; screens rebuild it to show a state they set.

#include <memory>
#include <string>

#include "lumo/core/theme.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/toggle_widget.h"

namespace lumo {

inline constexpr float kCheckboxSize = 20.0f;

class Checkbox : public WidgetOf<Checkbox, ToggleWidget> {
public:
    explicit Checkbox(bool initial);
    ~Checkbox() override;

    static std::shared_ptr<Checkbox> create(bool initial);

    Checkbox* setOnChanged(std::function<void(bool)> callback);
    Checkbox* setActiveColor(const Color& color);
    Checkbox* setLabel(const std::string& text);

    bool nextValue() override { return !checked; }
    bool isChecked() override { return checked; }
    void writeBinding(bool state) override { writeBoolBinding(binding, state); }

    Size intrinsicSize(float maxWidth, float maxHeight) override;
    Semantics semantics() const override;
    void onPaint(Canvas* canvas) override;
    ClipShape clipShape() const override;

    ColorSpec activeColor = ColorSpec::fromRole(kRolePrimary);
    std::string label;
    ColorSpec checkColor = ColorSpec::fromRole(kRoleOnPrimary);
};

}  // namespace lumo
