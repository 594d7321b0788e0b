#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/platform/fonts.h"
#include "overlays/keyecho/key_echo_decisions.h"
#include "overlays/keyecho/key_echo_surface.h"
#include "tests/app/config/mistyped_config.h"

namespace quorv {
namespace {

TEST(KeyEchoLabels, ModifiersAndTypedText) {
    struct Case {
        KeyModifierState mods;
        const wchar_t* typed;
        const wchar_t* name;
        bool showTyped;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {{false, true, false, false}, L"A", L"A", true, L"A"},
        {{}, L" ", L"Space", true, L" "},
        {{}, L"\r", L"Enter", true, L"Enter"},
        {{}, L"\t", L"Tab", true, L"Tab"},
        {{}, L"", L"F5", true, L"F5"},
        {{true, false, false, false}, L"\x03", L"C", true, L"Ctrl + C"},
        {{true, true, true, true}, L"", L"S", true, L"Ctrl + Shift + Alt + Win + S"},
        {{false, true, true, false}, L"", L"F4", true, L"Shift + Alt + F4"},
        {{false, false, false, true}, L"d", L"D", true, L"Win + D"},
        // A password field: typed characters stay hidden, named keys and shortcuts still show.
        {{}, L"x", L"X", false, L""},
        {{false, true, false, false}, L"X", L"X", false, L""},
        {{}, L"\b", L"Backspace", false, L"Backspace"},
        {{true, false, false, false}, L"\x01", L"A", false, L"Ctrl + A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComposeKeyLabel(c.mods, c.typed, c.name, c.name, c.showTyped), c.expected) << c.name;
    }
    EXPECT_EQ(ComposeKeyLabel({true, false, false, false}, L"", L"Right Ctrl", L"Ctrl", true), L"Ctrl + Right Ctrl")
        << "shortcuts name the key with its side";
    EXPECT_EQ(ComposeKeyLabel({}, L"", L"Right Shift", L"Shift", true), L"Shift");
}

TEST(KeyEchoLabels, ModifierNames) {
    for (unsigned vk : {16u, 160u, 161u})
        EXPECT_EQ(ModifierKeyName(vk), L"Shift");
    for (unsigned vk : {17u, 162u, 163u})
        EXPECT_EQ(ModifierKeyName(vk), L"Ctrl");
    for (unsigned vk : {18u, 164u, 165u})
        EXPECT_EQ(ModifierKeyName(vk), L"Alt");
    for (unsigned vk : {91u, 92u})
        EXPECT_EQ(ModifierKeyName(vk), L"Win");
    for (unsigned vk : {0u, 65u, 93u, 20u})
        EXPECT_TRUE(ModifierKeyName(vk).empty());
}

TEST(KeyEchoDecisions, TimersSizesRectanglesAndFractions) {
    EXPECT_EQ(KeyEchoHideTimerMs(100), 1100u);
    EXPECT_EQ(KeyEchoHideTimerMs(3000), 6500u);
    EXPECT_EQ(KeyEchoHideTimerMs(100000), 120500u);
    EXPECT_EQ(ClampKeyEchoFontSize(4), 8);
    EXPECT_EQ(ClampKeyEchoFontSize(500), 120);
    EXPECT_EQ(ClampKeyEchoFontSize(20), 20);
    EXPECT_EQ(KeyEchoPopupRect({0, 0, 1920, 1080}), (ScreenRect{0, 0, 1920, 1079}));
    EXPECT_EQ(KeyEchoPopupRect({-1920, 0, 0, 0}), (ScreenRect{-1920, 0, 0, 0}));
    EXPECT_FLOAT_EQ(EchoFraction(960, 0, 1920), 0.5f);
    EXPECT_FLOAT_EQ(EchoFraction(-1000, -1920, 1920), 920.0f / 1920);
    EXPECT_FLOAT_EQ(EchoFraction(5, 0, 1), 5.0f);
    EXPECT_TRUE(AdmitMoveEcho(1000, 0));
    EXPECT_FALSE(AdmitMoveEcho(1010, 1000));
    EXPECT_FALSE(AdmitMoveEcho(1023, 1000));
    EXPECT_TRUE(AdmitMoveEcho(1024, 1000));
    EXPECT_TRUE(AdmitMoveEcho(1030, 1000));
}

class KeyEchoSettings : public ::testing::Test {
protected:
    KeyEchoStyle Read(std::string& note) { return ReadKeyEchoStyle(config_, 1.5f, "N", "En", false, note); }

    ConfigManager config_;
};

TEST_F(KeyEchoSettings, DefaultsAndClamps) {
    std::string note;
    config_.Set("", nlohmann::json::object());
    KeyEchoStyle style = Read(note);
    EXPECT_EQ(style.displayDurationMs, 3000);
    EXPECT_FLOAT_EQ(style.fontSize, 30);
    EXPECT_FLOAT_EQ(style.positionXPercent, 4);
    EXPECT_FLOAT_EQ(style.positionYPercent, 6);
    EXPECT_EQ(style.anchor, "top_left");
    EXPECT_FLOAT_EQ(style.backgroundColor.a, 0.75f);
    EXPECT_EQ(style.nativeLabel, "N");
    EXPECT_FALSE(style.animate);
    EXPECT_EQ(ReadKeyEchoSwitches(config_).moves, false);

    config_.Set("", {{"key_echo",
                      {{"display_duration", 100000},
                       {"font_size", 4},
                       {"position_x_percent", 150},
                       {"position_y_percent", -5},
                       {"bg_color", "#ff0000"},
                       {"font_color", "bad"},
                       {"position_anchor", "bottom_right"},
                       {"only_shortcuts", true}}}});
    style = Read(note);
    EXPECT_EQ(style.displayDurationMs, 60000);
    EXPECT_FLOAT_EQ(style.fontSize, 12);
    EXPECT_FLOAT_EQ(style.positionXPercent, 100);
    EXPECT_FLOAT_EQ(style.positionYPercent, 0);
    EXPECT_FLOAT_EQ(style.backgroundColor.r, 1);
    EXPECT_FLOAT_EQ(style.backgroundColor.a, 0.75f);
    EXPECT_FLOAT_EQ(style.fontColor.g, 1) << "fallback white";
    EXPECT_EQ(style.anchor, "bottom_right");
    EXPECT_TRUE(ReadKeyEchoSwitches(config_).onlyShortcuts);
}

TEST_F(KeyEchoSettings, EveryKeyMistypedReadsAsTheDefaults) {
    std::string note;
    config_.Set("", nlohmann::json::object());
    const KeyEchoStyle defaults = Read(note);
    ASSERT_TRUE(config_.Set("", testing::MistypedConfig()));
    KeyEchoStyle style;
    ASSERT_NO_THROW(style = Read(note));
    EXPECT_EQ(style.displayDurationMs, defaults.displayDurationMs);
    EXPECT_FLOAT_EQ(style.fontSize, defaults.fontSize);
    EXPECT_EQ(style.fontColor, defaults.fontColor);
    EXPECT_EQ(style.backgroundColor, defaults.backgroundColor);
    EXPECT_EQ(style.leftClickColor, defaults.leftClickColor);
    EXPECT_EQ(style.rightClickColor, defaults.rightClickColor);
    EXPECT_EQ(style.middleClickColor, defaults.middleClickColor);
    EXPECT_FLOAT_EQ(style.positionXPercent, defaults.positionXPercent);
    EXPECT_FLOAT_EQ(style.positionYPercent, defaults.positionYPercent);
    EXPECT_EQ(style.anchor, defaults.anchor);
    KeyEchoSwitches switches;
    ASSERT_NO_THROW(switches = ReadKeyEchoSwitches(config_));
    EXPECT_TRUE(switches.keyboard);
    EXPECT_FALSE(switches.onlyShortcuts);
    EXPECT_TRUE(switches.clicks);
    EXPECT_FALSE(switches.moves);
    EXPECT_TRUE(switches.inputMethod);
    EXPECT_EQ(ReadKeyEchoDisplayDuration(config_), 3000);
}

TEST_F(KeyEchoSettings, APositionThatIsNotANumberReadsAsItsDefault) {
    std::string note;
    config_.Set("", {{"key_echo", {{"position_x_percent", "left"}, {"position_y_percent", 30.5}}}});
    KeyEchoStyle style;
    ASSERT_NO_THROW(style = Read(note));
    EXPECT_FLOAT_EQ(style.positionXPercent, 4);
    EXPECT_FLOAT_EQ(style.positionYPercent, 30.5f);
    EXPECT_NE(note.find("position_x_percent"), std::string::npos);
    const std::string first = note;
    Read(note);
    EXPECT_EQ(note, first) << "the same problem is noted once";
    config_.Set("", {{"key_echo", {{"position_x_percent", true}}}});
    EXPECT_FLOAT_EQ(Read(note).positionXPercent, 1);
    EXPECT_TRUE(note.empty());
}

TEST(KeyEchoSurface, SubmitAddsEventsAndRunsTheAnimation) {
    base::ManualSteadyClock clock{7'000'000 * base::kNanosecondsPerMs};
    auto surface = std::make_shared<KeyEchoSurface>(clock);
    KeyEchoStyle style;
    style.displayDurationMs = 1000;
    surface->Submit({KeyEchoEvent::kNone, "", 0, 0, 0}, style);
    EXPECT_TRUE(surface->Entries().Empty()) << "kind 0 refreshes the style only";
    EXPECT_EQ(surface->Style().displayDurationMs, 1000);
    EXPECT_EQ(surface->Animation().durationMs, 2500);
    EXPECT_TRUE(surface->Animation().isRunning());
    for (const char* letter : {"h", "i"})
        surface->Submit({KeyEchoEvent::kKey, letter, 0, 0, 0}, style);
    surface->Submit({KeyEchoEvent::kClick, "left", 0.5f, 0.5f, 0}, style);
    ASSERT_EQ(surface->Entries().groups.size(), 1u);
    EXPECT_EQ(surface->Entries().groups[0].labels[0], "hi");
    EXPECT_EQ(surface->Entries().groups[0].end, 7'000'000u + 2450);
    EXPECT_EQ(surface->Entries().pointers.size(), 1u);
    clock.AdvanceMs(2450);
    surface->Submit({KeyEchoEvent::kNone, "", 0, 0, 0}, style);
    EXPECT_TRUE(surface->Entries().Empty()) << "expired at its end tick";
}

// Frames come while the caps grow and fade and at each key, each one redrawing the caps' corner alone; while
// the caps stand still the animation stops and asks to be woken when they start to fade.
TEST(KeyEchoSurface, DrawsOnlyWhileThePictureChangesAndOnlyWhereTheCapsAre) {
    const lumo::FixedAdvanceMeasurer measurer;
    lumo::setTextMeasurer(&measurer);
    lumo::test::FakeFrameClock clock;
    clock.advanceMs(7'000'000);
    std::vector<std::uint64_t> wakes;
    auto surface = std::make_shared<KeyEchoSurface>(clock, FeatureGuard("KeyEcho"), nullptr,
                                                    [&](std::uint64_t ms) { wakes.push_back(ms); });
    lumo::HeadlessWindow window;
    window.clientWidth = 1920;
    window.clientHeight = 1080;
    window.setRootWidget(surface);
    // The content's animation, started from posted tasks, is ticked by its window's frames.
    auto frame = [&](double ms) {
        clock.advanceMs(ms);
        window.options.animations->tick(0.0f, &window);
        lumo::test::RecordingCanvas canvas;
        return window.renderFrame(&canvas, true);
    };
    frame(0);
    KeyEchoStyle style;
    style.displayDurationMs = 1000;  // the group lives 2450 ms and fades from 2000 ms on
    surface->Submit({KeyEchoEvent::kKey, "a", 0, 0, 0}, style);
    const lumo::Rect first = frame(0);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.width() * first.height(), 1920.0f * 1080.0f / 20) << "the caps' corner, not the monitor";
    EXPECT_FALSE(frame(100).isEmpty()) << "growing";
    EXPECT_FALSE(frame(250).isEmpty()) << "the first still frame shows the settled caps";
    EXPECT_FALSE(surface->Animation().isRunning()) << "still until the fade";
    ASSERT_EQ(wakes.size(), 1u);
    EXPECT_EQ(wakes[0], 2000u - 350u);
    EXPECT_TRUE(frame(500).isEmpty()) << "no frame while nothing changes";

    surface->Submit({KeyEchoEvent::kKey, "b", 0, 0, 0}, style);
    const lumo::Rect typed = frame(0);
    EXPECT_FALSE(typed.isEmpty()) << "a key draws its frame";
    EXPECT_LT(typed.width() * typed.height(), 1920.0f * 1080.0f / 20);
    EXPECT_TRUE(frame(16).isEmpty());
    EXPECT_FALSE(surface->Animation().isRunning());
    ASSERT_EQ(wakes.size(), 2u);
    EXPECT_EQ(wakes[1], 2000u - 850u);

    clock.advanceMs(static_cast<double>(wakes[1]));
    surface->Wake();
    EXPECT_TRUE(surface->Animation().isRunning());
    int fading = 0;
    while (!surface->Entries().Empty() && fading < 100) {
        EXPECT_FALSE(frame(16).isEmpty()) << "fading, frame " << fading;
        ++fading;
    }
    EXPECT_GE(fading, 20);
    EXPECT_TRUE(surface->Entries().Empty());
    EXPECT_FALSE(surface->Animation().isRunning());
    EXPECT_EQ(wakes.size(), 2u) << "nothing left to wake for";
    EXPECT_TRUE(frame(16).isEmpty());
    lumo::setTextMeasurer(nullptr);
}

}  // namespace
}  // namespace quorv
