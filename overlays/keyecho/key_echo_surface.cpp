#include "overlays/keyecho/key_echo_surface.h"

#include <chrono>
#include <exception>

#include "app/util/debug_log.h"
#include "overlays/keyecho/key_echo_paint.h"

namespace quorv {
namespace {

std::uint64_t SteadyTicks() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

KeyEchoSurface::KeyEchoSurface(Clock clock)
    : clock_(clock != nullptr ? clock : &SteadyTicks), animation_(std::make_shared<lumo::AnimationController>(1000)) {
    debugName = "KeyEchoSurface";
    bindAnimation(*animation_);
}

KeyEchoSurface::~KeyEchoSurface() {
    animation_->stop();
}

void KeyEchoSurface::Submit(const KeyEchoEvent& event, const KeyEchoStyle& style) {
    style_ = style;
    const std::uint64_t now = clock_();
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
    try {
        entries_.Expire(clock_());
        markNeedsRepaint();
        if (entries_.Empty()) {
            animation_->stop();
        }
    } catch (const std::exception& e) {
        LogFormat("[KeyEcho] animation failed: {}", e.what());
        animation_->stop();
    } catch (...) {
        Log("[KeyEcho] animation failed");
        animation_->stop();
    }
}

void KeyEchoSurface::onUnmount() {
    animation_->stop();
    Container::onUnmount();
}

void KeyEchoSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas != nullptr) {
        PaintKeyEcho(*canvas, entries_, style_, width, height, clock_(), &sprites_);
    }
}

}  // namespace quorv
