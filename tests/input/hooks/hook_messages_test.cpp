#include "input/hooks/hook_messages.h"

#include <gtest/gtest.h>

#include "input/hooks/hook_event_text.h"

namespace quorv {
namespace {

TEST(HookMessages, PointsRoundTripThroughSixteenBitHalves) {
    struct Row {
        int x, y;
        std::uintptr_t packed;
    } rows[] = {
        {0, 0, 0},
        {100, 200, 0x00C80064},
        {-1, -1, 0xFFFFFFFF},
        {-1920, 5, 0x0005F880},  // a monitor left of the primary one
        {32767, -32768, 0x80007FFF},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PackPoint(row.x, row.y), row.packed) << row.x << "," << row.y;
        EXPECT_EQ(UnpackPointX(row.packed), row.x);
        EXPECT_EQ(UnpackPointY(row.packed), row.y);
    }
}

TEST(HookMessages, KeyPackingKeepsEveryPart) {
    EXPECT_EQ(PackKeyEvent(0x41, 0x1E, 0), 0x00001E41u);
    EXPECT_EQ(PackKeyEvent(0xA5, 0x38, kKeyFlagExtended | kKeyFlagUp), 0x008138A5u);
    EXPECT_EQ(PackKeyEvent(0x2C, 0x37, kKeyFlagAltDown), 0x0020372Cu);
    // Nothing above bit 31 even on a 64-bit lParam.
    EXPECT_EQ(PackKeyEvent(0xFF, 0xFF, 0xFFFF) >> 32, 0u);
}

TEST(HookMessages, DebugLinesOfTheFourMessages) {
    EXPECT_EQ(DescribeHookMessage(kHookMsgKey, kMsgKeyDown, 0x00201E41), "key 0x100");
    EXPECT_EQ(DescribeHookMessage(kHookMsgMouse, 0x201, PackPoint(-5, 7)), "mouse 0x201 at -5,7");
    EXPECT_EQ(DescribeHookMessage(kHookMsgTextSelected, PackPoint(10, 20), 0), "text selected at 10,20");
    EXPECT_EQ(DescribeHookMessage(kHookMsgGesturePhase, 2, PackPoint(1, 2)), "gesture phase 2 at 1,2");
    EXPECT_FALSE(DescribeHookMessage(0x400 + 4, 0, 0).has_value());
}

TEST(HookMessages, AKeyLineNeverNamesTheKey) {
    // Letters, a digit, Enter and a key on the extended block, each down and up: the line is the same
    // for every key of one message.
    const std::uintptr_t keys[] = {PackKeyEvent(0x41, 0x1E, 0), PackKeyEvent(0x5A, 0x2C, kKeyFlagUp),
                                   PackKeyEvent(0x31, 0x02, 0), PackKeyEvent(0x0D, 0x1C, 0),
                                   PackKeyEvent(0x2E, 0x53, kKeyFlagExtended)};
    for (unsigned message : {kMsgKeyDown, kMsgKeyUp}) {
        const std::optional<std::string> first = DescribeHookMessage(kHookMsgKey, message, keys[0]);
        ASSERT_TRUE(first.has_value());
        for (std::uintptr_t key : keys) {
            EXPECT_EQ(DescribeHookMessage(kHookMsgKey, message, key), first) << std::hex << key;
        }
    }
}

TEST(HookMessages, ThePerEventLogIsOnOnlyWhenTheSwitchSaysOne) {
    struct Row {
        const char* value;
        bool on;
    } rows[] = {{nullptr, false}, {"", false}, {"0", false}, {"yes", false}, {"10", false}, {"1", true}};
    for (const Row& row : rows) {
        EXPECT_EQ(InputEventLogRequested(row.value), row.on) << (row.value ? row.value : "(unset)");
    }
}

}  // namespace
}  // namespace quorv
