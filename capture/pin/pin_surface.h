#pragma once
// The widgets of a pinned image's toolkit window: the surface that draws the image 1:1 with its shadow,
// rounded corners, opacity and the opacity percentage, and turns presses, the wheel and keys into pin
// commands; and its round close button, shown while the pointer is over the pin. Built on the UI
// thread, then owned by the window's render thread; they act only through the pin's replies.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "capture/pin/pin_transition.h"
#include "lumo/core/geometry.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/theme_palette.h"

namespace lumo {
class AnimationController;
class Image;
}  // namespace lumo

namespace quorv {

// The close button: a circle whose presses land only inside the ellipse of its box, with an X.
class PinCloseButton : public lumo::WidgetOf<PinCloseButton, LumoActionButton> {
public:
    explicit PinCloseButton(bool dark);
    ~PinCloseButton() override;

    lumo::Widget* hitTest(float x, float y) override;
    void onPaint(lumo::Canvas* canvas) override;

private:
    bool dark_;
};

// How a pin's widgets answer its controller, on the render thread.
struct PinReplies {
    std::function<void(std::uintptr_t command)> command;           // a PinCommandParam
    std::function<void(std::uint64_t generation)> transitionDone;  // the switch of that generation ended
    FeatureGuard guard{"Pin"};                                     // failures of the input and the animation
};

// What a surface is built from; sizes and offsets in logical pixels.
struct PinSurfaceState {
    PinReplies replies;
    std::shared_ptr<lumo::Image> image;
    float imageWidth = 0;
    float imageHeight = 0;
    float offsetX = 0;
    float offsetY = 0;
    float opacity = 1.0f;
    bool labelVisible = false;
    bool hovered = false;
    float thumbnailAmount = 0;  // 0 full size .. 1 thumbnail: the close button's size
    std::string closeLabel;
};

class PinSurface : public lumo::WidgetOf<PinSurface, lumo::Container> {
public:
    // The image's rectangle keeps this distance to the surface's edges.
    static constexpr float kInset = 16.0f;
    static constexpr float kCornerRadius = 10.0f;

    PinSurface(PinSurfaceState state, const ThemePalette& palette);
    ~PinSurface() override;

    void onUnmount() override;
    void onEvent(lumo::Event& e) override;
    // The close button shows while the pointer is over the pin.
    bool answersPointerLeave() const override { return true; }
    void onPaint(lumo::Canvas* canvas) override;

    // Transition mode: the image is drawn in the frame's rectangle of a window that covers the box whose
    // top-left corner is (originX, originY) (physical pixels); the close button stays hidden.
    void SetTransitionFrame(const PinTransitionFrame& frame, float originX, float originY, float scale);
    // Animates from one frame to the other over 180 ms (render thread); at the end it answers that the
    // transition of the generation is done.
    void BeginTransition(const PinTransitionFrame& from, const PinTransitionFrame& to, float originX, float originY,
                         float scale, std::uint64_t generation);
    bool InTransition() const { return transitionMode_; }
    const lumo::Rect& TransitionRect() const { return transitionRect_; }

    const PinSurfaceState& State() const { return state_; }
    const std::shared_ptr<PinCloseButton>& CloseButton() const { return close_; }
    // The opacity label's text: the rounded percentage followed by "%".
    static std::string OpacityText(float opacity);

private:
    void HandleEvent(lumo::Event& e);
    void Send(std::uintptr_t command);

    void Tick(float v, const PinTransitionFrame& from, const PinTransitionFrame& to, float originX, float originY,
              float scale, std::uint64_t generation);

    PinSurfaceState state_;
    std::shared_ptr<PinCloseButton> close_;
    bool transitionMode_ = false;
    lumo::Rect transitionRect_;
    std::shared_ptr<lumo::AnimationController> controller_;
};

}  // namespace quorv
