#include "overlays/keyecho/key_echo_surface.h"

#include <cmath>
#include <utility>

#include "lumo/core/window.h"

namespace quorv {
namespace {

std::size_t EntryCount(const KeyEchoEntries& entries) {
    return entries.groups.size() + entries.pointers.size() + (entries.inputMethod ? 1 : 0);
}

}  // namespace

KeyEchoSurface::KeyEchoSurface(const base::SteadyClock& clock, FeatureGuard guard,
                               std::shared_ptr<KeyCapSprites> sprites, WakeRequest wake, AreaReport report)
    : clock_(clock),
      guard_(std::move(guard)),
      animation_(std::make_shared<lumo::AnimationController>(1000)),
      sprites_(sprites ? std::move(sprites) : std::make_shared<KeyCapSprites>()),
      wake_(std::move(wake)),
      report_(std::move(report)) {
    setDebugName("KeyEchoSurface");
    bindAnimation(*animation_);
}

KeyEchoSurface::~KeyEchoSurface() {
    animation_->stop();
}

void KeyEchoSurface::Submit(const KeyEchoEvent& event, const KeyEchoStyle& style) {
    const bool restyled = !(style == style_);
    style_ = style;
    const std::uint64_t now = NowMs();
    entries_.Expire(now);
    if (event.kind != KeyEchoEvent::kNone) {
        entries_.Add(event, now, style_.displayDurationMs);
    }
    ++revision_;
    if (report_) {
        const lumo::Rect area = ContentArea();
        if (!(area == reported_)) {
            reported_ = area;
            report_(area);
        }
    }
    StartAnimation();
    Refresh(now, restyled);
}

void KeyEchoSurface::Refresh(std::uint64_t now, bool restyled) {
    const Laid& laid = Layout();
    KeyEchoScene scene = KeyEchoSceneAt(entries_, style_, *laid.fonts, laid.block, laid.width, laid.height, now);
    lumo::Rect change = KeyEchoSceneChange(scene_, scene);
    if (restyled) {
        const lumo::Rect before = KeyEchoSceneArea(scene_);
        const lumo::Rect after = KeyEchoSceneArea(scene);
        change = before.isEmpty() ? after : after.isEmpty() ? before : before.united(after);
    }
    scene_ = std::move(scene);
    if (window() == nullptr) {
        markNeedsRepaint();
    } else if (!change.isEmpty()) {
        const lumo::Point origin = Origin();
        window()->requestRepaint(change.translated(-origin.x, -origin.y));
    }
}

void KeyEchoSurface::SetFrame(float frameWidth, float frameHeight) {
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
}

void KeyEchoSurface::Place(lumo::Point origin, float placedWidth, float placedHeight) {
    placement_ = Placement{origin, placedWidth, placedHeight};
    markNeedsRepaint();
}

lumo::Point KeyEchoSurface::Origin() const {
    // Sizes in logical units come from whole pixels: half a pixel tells them apart.
    if (placement_ && std::fabs(placement_->width - frame().width) < 0.5f &&
        std::fabs(placement_->height - frame().height) < 0.5f) {
        origin_ = placement_->origin;
        placement_.reset();
    }
    return origin_;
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
        Refresh(now, false);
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
    const float w = FrameWidth();
    const float h = FrameHeight();
    if (laid_.revision != revision_ || laid_.width != w || laid_.height != h) {
        laid_.block =
            entries_.groups.empty() ? KeyEchoBlockLayout{} : LayoutKeyEchoGroups(entries_, style_, *laid_.fonts, w, h);
        laid_.area = KeyEchoPaintedArea(entries_, style_, *laid_.fonts, laid_.block, w, h);
        laid_.revision = revision_;
        laid_.width = w;
        laid_.height = h;
    }
    return laid_;
}

std::optional<lumo::Rect> KeyEchoSurface::paintBounds() const {
    return lumo::Rect{0.0f, 0.0f, frame().width, frame().height};
}

void KeyEchoSurface::onUnmount() {
    animation_->stop();
    Container::onUnmount();
}

void KeyEchoSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas != nullptr) {
        const Laid& laid = Layout();
        const lumo::Point origin = Origin();
        const bool moved = origin.x != 0.0f || origin.y != 0.0f;
        if (moved) {
            canvas->save();
            canvas->translate(-origin.x, -origin.y);
        }
        PaintKeyEchoScene(*canvas, scene_, style_, *laid.fonts, sprites_.get());
        if (moved) {
            canvas->restore();
        }
    }
}

}  // namespace quorv
