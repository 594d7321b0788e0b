#pragma once
// A wrapper that fades its child in over 140 ms when it is mounted. Without animation (asked for by the
// caller, or the system's client-area animation is off) the child shows at full opacity at once. When
// updating the opacity fails, the fade stops, a line is logged and the owning native window is asked to
// close.

#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/shared/window_message.h"

namespace quorv {

class LumoEntrance : public lumo::WidgetOf<LumoEntrance, lumo::Container> {
public:
    static constexpr int kDurationMs = 140;

    // window: the native window (HWND) that closes when the fade fails.
    static std::shared_ptr<LumoEntrance> create(std::shared_ptr<lumo::Widget> child, WindowMessageTarget window,
                                                bool animate);

    LumoEntrance(std::shared_ptr<lumo::Widget> child, WindowMessageTarget window, bool animate);
    ~LumoEntrance() override;

    void onMount() override;
    void onUnmount() override;

    bool animates() const { return animate_; }

protected:
    // Applies one step of the fade (setOpacity); may throw.
    virtual void applyOpacity(float value);

private:
    void onOpacity(float value);

    WindowMessageTarget window_;
    bool animate_;
    lumo::AnimatedValue<float> opacity_;
    bool bound_ = false;
};

}  // namespace quorv
