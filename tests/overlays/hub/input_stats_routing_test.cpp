#include "overlays/hub/input_stats_routing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/hooks/hook_messages.h"
#include "overlays/hub/recording_stats_sink.h"
#include "overlays/hub/stats_key_names.h"

namespace quorv {
namespace {

constexpr std::uint32_t kExt = kKeyFlagExtended;

TEST(StatsKeyName, LayoutCodes) {
    struct Case {
        std::uint32_t vk;
        std::uint32_t scan;
        std::uint32_t flags;
        const char* name;
    };
    const Case cases[] = {
        {0x41, 0x1E, 0, "A"},
        {0x5A, 0x2C, 0, "Z"},
        {0x30, 0x0B, 0, "0"},
        {0x1B, 0x01, 0, "Esc"},
        {0x70, 0x3B, 0, "F1"},
        {0x7B, 0x58, 0, "F12"},
        {0x0D, 0x1C, 0, "Enter"},
        {0x0D, 0x1C, kExt, "Num Enter"},
        {0x24, 0x47, kExt, "Home"},
        {0x24, 0x47, 0, "Num 7"},
        {0x67, 0x47, 0, "Num 7"},
        {0x2E, 0x53, kExt, "Delete"},
        {0x2E, 0x53, 0, "Num ."},
        {0x6E, 0x53, 0, "Num ."},
        {0x26, 0x48, kExt, "Up"},
        {0x26, 0x48, 0, "Num 8"},
        {0x0C, 0x4C, 0, "Num 5"},
        {0xA2, 0x1D, 0, "Ctrl"},
        {0xA3, 0x1D, kExt, "Ctrl"},
        {0xA4, 0x38, 0x20, "Alt"},
        {0xA5, 0x38, kExt | 0x20, "Alt"},
        {0xA0, 0x2A, 0, "Shift"},
        {0xA1, 0x36, 0, "Shift"},
        {0x5B, 0x5B, kExt, "Win"},
        {0x5D, 0x5D, kExt, "Menu"},
        {0x2C, 0x37, kExt, "PrtSc"},
        {0x13, 0x45, 0, "Pause"},
        {0x91, 0x46, 0, "Scroll Lock"},
        {0x90, 0x45, kExt, "Num Lock"},
        {0x14, 0x3A, 0, "Caps Lock"},
        {0x20, 0x39, 0, "Space"},
        {0x6F, 0x35, kExt, "Num /"},
        {0x6A, 0x37, 0, "Num *"},
        {0x6D, 0x4A, 0, "Num -"},
        {0x6B, 0x4E, 0, "Num +"},
        {0x08, 0x0E, 0, "Backspace"},
        {0x09, 0x0F, 0, "Tab"},
        {0xC0, 0x29, 0, "`"},
        {0xBD, 0x0C, 0, "-"},
        {0xBB, 0x0D, 0, "="},
        {0xDB, 0x1A, 0, "["},
        {0xDD, 0x1B, 0, "]"},
        {0xDC, 0x2B, 0, "\\"},
        {0xBA, 0x27, 0, ";"},
        {0xDE, 0x28, 0, "'"},
        {0xBC, 0x33, 0, ","},
        {0xBE, 0x34, 0, "."},
        {0xBF, 0x35, 0, "/"},
        {0xAD, 0, kExt, "Mute"},
        {0xAE, 0, kExt, "Vol-"},
        {0xAF, 0, kExt, "Vol+"},
        {0xB7, 0, kExt, "Calc"},
        {0x22, 0x51, kExt, "PgDn"},
        {0x21, 0x49, kExt, "PgUp"},
        {0x2D, 0x52, kExt, "Insert"},
        {0xFF, 0, 0, "VK FF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StatsKeyName(c.vk, c.scan, c.flags), c.name) << std::hex << c.vk << " flags " << c.flags;
    }
}

constexpr StatsGate kOpen{false, false, true};

TEST(InputStatsRouter, OnlyFirstKeyDownsCount) {
    InputStatsRouter router;
    RecordingStatsSink sink;
    const auto a = PackKeyEvent(0x41, 0x1E, 0);
    EXPECT_EQ(router.OnKey(kMsgKeyDown, a, kOpen, sink), StatsBroadcast::Throttled);
    EXPECT_EQ(router.OnKey(kMsgKeyDown, a, kOpen, sink), StatsBroadcast::None) << "auto-repeat";
    EXPECT_TRUE(router.LastKeyWasRepeat());
    EXPECT_TRUE(router.IsKeyDown(0x41));
    EXPECT_EQ(router.OnKey(kMsgKeyUp, a, kOpen, sink), StatsBroadcast::None);
    EXPECT_FALSE(router.IsKeyDown(0x41));
    router.OnKey(kMsgSysKeyDown, PackKeyEvent(0xA4, 0x38, 0x20), kOpen, sink);
    router.OnKey(kMsgKeyDown, a, kOpen, sink);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"key A", "key Alt", "key A"}));
    EXPECT_EQ(router.OnKey(0x0102 /* WM_CHAR */, a, kOpen, sink), StatsBroadcast::None);
}

TEST(InputStatsRouter, NothingCountsWhilePausedExcludedOrSwitchedOff) {
    const StatsGate closed[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const StatsGate& gate : closed) {
        InputStatsRouter router;
        RecordingStatsSink sink;
        EXPECT_EQ(router.OnKey(kMsgKeyDown, PackKeyEvent(0x42, 0x30, 0), gate, sink), StatsBroadcast::None);
        EXPECT_TRUE(router.IsKeyDown(0x42)) << "the key table is kept anyway";
        for (unsigned message : {0x200u, 0x201u, 0x204u, 0x20Au}) {
            EXPECT_EQ(router.OnMouse(message, 1, 2, gate, sink), StatsBroadcast::None);
        }
        EXPECT_TRUE(sink.calls.empty());
    }
}

TEST(InputStatsRouter, MouseEvents) {
    InputStatsRouter router;
    RecordingStatsSink sink;
    EXPECT_EQ(router.OnMouse(0x200, -5, 7, kOpen, sink), StatsBroadcast::Throttled);
    EXPECT_EQ(router.OnMouse(0x201, 0, 0, kOpen, sink), StatsBroadcast::Forced);
    EXPECT_EQ(router.OnMouse(0x204, 0, 0, kOpen, sink), StatsBroadcast::Forced);
    EXPECT_EQ(router.OnMouse(0x207, 0, 0, kOpen, sink), StatsBroadcast::Forced) << "middle: page refresh only";
    EXPECT_EQ(router.OnMouse(0x20A, 0, 0, kOpen, sink), StatsBroadcast::Forced);
    EXPECT_EQ(router.OnMouse(0x20E, 0, 0, kOpen, sink), StatsBroadcast::None) << "horizontal wheel";
    EXPECT_EQ(router.OnMouse(0x202, 0, 0, kOpen, sink), StatsBroadcast::None) << "releases";
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"move -5,7", "left", "right", "wheel"}));
}

TEST(StatsBroadcastThrottle, OnePer500MsUnlessForced) {
    StatsBroadcastThrottle throttle;
    EXPECT_TRUE(throttle.Admit(10'000, false));
    EXPECT_FALSE(throttle.Admit(10'499, false));
    EXPECT_TRUE(throttle.Admit(10'499, true));
    EXPECT_FALSE(throttle.Admit(10'998, false));
    EXPECT_TRUE(throttle.Admit(10'999, false));
}

}  // namespace
}  // namespace quorv
