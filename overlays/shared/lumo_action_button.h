#pragma once
// The clickable base of the overlays' buttons and menu rows: a violet tint on hover (alpha 0.12) and press
// (alpha 0.22), painted as a rounded rectangle, and bound to a message of a native window or to callbacks.

#include <cstdint>
#include <functional>
#include <memory>

#include "lumo/core/widget_of.h"
#include "lumo/widgets/interaction_container.h"
#include "overlays/shared/window_message.h"

namespace quorv {

class LumoActionButton : public lumo::WidgetOf<LumoActionButton, lumo::InteractionContainer> {
public:
    static constexpr int kAccentRgb = 0x8b5cf6;
    static constexpr float kCornerRadius = 7.0f;

    static std::shared_ptr<LumoActionButton> create();

    LumoActionButton();

    // Focusable button: a tap, Enter or Space posts (message, wParam, lParam) to window; Escape posts
    // WM_CLOSE; other keys do nothing.
    void Bind(WindowMessageTarget window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // The same keys and tap calling back instead: act on a tap, Enter or Space; dismiss on Escape.
    void Bind(std::function<void()> act, std::function<void()> dismiss);

    void onPaint(lumo::Canvas* canvas) override;
};

}  // namespace quorv
