#pragma once
// The root widget of the key echo popup: a transparent layer the size of one monitor that keeps the echo
// entries and draws them. It lives on the popup's render thread; the frame hands it events through posted
// tasks, so the entries need no lock.

#include <cstdint>
#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/layout_widgets.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_entries.h"

namespace quorv {

class KeyEchoSurface : public lumo::Container {
public:
    // Milliseconds of the tick count (the system's by default; tests step their own).
    using Clock = std::uint64_t (*)();

    explicit KeyEchoSurface(Clock clock = nullptr);
    ~KeyEchoSurface() override;

    // Stores the style, adds the event (kind 0 adds nothing) and runs the animation for 2·d + 500 ms.
    void Submit(const KeyEchoEvent& event, const KeyEchoStyle& style);

    void onUnmount() override;
    void onPaint(lumo::Canvas* canvas) override;

    const KeyEchoEntries& Entries() const { return entries_; }
    const KeyEchoStyle& Style() const { return style_; }
    const lumo::AnimationController& Animation() const { return *animation_; }

private:
    void Tick();

    Clock clock_;
    KeyEchoEntries entries_;
    KeyEchoStyle style_;
    std::shared_ptr<lumo::AnimationController> animation_;
    KeyCapSprites sprites_;
};

}  // namespace quorv
