#pragma once
// The root widget of the key echo popup: a transparent layer that keeps the echo entries and draws them. The
// picture is laid out over one monitor (its frame); the popup covers only part of it, placed at an origin in
// the frame, and draws that part. It lives on the popup's render thread; the controller hands it events through
// posted tasks, so the entries need no lock. A frame is drawn only when the picture changes (an event, an
// entry growing, fading, playing its ring or ending), and only the part where the things drawn differ from the
// last frame's (a key's cap as the word being typed grows, a ring, a fading group) counts as changed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/steady_clock.h"
#include "lumo/core/animation.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_entries.h"
#include "overlays/keyecho/key_echo_paint.h"

namespace quorv {

class KeyEchoSurface : public lumo::WidgetOf<KeyEchoSurface, lumo::Container> {
public:
    // Asks for a call of Wake after that many milliseconds (from the render thread).
    using WakeRequest = std::function<void(std::uint64_t delayMs)>;
    // Tells (from the render thread) the part of the frame the entries cover at any tick of their lives, when an
    // event or a style changes it.
    using AreaReport = std::function<void(const lumo::Rect& area)>;

    // clock: the entries' timing (tests step their own); it outlives the surface. guard: the animation's
    // failures (the animation stops after one). sprites: the rasters of the caps' looks, shared with the
    // surfaces before and after this one so that a look drawn once is blended at once when it comes again
    // (null: a cache of its own); it is drawn from on the render thread only. wake: while the picture stands
    // still until an entry starts to fade or ends, the animation stops and asks to be woken then (null: the
    // animation runs on through still spans, drawing nothing new).
    explicit KeyEchoSurface(const base::SteadyClock& clock = base::SystemSteadyClock(),
                            FeatureGuard guard = FeatureGuard("KeyEcho"),
                            std::shared_ptr<KeyCapSprites> sprites = nullptr, WakeRequest wake = {},
                            AreaReport report = {});
    ~KeyEchoSurface() override;

    // Stores the style, adds the event (kind 0 adds nothing) and runs the animation for 2·d + 500 ms.
    void Submit(const KeyEchoEvent& event, const KeyEchoStyle& style);
    // Runs the animation again after a still span (nothing when no entry is left).
    void Wake();
    // The size of the frame the picture is laid out over (0: the surface's own size, at the origin 0, 0). Set
    // before the surface is shown.
    void SetFrame(float width, float height);
    // The surface's top-left in the frame once the surface is width × height: the popup moves and resizes in one
    // step, and frames drawn before the new size arrives keep the origin they had.
    void Place(lumo::Point origin, float width, float height);
    // The part of the frame the entries cover at any tick of their lives (empty when there are none).
    lumo::Rect ContentArea() const { return Layout().area; }
    lumo::Point Origin() const;

    void onUnmount() override;
    void onPaint(lumo::Canvas* canvas) override;
    // The whole surface: what changes within it is asked for as the changed part alone.
    std::optional<lumo::Rect> paintBounds() const override;
    // What the last frame asked for shows, at the tick it was made for.
    const KeyEchoScene& Scene() const { return scene_; }

    const KeyEchoEntries& Entries() const { return entries_; }
    const KeyEchoStyle& Style() const { return style_; }
    const lumo::AnimationController& Animation() const { return *animation_; }
    const KeyCapSprites& Sprites() const { return *sprites_; }

private:
    struct Laid {
        std::unique_ptr<KeyCapFonts> fonts;
        KeyEchoBlockLayout block;
        lumo::Rect area;
        std::uint64_t revision = 0;
        float width = -1.0f;
        float height = -1.0f;
    };

    void Tick();
    void StartAnimation();
    // Makes the picture at tick now the next frame's: the part that differs from the last one is repainted
    // (all the last and the new picture draw on when `restyled`).
    void Refresh(std::uint64_t now, bool restyled);
    // The fonts, the block's layout and the covered area of the entries at the surface's size, made again
    // only when the entries, the style or the size changed.
    const Laid& Layout() const;

    std::uint64_t NowMs() const { return static_cast<std::uint64_t>(clock_.SteadyMs()); }
    float FrameWidth() const { return frameWidth_ > 0 ? frameWidth_ : frame().width; }
    float FrameHeight() const { return frameHeight_ > 0 ? frameHeight_ : frame().height; }

    struct Placement {
        lumo::Point origin;
        float width = 0.0f;
        float height = 0.0f;
    };

    const base::SteadyClock& clock_;
    FeatureGuard guard_;
    KeyEchoEntries entries_;
    KeyEchoStyle style_;
    std::shared_ptr<lumo::AnimationController> animation_;
    std::shared_ptr<KeyCapSprites> sprites_;
    WakeRequest wake_;
    AreaReport report_;
    lumo::Rect reported_;
    float frameWidth_ = 0.0f;
    float frameHeight_ = 0.0f;
    mutable lumo::Point origin_;
    mutable std::optional<Placement> placement_;
    // Bumped whenever the entries or the style change.
    std::uint64_t revision_ = 1;
    mutable Laid laid_;
    KeyEchoScene scene_;
};

}  // namespace quorv
