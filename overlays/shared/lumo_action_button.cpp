#include "overlays/shared/lumo_action_button.h"

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/paint.h"
#include "lumo/core/widget.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/window_message.h"

namespace quorv {

std::shared_ptr<LumoActionButton> LumoActionButton::create() {
    return std::make_shared<LumoActionButton>();
}

LumoActionButton::LumoActionButton() {
    setDebugName("LumoActionButton");
    hoverColor = lumo::Color::fromRgb(kAccentRgb, 0.12f);
    pressedColor = lumo::Color::fromRgb(kAccentRgb, 0.22f);
    if (!ClientAreaAnimationEnabled()) {
        hoverDurationMs = 0;
        pressDurationMs = 0;
    }
}

void LumoActionButton::Bind(WindowMessageTarget window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    Bind([window, message, wParam, lParam] { window.Post(message, wParam, lParam); },
         [window] { window.Post(kWindowMsgClose, 0, 0); });
}

void LumoActionButton::Bind(std::function<void()> act, std::function<void()> dismiss) {
    setFocusable(true);
    markDirty(lumo::Dirty::Semantics);
    setButtonRole();
    setOnTap([act] {
        if (act) {
            act();
        }
    });
    setOnKey([act, dismiss](lumo::KeyEvent& key) {
        if (key.type != lumo::kEventKeyDown) {
            return;
        }
        if (key.keyCode == lumo::kKeyEscape) {
            if (dismiss) {
                dismiss();
            }
        } else if ((key.keyCode == lumo::kKeyEnter || key.keyCode == lumo::kKeySpace) && act) {
            act();
        }
    });
}

void LumoActionButton::onPaint(lumo::Canvas* canvas) {
    const lumo::Color color = highlightColor();
    if (canvas == nullptr || color.a <= 0.0f) {
        return;
    }
    lumo::Paint paint;
    paint.color = color;
    canvas->drawRoundRect({0, 0, frame().width, frame().height}, kCornerRadius, kCornerRadius, paint);
}

}  // namespace quorv
