#pragma once
// Decisions of the feature frames' message maps, from plain values: which commands a frame's own
// widgets may still send (generation checks) and what a guide step command does.

#include <cstdint>

namespace quorv {

// A command posted by a frame's widgets or animations carries the generation it was built under;
// only commands of the current generation are acted on, and only while the toolkit window exists.
inline bool IsCurrentGeneration(bool toolkitWindowExists, std::uint64_t carried, std::uint64_t current) {
    return toolkitWindowExists && carried == current;
}

struct GuideStepOutcome {
    enum class Kind { Ignore, Close, Rebuild };
    Kind kind = Kind::Ignore;
    int step = 0;  // the step after the command
};

inline constexpr int kGuideLastStep = 3;

// Guide step command: 5 closes; 4 closes on the last step, else moves one step on; 0..3 go to that
// step; anything else, a stale generation or a missing toolkit window is ignored.
inline GuideStepOutcome DecideGuideStep(bool toolkitWindowExists, std::uint64_t carriedGeneration,
                                        std::uint64_t currentGeneration, std::uint64_t command, int step) {
    using Kind = GuideStepOutcome::Kind;
    if (!IsCurrentGeneration(toolkitWindowExists, carriedGeneration, currentGeneration)) {
        return {Kind::Ignore, step};
    }
    if (command == 5) {
        return {Kind::Close, step};
    }
    if (command == 4) {
        return step == kGuideLastStep ? GuideStepOutcome{Kind::Close, step} : GuideStepOutcome{Kind::Rebuild, step + 1};
    }
    if (command <= 3) {
        return {Kind::Rebuild, static_cast<int>(command)};
    }
    return {Kind::Ignore, step};
}

// The modifier bits of a shortcut key sent to the screenshot window.
struct ShortcutKeyFlags {
    bool repeat = false;
    bool ctrl = false;
    bool shift = false;
};

inline ShortcutKeyFlags DecodeShortcutKeyFlags(std::uint64_t bits) {
    return {(bits & 0x1) != 0, (bits & 0x2) != 0, (bits & 0x8) != 0};
}

}  // namespace quorv
