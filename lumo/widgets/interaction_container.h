#pragma once
// A container whose highlight glides between idle, hovered (or focused), pressed and disabled: a tint that
// fills its clip shape and an optional translation of the whole widget. Subclasses set the tints, the
// offsets and the two durations after construction.

#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/color.h"
#include "lumo/core/easing.h"
#include "lumo/core/geometry.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class InteractionContainer : public WidgetOf<InteractionContainer, Container> {
public:
    InteractionContainer();
    ~InteractionContainer() override;

    // The tint shown now: start + (target - start) x the animation's value; transparent when disabled.
    Color highlightColor() const;
    // The animation's current value, 0..1.
    float highlightProgress() const { return highlight_.current; }

    void onUnmount() override;
    void onEvent(Event& e) override;
    // The hover tint or offset must go when the pointer leaves.
    bool answersPointerLeave() const override {
        return hoverColor.a > 0 || hoverOffset.x != 0 || hoverOffset.y != 0 || Container::answersPointerLeave();
    }
    void onPaint(Canvas* canvas) override;

    Color hoverColor{0, 0, 0, 0};
    Color pressedColor{0, 0, 0, 0};
    Point hoverOffset{0, 0};
    Point pressedOffset{0, 0};
    int hoverDurationMs = 140;
    int pressDurationMs = 70;

protected:
    // Picks the state's target and animates to it; nothing when the target is unchanged.
    void updateHighlightTarget();
    // The curve the highlight glides along (by default the overlays' cubic Bezier (0.22, 1, 0.36, 1)).
    void setHighlightEasing(Easing easing);

    Color startColor{0, 0, 0, 0};
    Color targetColor{0, 0, 0, 0};
    Point startOffset{0, 0};
    Point targetOffset{0, 0};

private:
    Point offsetAt(float v) const;

    AnimatedValue<float> highlight_;
    bool animationBound_ = false;
};

}  // namespace lumo
