#include "app/util/utils_input.h"

#include <gtest/gtest.h>

namespace quorv::Utils {
namespace {

ChordEvent Key(std::uint32_t vk, bool up, bool extended = false) {
    ChordEvent e;
    e.virtualKey = vk;
    e.keyUp = up;
    e.extended = extended;
    return e;
}

ChordEvent Mouse(std::uint32_t vk, MouseButtonAction action, bool up) {
    ChordEvent e;
    e.isMouse = true;
    e.virtualKey = vk;
    e.mouseAction = action;
    e.keyUp = up;
    return e;
}

TEST(UtilsSplitScanCode, TheLowByteAndTheExtendedPrefix) {
    struct Case {
        std::uint32_t mapped;
        KeyScan expected;
    };
    const Case cases[] = {
        {0x001E, {0x1E, false}},   // A
        {0x001D, {0x1D, false}},   // left Ctrl
        {0xE01D, {0x1D, true}},    // right Ctrl
        {0xE04B, {0x4B, true}},    // left arrow
        {0xE11D, {0x1D, true}},    // Pause
        {0x0000, {0x00, false}},   // no key in this layout
        {0x1201E, {0x1E, false}},  // only the prefix byte counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitScanCode(c.mapped), c.expected) << std::hex << c.mapped;
}

TEST(UtilsIsExtendedKey, MatchesTheExtendedKeyTableExactly) {
    std::vector<std::uint32_t> extended;
    for (std::uint32_t vk = 0; vk <= 0xFF; ++vk) {
        if (IsExtendedKey(vk)) {
            extended.push_back(vk);
        }
    }
    const std::vector<std::uint32_t> expected = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2C, 0x2D,
                                                 0x2E, 0x6F, 0x90, 0xA3, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA,
                                                 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3};
    EXPECT_EQ(extended, expected);
    EXPECT_FALSE(IsExtendedKey(0x1000021));
}

TEST(UtilsPlanKeyChord, PressesInOrderAndReleasesInReverse) {
    // Ctrl, Shift, R.
    EXPECT_EQ(PlanKeyChord({0x11, 0x10, 0x52}, false),
              (std::vector<ChordEvent>{Key(0x11, false), Key(0x10, false), Key(0x52, false), Key(0x52, true),
                                       Key(0x10, true), Key(0x11, true)}));
    EXPECT_TRUE(PlanKeyChord({}, false).empty());
}

TEST(UtilsPlanKeyChord, MarksExtendedKeysOnBothEvents) {
    EXPECT_EQ(PlanKeyChord({0xA5}, false), (std::vector<ChordEvent>{Key(0xA5, false, true), Key(0xA5, true, true)}));
    EXPECT_EQ(PlanKeyChord({0xA4}, false), (std::vector<ChordEvent>{Key(0xA4, false), Key(0xA4, true)}));
    // The X buttons are keyboard events like any other code.
    EXPECT_EQ(PlanKeyChord({0x05}, true), (std::vector<ChordEvent>{Key(0x05, false), Key(0x05, true)}));
}

TEST(UtilsPlanKeyChord, MouseButtonsFollowTheSystemSwap) {
    using A = MouseButtonAction;
    struct Case {
        std::uint32_t vk;
        bool swapped;
        A down;
        A up;
    };
    const Case cases[] = {
        {0x01, false, A::LeftDown, A::LeftUp},     {0x01, true, A::RightDown, A::RightUp},
        {0x02, false, A::RightDown, A::RightUp},   {0x02, true, A::LeftDown, A::LeftUp},
        {0x04, false, A::MiddleDown, A::MiddleUp}, {0x04, true, A::MiddleDown, A::MiddleUp},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanKeyChord({c.vk}, c.swapped),
                  (std::vector<ChordEvent>{Mouse(c.vk, c.down, false), Mouse(c.vk, c.up, true)}))
            << c.vk << " swapped " << c.swapped;
    }
    // Ctrl+click: the key wraps the click.
    auto plan = PlanKeyChord({0x11, 0x01}, false);
    ASSERT_EQ(plan.size(), 4u);
    EXPECT_EQ(plan[0], Key(0x11, false));
    EXPECT_EQ(plan[3], Key(0x11, true));
}

TEST(UtilsPlanVolumeSteps, PressesHalfTheDeltaAtLeastOnceAndAtMostTheFullRange) {
    struct Case {
        int delta;
        VolumePresses presses;
    };
    const Case cases[] = {
        {10, {kVkVolumeUp, 5}},  {3, {kVkVolumeUp, 1}},     {1, {kVkVolumeUp, 1}},
        {2, {kVkVolumeUp, 1}},   {-1, {kVkVolumeDown, 1}},  {-6, {kVkVolumeDown, 3}},
        {0, {kVkVolumeDown, 1}}, {1000, {kVkVolumeUp, 50}}, {-2147483647 - 1, {kVkVolumeDown, 50}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlanVolumeSteps(c.delta), c.presses) << c.delta;
    }
}

}  // namespace
}  // namespace quorv::Utils
