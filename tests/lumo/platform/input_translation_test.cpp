#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lumo/core/event.h"
#include "lumo/platform/input_translation.h"
#include "lumo/platform/key_map.h"

namespace lumo {
namespace {

TEST(KeyMapTest, VirtualKeysMapToToolkitCodes) {
    struct Case {
        unsigned vk;
        int code;
    };
    const Case cases[] = {
        {'A', 1},   {'Z', 26},  {'0', 27},  {'9', 36},  {0x70, 37},  // F1
        {0x7B, 48},                                                  // F12
        {0x7C, 0},                                                   // F13 is not named
        {0x1B, 49}, {0x09, 50}, {0x08, 51}, {0x0D, 52}, {0x20, 53}, {0x2D, 54}, {0x2E, 55}, {0x24, 56},
        {0x23, 57}, {0x21, 58}, {0x22, 59}, {0x25, 60}, {0x27, 61}, {0x26, 62}, {0x28, 63}, {0x60, 0},  // keypad 0
        {0x10, 0},  {0xBA, 0},  // Shift, a punctuation key
        {'a', 0},               // lower-case letters are not virtual keys
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyCodeFromVirtualKey(c.vk), c.code) << "virtual key " << c.vk;
}

TEST(KeyMapTest, OnlyEditingAndHorizontalKeysAreAnswered) {
    for (int code : {kKeyBackspace, kKeyDelete, kKeyHome, kKeyEnd, kKeyLeft, kKeyRight})
        EXPECT_TRUE(keyDownIsAnswered(code)) << code;
    for (int code : {kKeyUp, kKeyDown, kKeyTab, kKeyEnter, kKeyA, kKeyUnknown, kKeyPageUp})
        EXPECT_FALSE(keyDownIsAnswered(code)) << code;
}

TEST(SurrogateJoinerTest, JoinsPairsAndDropsLoneLowHalves) {
    struct Case {
        std::vector<uint16_t> units;
        std::vector<uint32_t> delivered;
    };
    const Case cases[] = {
        {{0xD83D, 0xDE00}, {0x1F600}},
        {{0xDE00}, {}},
        {{0x41, 0x0D}, {0x41, 0x0D}},
        {{0xD83D, 0x41}, {0x41}},               // a high half followed by a plain unit is dropped
        {{0xD83D, 0xD83E, 0xDD14}, {0x1F914}},  // a newer high half replaces the waiting one
        {{0xD83D, 0xDE00, 0xDE00}, {0x1F600}},  // the second low half has no partner
        {{0xDBFF, 0xDFFF, 0xD800, 0xDC00}, {0x10FFFF, 0x10000}},
    };
    for (const Case& c : cases) {
        SurrogateJoiner joiner;
        std::vector<uint32_t> got;
        for (uint16_t u : c.units) {
            if (auto cp = joiner.feed(u))
                got.push_back(*cp);
        }
        EXPECT_EQ(got, c.delivered);
        EXPECT_EQ(joiner.pendingHigh(), 0) << "no half stays pending after these sequences";
    }
}

TEST(ImeResultEchoTest, EchoedUnitsAreSwallowedOnceAndAStrangerResetsTheQueue) {
    ImeResultEcho echo;
    const uint16_t result[] = {0x4F60, 0x597D};
    echo.append(result, 2);
    EXPECT_TRUE(echo.consumeEcho(0x4F60));
    EXPECT_TRUE(echo.consumeEcho(0x597D));
    EXPECT_FALSE(echo.consumeEcho(0x597D)) << "each echo is swallowed once";

    echo.append(result, 2);
    EXPECT_FALSE(echo.consumeEcho(0x41));
    EXPECT_EQ(echo.size(), 0u);
    EXPECT_FALSE(echo.consumeEcho(0x597D));
}

TEST(CoalescedPointerMoveTest, PacksSignedPositionsAndModifiers) {
    const int points[][2] = {{0, 0}, {1279, 799}, {-5, -32768}, {32767, -1}};
    for (const auto& p : points) {
        int x = 0, y = 0;
        uint32_t mods = 0;
        CoalescedPointerMove::unpack(CoalescedPointerMove::pack(p[0], p[1], 3), x, y, mods);
        EXPECT_EQ(x, p[0]);
        EXPECT_EQ(y, p[1]);
        EXPECT_EQ(mods, 3u);
    }
}

TEST(CoalescedPointerMoveTest, ABurstOfMovesPostsOneTaskThatSeesTheNewestPosition) {
    CoalescedPointerMove move;
    int posts = 0;
    for (int i = 0; i < 50; ++i)
        posts += move.store(i, 2 * i, 0) ? 1 : 0;
    EXPECT_EQ(posts, 1);
    int x = 0, y = 0;
    uint32_t mods = 0;
    move.take(x, y, mods);
    EXPECT_EQ(x, 49);
    EXPECT_EQ(y, 98);
    EXPECT_TRUE(move.store(7, 8, 1)) << "a move after the task took the record posts again";
}

TEST(MouseButtonsTest, CaptureIsReleasedWhenTheLastRelevantButtonGoesUp) {
    MouseButtons b;
    b.press(1);
    b.press(2);
    EXPECT_FALSE(b.release(1)) << "right still held: keep the capture";
    EXPECT_TRUE(b.release(2));
    EXPECT_EQ(b.pressed, 0);

    b.press(1);
    EXPECT_TRUE(b.release(1));
    b.press(2);
    EXPECT_TRUE(b.release(2));
}

TEST(InputValuesTest, WheelNotchesAndMouseModifiers) {
    EXPECT_FLOAT_EQ(wheelNotches(120), 1.0f);
    EXPECT_FLOAT_EQ(wheelNotches(-240), -2.0f);
    EXPECT_FLOAT_EQ(wheelNotches(30), 0.25f);
    EXPECT_EQ(mouseModifiersFromKeyState(0x0004), 1u);  // MK_SHIFT
    EXPECT_EQ(mouseModifiersFromKeyState(0x0008), 2u);  // MK_CONTROL
    EXPECT_EQ(mouseModifiersFromKeyState(0x0001 | 0x0004 | 0x0008 | 0x0010), 3u);
}

TEST(ImeCaretPlacementTest, ScalesToPixelsAndRefusesNonFiniteCarets) {
    EXPECT_FALSE(imeCaretPlacement(std::nanf(""), 10, 1.0f).has_value());
    EXPECT_FALSE(imeCaretPlacement(10, INFINITY, 1.0f).has_value());
    const auto p = imeCaretPlacement(10, 20, 1.5f);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->x, 15);
    EXPECT_EQ(p->y, 30);
    EXPECT_EQ(p->left, 14);
    EXPECT_EQ(p->top, 10);
    EXPECT_EQ(p->right, 16);
    EXPECT_EQ(p->bottom, 32);
}

TEST(CompositionCaretTest, Utf16OffsetsCountCodePoints) {
    const uint16_t text[] = {0x61, 0xD83D, 0xDE00, 0x62};  // a, U+1F600, b
    EXPECT_EQ(codePointIndexFromUtf16Offset(text, 4, -3), 0u);
    EXPECT_EQ(codePointIndexFromUtf16Offset(text, 4, 1), 1u);
    EXPECT_EQ(codePointIndexFromUtf16Offset(text, 4, 3), 2u);
    EXPECT_EQ(codePointIndexFromUtf16Offset(text, 4, 4), 3u);
    EXPECT_EQ(codePointIndexFromUtf16Offset(text, 4, 99), 3u);
}

}  // namespace
}  // namespace lumo
