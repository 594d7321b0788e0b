#pragma once
// The root widget of the key echo popup: a transparent layer the size of one monitor that keeps the echo
// entries and draws them. It lives on the popup's render thread; the controller hands it events through
// posted tasks, so the entries need no lock.

#include <cstdint>
#include <memory>

#include "base/steady_clock.h"
#include "lumo/core/animation.h"
#include "lumo/core/layout_widgets.h"
#include "overlays/host/feature_guard.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_entries.h"

namespace quorv {

class KeyEchoSurface : public lumo::Container {
public:
    // clock: the entries' timing (tests step their own); it outlives the surface. guard: the animation's
    // failures (the animation stops after one). sprites: the rasters of the caps' looks, shared with the
    // surfaces before and after this one so that a look drawn once is blended at once when it comes again
    // (null: a cache of its own); it is drawn from on the render thread only.
    explicit KeyEchoSurface(const base::SteadyClock& clock = base::SystemSteadyClock(),
                            FeatureGuard guard = FeatureGuard("KeyEcho"),
                            std::shared_ptr<KeyCapSprites> sprites = nullptr);
    ~KeyEchoSurface() override;

    // Stores the style, adds the event (kind 0 adds nothing) and runs the animation for 2·d + 500 ms.
    void Submit(const KeyEchoEvent& event, const KeyEchoStyle& style);

    void onUnmount() override;
    void onPaint(lumo::Canvas* canvas) override;

    const KeyEchoEntries& Entries() const { return entries_; }
    const KeyEchoStyle& Style() const { return style_; }
    const lumo::AnimationController& Animation() const { return *animation_; }
    const KeyCapSprites& Sprites() const { return *sprites_; }

private:
    void Tick();

    std::uint64_t NowMs() const { return static_cast<std::uint64_t>(clock_.SteadyMs()); }

    const base::SteadyClock& clock_;
    FeatureGuard guard_;
    KeyEchoEntries entries_;
    KeyEchoStyle style_;
    std::shared_ptr<lumo::AnimationController> animation_;
    std::shared_ptr<KeyCapSprites> sprites_;
};

}  // namespace quorv
