// Key, button and pointer playback reaching the system: a low-level hook on a thread of its own
// records the injected events that carry the program's marker.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "actions/commands/default_native_services.h"
#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/main_window_commands.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "tests/actions/commands/platform_desktop.h"
#include "tests/support/marked_input_recorder_win.h"
#include "tests/support/stand_in_main_window.h"

namespace quorv {
namespace {

using nlohmann::json;

struct MarkedEvent {
    DWORD code;  // virtual key, or the mouse message
    bool up;

    friend bool operator==(const MarkedEvent&, const MarkedEvent&) = default;
};

using test_support::MarkedInputRecorder;

// The marked keys and buttons, without the extended-key flag.
std::vector<MarkedEvent> WaitForMarked(MarkedInputRecorder& recorder, std::size_t count) {
    std::vector<MarkedEvent> events;
    for (const test_support::RecordedInput& input : recorder.WaitFor(count)) {
        events.push_back({input.code, input.up});
    }
    return events;
}

const std::vector<MarkedEvent> kCtrlShiftR = {{VK_CONTROL, false}, {VK_SHIFT, false}, {'R', false},
                                              {'R', true},         {VK_SHIFT, true},  {VK_CONTROL, true}};

TEST(InputPlaybackWin, SendKeysArrivesInOrderWithTheMarker) {
    ConfigManager config;  // empty: the commands used here read no setting
    testing::FakeScreenshotOverlay screenshotOverlay;
    test_support::StandInMainWindow noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    MarkedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    ActionContext context;
    NativeActions::Run(SendKeysCall{"Ctrl+Shift+R"}, context, program);
    EXPECT_EQ(WaitForMarked(recorder, 6), kCtrlShiftR);
    EXPECT_EQ(recorder.Unmarked(), 0u);
}

TEST(InputPlaybackWin, KeyByKeyPlaybackCarriesTheMarkerToo) {
    ConfigManager config;  // empty: the commands used here read no setting
    testing::FakeScreenshotOverlay screenshotOverlay;
    test_support::StandInMainWindow noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    MarkedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    ActionContext context;
    NativeActions::Run(SendKeysCall{json{{"keys", "Ctrl+Shift+R"}, {"mode", "keybd_event"}}.dump()}, context, program);
    EXPECT_EQ(WaitForMarked(recorder, 6), kCtrlShiftR);
    EXPECT_EQ(recorder.Unmarked(), 0u);
}

TEST(InputPlaybackWin, ClickSendsTheButtonWithTheMarker) {
    ConfigManager config;  // empty: the commands used here read no setting
    testing::FakeScreenshotOverlay screenshotOverlay;
    test_support::StandInMainWindow noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    MarkedInputRecorder recorder;
    ASSERT_TRUE(recorder.Hooked());
    ActionContext context;
    NativeActions::Run(ClickCall{"middle"}, context, program);
    EXPECT_EQ(WaitForMarked(recorder, 2), (std::vector<MarkedEvent>{{WM_MBUTTONDOWN, false}, {WM_MBUTTONUP, true}}));
}

TEST(InputPlaybackWin, MouseMovePutsThePointerThereAndRefusesBadInput) {
    ConfigManager config;  // empty: the commands used here read no setting
    testing::FakeScreenshotOverlay screenshotOverlay;
    test_support::StandInMainWindow noMainWindow;
    const NativeServices program =
        DefaultNativeServices(config, screenshotOverlay, testing::StandInProgramWindows(), noMainWindow,
                              FallbackTexts(), testing::PlatformDesktopWithoutTray(), NoErrorReports());
    ActionContext context;
    NativeActions::Run(MouseMoveCall{100, 120}, context, program);
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 100);
    EXPECT_EQ(cursor.y, 120);

    EXPECT_LT(program.mouseMove(L"here 5", context).status, 0);
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 100);
}

}  // namespace
}  // namespace quorv
