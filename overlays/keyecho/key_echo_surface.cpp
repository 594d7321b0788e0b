#include "overlays/keyecho/key_echo_surface.h"

#include <utility>

#include "overlays/keyecho/key_echo_paint.h"

namespace quorv {
KeyEchoSurface::KeyEchoSurface(const base::SteadyClock& clock, FeatureGuard guard,
                               std::shared_ptr<KeyCapSprites> sprites)
    : clock_(clock),
      guard_(std::move(guard)),
      animation_(std::make_shared<lumo::AnimationController>(1000)),
      sprites_(sprites ? std::move(sprites) : std::make_shared<KeyCapSprites>()) {
    debugName = "KeyEchoSurface";
    bindAnimation(*animation_);
}

KeyEchoSurface::~KeyEchoSurface() {
    animation_->stop();
}

void KeyEchoSurface::Submit(const KeyEchoEvent& event, const KeyEchoStyle& style) {
    style_ = style;
    const std::uint64_t now = NowMs();
    entries_.Expire(now);
    if (event.kind != KeyEchoEvent::kNone) {
        entries_.Add(event, now, style_.displayDurationMs);
    }
    animation_->stop();
    animation_->durationMs = 2 * style_.displayDurationMs + 500;
    std::weak_ptr<lumo::Widget> weak = weak_from_this();
    animation_->setOnValue([this, weak](float) {
        if (const auto alive = weak.lock()) {
            Tick();
        }
    });
    animation_->start();
    markNeedsRepaint();
}

void KeyEchoSurface::Tick() {
    const bool ran = guard_.run("animation", [&] {
        entries_.Expire(NowMs());
        markNeedsRepaint();
    });
    if (!ran || entries_.Empty()) {
        animation_->stop();
    }
}

void KeyEchoSurface::onUnmount() {
    animation_->stop();
    Container::onUnmount();
}

void KeyEchoSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas != nullptr) {
        PaintKeyEcho(*canvas, entries_, style_, width, height, NowMs(), sprites_.get());
    }
}

}  // namespace quorv
