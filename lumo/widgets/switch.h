#pragma once
// A 40 x 24 on/off switch: a rounded track whose colour blends from the off colour to the on colour as its
// round thumb slides between the ends (150 ms, ease-out cubic while attached to a window; at once otherwise).

#include <functional>
#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/reactive.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

inline constexpr float kSwitchWidth = 40.0f;
inline constexpr float kSwitchHeight = 24.0f;

class Switch : public WidgetOf<Switch> {
public:
    explicit Switch(bool initial);
    ~Switch() override;

    static std::shared_ptr<Switch> create(bool initial);

    Switch* setOnChanged(std::function<void(bool)> callback);
    Switch* setThumbColor(const Color& color);
    Switch* setActiveTrackColor(const Color& color);
    Switch* setInactiveTrackColor(const Color& color);
    // How long the thumb takes to slide to a new end (milliseconds; below 0 counts 0).
    Switch* setThumbDuration(int durationMs);
    Switch* setBinding(Ref<bool> value);
    // Shows the state: the thumb slides while attached, else jumps. Calls no callback.
    Switch* setValue(bool state);

    void onUnmount() override;
    Size intrinsicSize(float maxWidth, float maxHeight) override;
    void onEvent(Event& e) override;
    Semantics semantics() const override;
    bool handleSemanticAction(SemanticAction action, const std::string& argument) override;
    void onPaint(Canvas* canvas) override;
    ClipShape clipShape() const override;

    // The box the switch paints in: its size, or 40 x 24 when either side is not above 0.
    Size paintedSize() const;
    // Thumb radius and centre in that box at the painted position.
    struct ThumbGeometry {
        float radius;
        float centerX;
        float centerY;
    };
    ThumbGeometry thumbGeometry() const;

    std::shared_ptr<Ref<bool>> binding;
    bool on;
    float position;
    AnimatedValue<float> thumb;
    std::function<void(bool)> onChanged;
    ColorSpec activeTrackColor = ColorSpec::fromRole(kRolePrimary);
    ColorSpec inactiveTrackColor = ColorSpec::fromRole(kRoleTrack);
    ColorSpec thumbColor = ColorSpec::fromRole(kRoleOnPrimary);

private:
    void repaintThumb();
};

}  // namespace lumo
