#include "app/frames/frame_decisions.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

using Kind = GuideStepOutcome::Kind;

TEST(FrameDecisionsTest, GuideStepCommands) {
    struct Case {
        const char* name;
        bool toolkitWindow;
        std::uint64_t carried;
        std::uint64_t command;
        int step;
        Kind kind;
        int newStep;
    };
    constexpr std::uint64_t kCurrent = 7;
    const Case cases[] = {
        {"stale generation", true, 6, 2, 1, Kind::Ignore, 1},
        {"no toolkit window", false, kCurrent, 2, 1, Kind::Ignore, 1},
        {"close", true, kCurrent, 5, 2, Kind::Close, 2},
        {"next on the last step closes", true, kCurrent, 4, 3, Kind::Close, 3},
        {"next on step 1", true, kCurrent, 4, 1, Kind::Rebuild, 2},
        {"next on step 0", true, kCurrent, 4, 0, Kind::Rebuild, 1},
        {"go to step 0", true, kCurrent, 0, 2, Kind::Rebuild, 0},
        {"go to step 3", true, kCurrent, 3, 0, Kind::Rebuild, 3},
        {"unknown command 6", true, kCurrent, 6, 1, Kind::Ignore, 1},
        {"huge command", true, kCurrent, ~0ull, 1, Kind::Ignore, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GuideStepOutcome outcome = DecideGuideStep(c.toolkitWindow, c.carried, kCurrent, c.command, c.step);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_EQ(outcome.step, c.newStep);
    }
}

TEST(FrameDecisionsTest, ShortcutKeyBits) {
    struct Case {
        std::uint64_t bits;
        bool repeat, ctrl, shift;
    };
    const Case cases[] = {{0x0, false, false, false}, {0x1, true, false, false},
                          {0x2, false, true, false},  {0x4, false, false, false} /* Alt is not passed on */,
                          {0x8, false, false, true},  {0xB, true, true, true}};
    for (const Case& c : cases) {
        const ShortcutKeyFlags flags = DecodeShortcutKeyFlags(c.bits);
        EXPECT_EQ(flags.repeat, c.repeat) << c.bits;
        EXPECT_EQ(flags.ctrl, c.ctrl) << c.bits;
        EXPECT_EQ(flags.shift, c.shift) << c.bits;
    }
}

}  // namespace
}  // namespace quorv
