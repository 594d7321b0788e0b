#include "bench/key_echo_typing.h"

#include <cstdint>
#include <string>

#include "base/steady_clock.h"
#include "lumo/core/animation.h"
#include "lumo/core/frame_clock.h"
#include "lumo/core/headless_window.h"
#include "overlays/keyecho/key_echo_surface.h"

namespace quorv::bench {

void TypeThroughKeyEcho(const KeyEchoTyping& typing, lumo::Surface& target, std::shared_ptr<KeyCapSprites> sprites,
                        const std::function<void(const lumo::FrameOutcome&)>& onFrame) {
    base::ManualSteadyClock clock{1'000'000 * base::kNanosecondsPerMs};
    lumo::FrameClockScope frameClock(&clock);
    std::uint64_t wakeAt = 0;
    auto surface = std::make_shared<KeyEchoSurface>(clock, FeatureGuard("KeyEcho"), std::move(sprites),
                                                    [&](std::uint64_t ms) { wakeAt = clock.SteadyMs() + ms; });
    if (typing.frameWidth > 0.0f && typing.frameHeight > 0.0f) {
        surface->SetFrame(typing.frameWidth, typing.frameHeight);
        surface->Place({typing.left, typing.top}, static_cast<float>(typing.width), static_cast<float>(typing.height));
    }
    lumo::HeadlessWindow window;
    window.clientWidth = typing.width;
    window.clientHeight = typing.height;
    window.setRootWidget(surface);
    lumo::FrameDamageState damage;
    KeyEchoStyle style;
    constexpr double kFrameMs = 1000.0 / 60.0;
    double nextKeyMs = 0;
    int keys = 0;
    for (double t = 0; t < typing.keys * 50.0 + 7000.0; t += kFrameMs) {
        clock.AdvanceNs(static_cast<std::int64_t>(t * 1e6) + 1'000'000 * base::kNanosecondsPerMs - clock.SteadyNow());
        while (keys < typing.keys && nextKeyMs <= t) {
            surface->Submit({KeyEchoEvent::kKey, std::string(1, static_cast<char>('a' + keys % 26)), 0, 0, 0}, style);
            ++keys;
            nextKeyMs += 50.0;
        }
        if (wakeAt != 0 && static_cast<std::uint64_t>(clock.SteadyMs()) >= wakeAt) {
            wakeAt = 0;
            surface->Wake();
        }
        {
            // The content's animation is started from posted tasks: the render thread ticks it with the
            // unowned ones.
            lumo::AnimationOwnerScope owner(&window, *window.options.animations, &clock);
            window.options.animations->tick(0.0f, &window);
            window.options.animations->tick(0.0f, nullptr);
            if (typing.asBefore && !surface->Entries().Empty())
                surface->markNeedsRepaint();
        }
        const lumo::FrameOutcome frame = lumo::renderWindowFrame(window, &target, damage, typing.asBefore, "bench");
        if (frame.ok && !frame.damage.isEmpty())
            onFrame(frame);
    }
}

}  // namespace quorv::bench
