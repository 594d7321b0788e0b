#include "overlays/shared/lumo_entrance.h"

#include <exception>

#include "app/util/debug_log.h"
#include "lumo/core/easing.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/window_message.h"

namespace quorv {

std::shared_ptr<LumoEntrance> LumoEntrance::create(std::shared_ptr<lumo::Widget> child, WindowMessageTarget window,
                                                   bool animate) {
    return std::make_shared<LumoEntrance>(std::move(child), window, animate);
}

LumoEntrance::LumoEntrance(std::shared_ptr<lumo::Widget> child, WindowMessageTarget window, bool animate)
    : window_(window),
      animate_(animate && ClientAreaAnimationEnabled()),
      opacity_(animate_ ? 0.0f : 1.0f, kDurationMs) {
    setDebugName("LumoEntrance");
    if (child) {
        child->setWidthPercent(100);
        child->setHeightPercent(100);
        setChild(std::move(child));
    }
    opacity_.controller.setEasing(lumo::Easing::cubicBezier(0.22f, 1.0f, 0.36f, 1.0f));
    opacity_.setListener([this](const float& value) { onOpacity(value); });
    setOpacity(opacity_.current);
}

LumoEntrance::~LumoEntrance() = default;

void LumoEntrance::applyOpacity(float value) {
    setOpacity(value);
}

void LumoEntrance::onOpacity(float value) {
    try {
        applyOpacity(value);
    } catch (...) {
        opacity_.controller.stop();
        Log("[LumoEntrance] opacity update failed");
        window_.Post(kWindowMsgClose, 0, 0);
    }
}

void LumoEntrance::onMount() {
    Container::onMount();
    if (!animate_) {
        return;
    }
    if (!bound_) {
        bindAnimation(opacity_.controller);
        bound_ = true;
    }
    opacity_.animateTo(1.0f);
}

void LumoEntrance::onUnmount() {
    opacity_.controller.stop();
    Container::onUnmount();
}

}  // namespace quorv
