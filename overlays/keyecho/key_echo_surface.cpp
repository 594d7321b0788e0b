#include "overlays/keyecho/key_echo_surface.h"

#include <utility>

namespace quorv {
namespace {

std::size_t EntryCount(const KeyEchoEntries& entries) {
    return entries.groups.size() + entries.pointers.size() + (entries.inputMethod ? 1 : 0);
}

}  // namespace

KeyEchoSurface::KeyEchoSurface(const base::SteadyClock& clock, FeatureGuard guard,
                               std::shared_ptr<KeyCapSprites> sprites, WakeRequest wake)
    : clock_(clock),
      guard_(std::move(guard)),
      animation_(std::make_shared<lumo::AnimationController>(1000)),
      sprites_(sprites ? std::move(sprites) : std::make_shared<KeyCapSprites>()),
      wake_(std::move(wake)) {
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
    ++revision_;
    StartAnimation();
    markNeedsRepaint();
}

void KeyEchoSurface::Wake() {
    if (!entries_.Empty() && !animation_->isRunning()) {
        StartAnimation();
    }
}

void KeyEchoSurface::StartAnimation() {
    animation_->stop();
    animation_->durationMs = 2 * style_.displayDurationMs + 500;
    std::weak_ptr<lumo::Widget> weak = weak_from_this();
    animation_->setOnValue([this, weak](float) {
        if (const auto alive = weak.lock()) {
            Tick();
        }
    });
    animation_->start();
}

void KeyEchoSurface::Tick() {
    std::uint64_t now = 0;
    KeyEchoPace pace;
    const bool ran = guard_.run("animation", [&] {
        now = NowMs();
        const std::size_t before = EntryCount(entries_);
        entries_.Expire(now);
        const bool ended = EntryCount(entries_) != before;
        if (ended) {
            ++revision_;
        }
        pace = KeyEchoPaceAt(entries_, style_, now);
        if (pace.moving || moving_ || ended) {
            markNeedsRepaint();
        }
        moving_ = pace.moving;
    });
    if (!ran || entries_.Empty()) {
        animation_->stop();
    } else if (!pace.moving && wake_) {
        // Still until the next change: no frames until then.
        animation_->stop();
        wake_(pace.next > now ? pace.next - now : 1);
    }
}

const KeyEchoSurface::Laid& KeyEchoSurface::Layout() const {
    if (laid_.fonts == nullptr || laid_.fonts->size != style_.fontSize) {
        laid_.fonts = std::make_unique<KeyCapFonts>(style_.fontSize);
        laid_.revision = 0;
    }
    if (laid_.revision != revision_ || laid_.width != width || laid_.height != height) {
        laid_.block = entries_.groups.empty() ? KeyEchoBlockLayout{}
                                              : LayoutKeyEchoGroups(entries_, style_, *laid_.fonts, width, height);
        laid_.area = KeyEchoPaintedArea(entries_, style_, *laid_.fonts, laid_.block, width, height);
        laid_.revision = revision_;
        laid_.width = width;
        laid_.height = height;
    }
    return laid_;
}

std::optional<lumo::Rect> KeyEchoSurface::paintBounds() const {
    return Layout().area;
}

void KeyEchoSurface::onUnmount() {
    animation_->stop();
    Container::onUnmount();
}

void KeyEchoSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas != nullptr) {
        const Laid& laid = Layout();
        PaintKeyEcho(*canvas, entries_, style_, *laid.fonts, laid.block, width, height, NowMs(), sprites_.get());
    }
}

}  // namespace quorv
