// Key, button and pointer playback: reading the arguments, and what reaches the system calls.
#include "actions/commands/input_playback.h"

#include <gtest/gtest.h>

#include <variant>

#include <limits>
#include <string>
#include <vector>

#include "actions/native/native_actions.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

using nlohmann::json;

TEST(InputPlaybackTest, ReadsPlainAndObjectArguments) {
    struct Case {
        const char* argument;
        KeyPlaybackRequest expected;
    };
    const Case cases[] = {
        {"Ctrl+C", {"Ctrl+C", false}},
        {R"({"keys": "Alt+Tab", "mode": "keybd_event"})", {"Alt+Tab", true}},
        {R"({"keys": "Alt+Tab", "mode": "other"})", {"Alt+Tab", false}},
        {R"({"keys": "Alt+Tab", "mode": 1})", {"Alt+Tab", false}},
        {R"({"mode": "keybd_event"})", {R"({"mode": "keybd_event"})", true}},
        {R"(["Ctrl+C"])", {R"(["Ctrl+C"])", false}},
        {"", {"", false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadKeyPlaybackRequest(c.argument), c.expected) << c.argument;
    }
}

TEST(InputPlaybackTest, ScreenshotKeyTextsIgnoreSpacesAndCase) {
    EXPECT_TRUE(IsScreenshotKeyText("Win+Shift+S"));
    EXPECT_TRUE(IsScreenshotKeyText(" win + shift +\ts "));
    EXPECT_TRUE(IsScreenshotKeyText("screenshot"));
    EXPECT_FALSE(IsScreenshotKeyText("Win+S"));
    EXPECT_FALSE(IsScreenshotKeyText("Ctrl+Shift+S"));
}

TEST(InputPlaybackTest, KeyTextsBecomeKeysInOrderAndUnknownPartsAreSkipped) {
    ParsedKeyText chord = ParseKeyText("Ctrl+Shift+R");
    EXPECT_EQ(chord.keys, (std::vector<std::uint32_t>{17, 16, 82}));
    EXPECT_TRUE(chord.unknownNames.empty());

    ParsedKeyText partly = ParseKeyText("Ctrl+Bogus+C");
    EXPECT_EQ(partly.keys, (std::vector<std::uint32_t>{17, 67}));
    EXPECT_EQ(partly.unknownNames, (std::vector<std::string>{"Bogus"}));

    EXPECT_TRUE(ParseKeyText("Nothing+Here").keys.empty());

    // Names match whole, blanks around "+" are allowed, control bytes are no keys.
    struct Case {
        const char* text;
        std::vector<std::uint32_t> keys;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {"Ctrl + C", {17, 67}, {}},  {" Ctrl\t+\tShift +R ", {17, 16, 82}, {}},
        {"Alt+F4x", {18}, {"F4x"}},  {"Alt+F4", {18, 115}, {}},
        {"\x01", {}, {"\x01"}},      {"Ctrl+\x02", {17}, {"\x02"}},
        {"Ctrl+C D", {17}, {"C D"}},
    };
    for (const Case& c : cases) {
        const ParsedKeyText parsed = ParseKeyText(c.text);
        EXPECT_EQ(parsed.keys, c.keys) << c.text;
        EXPECT_EQ(parsed.unknownNames, c.unknown) << c.text;
    }
}

TEST(InputPlaybackTest, KeyByKeyPressesInOrderAndReleasesInReverse) {
    EXPECT_EQ(PlanKeyByKey({17, 39}),
              (std::vector<KeyStroke>{{17, false, false}, {39, false, true}, {39, true, true}, {17, true, false}}));
}

TEST(InputPlaybackTest, ButtonWords) {
    EXPECT_EQ(ClickButtonKey("left"), 1u);
    EXPECT_EQ(ClickButtonKey("RIGHT"), 2u);
    EXPECT_EQ(ClickButtonKey("Middle"), 4u);
    EXPECT_EQ(ClickButtonKey("side"), std::nullopt);
    EXPECT_EQ(ClickButtonKey(""), std::nullopt);
}

TEST(InputPlaybackTest, PointerCoordinates) {
    struct Case {
        const char* text;
        std::optional<ScreenPoint> expected;
    };
    const Case cases[] = {
        {"100 100", ScreenPoint{100, 100}},
        {"-5 7", ScreenPoint{-5, 7}},
        {"12px 7.9", ScreenPoint{12, 7}},
        {"2147483647 -2147483648", ScreenPoint{2147483647, std::numeric_limits<std::int32_t>::min()}},
        {"\t3 4 5", ScreenPoint{3, 4}},
        {"abc 5", std::nullopt},
        {"5 ", std::nullopt},
        {" 5 6", std::nullopt},
        {"5", std::nullopt},
        {"", std::nullopt},
        {"2147483648 0", std::nullopt},
        {"0 99999999999999999999999", std::nullopt},
        {"true null", std::nullopt},
    };
    for (const Case& c : cases) {
        const PointerMove move = ParsePointerMove(c.text);
        EXPECT_EQ(move.point, c.expected) << c.text;
        EXPECT_EQ(move.error.empty(), c.expected.has_value()) << c.text;
    }
}

// A system that records what would have been played.
class InputPlaybackHandlerTest : public ::testing::Test {
protected:
    InputPlaybackHandlerTest() {
        system.sendKeyChord = [this](const std::vector<std::uint32_t>& keys) { chords.push_back(keys); };
        system.playKeyByKey = [this](const std::vector<KeyStroke>& strokes, int pauseMs) {
            keyByKey = strokes;
            pause = pauseMs;
        };
        system.setCursorPos = [this](int x, int y) { moves.push_back({x, y}); };
        system.open = [this](const std::wstring& request, ActionContext&) {
            opened.push_back(WideToUtf8(request));
            return openStatus;
        };
        system.refreshTarget = [this](ActionContext&) { ++refreshes; };
    }

    InputPlaybackSystem system;
    ActionContext context;
    std::vector<std::vector<std::uint32_t>> chords;
    std::vector<KeyStroke> keyByKey;
    int pause = 0;
    std::vector<ScreenPoint> moves;
    std::vector<std::string> opened;
    std::int32_t openStatus = 0;
    int refreshes = 0;
};

TEST_F(InputPlaybackHandlerTest, SendKeysPlaysOneChordOrKeyByKey) {
    EXPECT_EQ(SendKeys(L"Ctrl+Shift+R", context, system).status, kStatusOk);
    EXPECT_EQ(chords, (std::vector<std::vector<std::uint32_t>>{{17, 16, 82}}));

    EXPECT_EQ(SendKeys(LR"({"keys":"Ctrl+V","mode":"keybd_event"})", context, system).status, kStatusOk);
    EXPECT_EQ(keyByKey, PlanKeyByKey({17, 86}));
    EXPECT_EQ(pause, kKeyByKeyPauseMs);
    EXPECT_EQ(chords.size(), 1u);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(InputPlaybackHandlerTest, SendKeysWithNothingToPlayDoesNothing) {
    for (const wchar_t* text : {L"", LR"({"keys":""})"}) {
        EXPECT_EQ(SendKeys(text, context, system).status, kStatusOk);
    }
    EXPECT_TRUE(chords.empty());
    EXPECT_TRUE(keyByKey.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(InputPlaybackHandlerTest, SendKeysWithAPartThatNamesNoKeyPlaysNothingAndFails) {
    for (const wchar_t* text : {L"Alt+F4x", L"Bogus+Other", L"Ctrl+Bogus+C", L"Ctrl+", L"Ctrl+C D",
                                LR"({"keys":"Alt+F4x","mode":"keybd_event"})", LR"({"keys":"Win+Shift+Sx"})"}) {
        EXPECT_EQ(SendKeys(text, context, system).status, kStatusInvalidArgument) << WideToUtf8(text);
    }
    EXPECT_TRUE(chords.empty());
    EXPECT_TRUE(keyByKey.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(InputPlaybackHandlerTest, ScreenshotKeyTextsSendTheOpenRequestAndPassItsStatus) {
    EXPECT_EQ(SendKeys(L" Win + Shift + S", context, system).status, kStatusOk);
    EXPECT_EQ(opened, (std::vector<std::string>{kScreenshotOpenRequest}));
    EXPECT_TRUE(chords.empty());
    openStatus = kStatusFailed;
    EXPECT_EQ(SendKeys(L"screenshot", context, system).status, kStatusFailed);
}

TEST_F(InputPlaybackHandlerTest, ClickAndMove) {
    EXPECT_EQ(Click(L"Right", context, system).status, kStatusOk);
    EXPECT_EQ(Click(L"side", context, system).status, kStatusOk);
    EXPECT_EQ(chords, (std::vector<std::vector<std::uint32_t>>{{2}}));

    EXPECT_EQ(MoveMouse(L"100 200", context, system).status, kStatusOk);
    EXPECT_EQ(MoveMouse(L"abc 5", context, system).status, kStatusInvalidArgument);
    EXPECT_EQ(moves, (std::vector<ScreenPoint>{{100, 200}}));
}

TEST_F(InputPlaybackHandlerTest, ABuildWithoutPlaybackFails) {
    const InputPlaybackSystem none;
    EXPECT_LT(SendKeys(L"Ctrl+C", context, none).status, 0);
    EXPECT_LT(Click(L"left", context, none).status, 0);
    EXPECT_LT(MoveMouse(L"1 2", context, none).status, 0);
}

// "mouse_move" through the dispatcher: the two numbers arrive as "x y"; bad input is refused.
TEST_F(InputPlaybackHandlerTest, DispatcherMovesOrFails) {
    NativeServices services;
    FillInputPlaybackCommands(services, system);
    EXPECT_NO_THROW(NativeActions::Run(MouseMoveCall{100, 100}, context, services));
    // The handler refuses a text that names no point (the dispatcher then reports the method's failure).
    EXPECT_LT(services.mouseMove(L"left 100", context).status, 0);
    EXPECT_TRUE(
        std::holds_alternative<std::monostate>(NativeActions::Run(SendKeysCall{"Ctrl+Shift+R"}, context, services)));
    EXPECT_EQ(moves, (std::vector<ScreenPoint>{{100, 100}}));
    EXPECT_EQ(chords, (std::vector<std::vector<std::uint32_t>>{{17, 16, 82}}));
}

}  // namespace
}  // namespace quorv
