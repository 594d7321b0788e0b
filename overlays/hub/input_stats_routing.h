#pragma once
// What the hub does with each hook event for the input statistics: first key-downs (not auto-repeats)
// count under their key name, left and right presses, vertical wheel notches and moves count, nothing
// counts while the program is paused, the window is excluded or the statistics are switched off. It
// also keeps the table of keys that are down and the throttle of the statistics page's snapshots.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/util/screen_geometry.h"
#include "input/hooks/pointer_moves.h"
#include "input/stats/input_stats_sink.h"

namespace quorv {

// The blocking conditions of one event.
struct StatsGate {
    bool paused = false;
    bool excluded = false;
    bool statsEnabled = false;

    bool Open() const { return !paused && !excluded && statsEnabled; }
};

// Whether a snapshot should go to the statistics page after the event.
enum class StatsBroadcast { None, Throttled, Forced };

class InputStatsRouter {
public:
    // Key messages (WM_KEYDOWN/WM_SYSKEYDOWN, WM_KEYUP/WM_SYSKEYUP) with the packed key of the hook.
    // The key table is kept whatever the gate says.
    StatsBroadcast OnKey(unsigned message, std::uintptr_t packedKey, const StatsGate& gate, InputStatsSink& sink);
    // Mouse messages with their screen point.
    StatsBroadcast OnMouse(unsigned message, int x, int y, const StatsGate& gate, InputStatsSink& sink);
    // The plain moves of one report, in order: all of them count, in one call of the sink.
    StatsBroadcast OnMoves(const PointerMoves& moves, const StatsGate& gate, InputStatsSink& sink);

    // True while the key's last message was a key-down.
    bool IsKeyDown(std::uint32_t virtualKey) const { return keyDown_[virtualKey & 0xFFu]; }
    // True when the last OnKey was an auto-repeat.
    bool LastKeyWasRepeat() const { return lastRepeat_; }

private:
    std::array<bool, 256> keyDown_{};
    bool lastRepeat_ = false;
};

// One snapshot request per 500 ms, except for forced ones.
class StatsBroadcastThrottle {
public:
    static constexpr std::uint64_t kIntervalMs = 500;
    // True when a request should go out now (and then notes the time).
    bool Admit(std::uint64_t nowMs, bool force);

private:
    std::uint64_t last_ = 0;
    bool any_ = false;
};

}  // namespace quorv
