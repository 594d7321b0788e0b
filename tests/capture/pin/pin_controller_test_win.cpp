#include "capture/pin/pin_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/resources/local_resource_url.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/debug_log.h"
#include "app/util/startup_log_capture.h"
#include "capture/image/image_codecs.h"
#include "capture/image/png_data_url.h"
#include "capture/image_test_support_win.h"
#include "capture/pin/pin_commands.h"
#include "capture/pin/pin_menu_content.h"
#include "capture/pin/pin_menu_controller_win.h"
#include "capture/pin/pin_windows_win.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "lumo/platform/frame_count_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/host/feature_window_test_api_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/recorded_tips.h"
#include "overlays/ui_dispatch_window_win.h"

namespace quorv {
namespace {

std::string PatternUrl() {
    return MakePngDataUrl(Utils::EncodePng(OpaquePattern(), NoErrorReports()));
}

class PinControllerTest : public ::testing::Test {
protected:
    void TearDown() override {
        DestroyPinnedImages(pins_);
        PumpMessages();
    }

    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = log_.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // A pin of its own (not in the list), with its window.
    std::unique_ptr<PinController> MakeFrame() {
        auto frame = std::make_unique<PinController>(config_, FallbackTexts(), NoErrorReports(), resources_, clipboard_,
                                                     saves_, tips_, dispatch_.ui(), toolkit_);
        EXPECT_NE(frame->CreateFrameWindow(), nullptr);
        return frame;
    }

    // A 200 x 100 pin at (100, 100) that has begun switching to its thumbnail around its centre, or null
    // when it could not be shown.
    PinController* SwitchingPin() {
        if (!pins_.Open(100, 100, 200, 100, PatternUrl(), L"")) {
            return nullptr;
        }
        PinController* frame = pins_.At(0);
        frame->ToggleThumbnail(
            POINT{GetSystemMetrics(SM_XVIRTUALSCREEN) + 200, GetSystemMetrics(SM_YVIRTUALSCREEN) + 150});
        return frame;
    }

    void Command(PinController& frame, PinCommand command, bool shift = false) {
        frame.Window().post(&PinController::OnCommand, PinCommandParam(command, shift), frame.PopupWindow());
    }

    // The pins' images; their saves are refused (the pool takes no job).
    ConfigManager config_;
    ResourceManager resources_;
    UiDispatcher noUiWindow_;  // no main window attached: the copies open the clipboard without an owner
    Utils::ClipboardOwner clipboard_{noUiWindow_};
    SaveDialog saves_{{.postToPool = [](std::function<void()>) { return false; }}};
    RecordedTips tips_;
    ToolkitApplication toolkit_;  // makes the windows' lumo windows
    // The main window's part: the pins' and the menu's posted calls run from the pump.
    TestUiDispatchWindow dispatch_;
    PinWindows pins_{{.resources = resources_,
                      .saves = saves_,
                      .config = config_,
                      .texts = FallbackTexts(),
                      .reports = NoErrorReports(),
                      .clipboard = clipboard_,
                      .tips = tips_,
                      .ui = dispatch_.ui(),
                      .toolkit = toolkit_}};

private:
    testing_support::StartupLogCapture log_;
};

TEST_F(PinControllerTest, ShowsTheImageOverItsScreenArea) {
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->ShowPhysical(120, 80, 200, 100, PatternUrl(), L"name"));
    HWND popup = frame->PopupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_NE(GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(popup, &rect));
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    EXPECT_EQ(rect.left, 120 + vx - 16);
    EXPECT_EQ(rect.top, 80 + vy - 16);
    EXPECT_EQ(rect.right - rect.left, 232);
    EXPECT_EQ(rect.bottom - rect.top, 132);
    EXPECT_EQ(frame->ImageWidth(), 200);
    EXPECT_FALSE(frame->Png().empty());
    frame->Close();
    EXPECT_EQ(frame->PopupWindow(), nullptr);
    EXPECT_TRUE(frame->Png().empty());
}

TEST_F(PinControllerTest, FailuresAreLoggedAndLeaveNoWindow) {
    struct Case {
        const char* name;
        int width;
        std::string image;
        const char* logged;
    };
    const std::string missing = std::string(kLocalResourceUrlPrefix) + "pin-test-missing.png";
    const std::string gif = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";
    const std::string notPng = std::string(kPngDataUrlPrefix) + "bm90IGFuIGltYWdl";
    const Case cases[] = {
        {"no width", 0, PatternUrl(), "[Pin] LUMO display failed: Invalid pin dimensions"},
        {"another image type", 200, gif, "[Pin] LUMO display failed: Cannot decode pin image"},
        {"no PNG behind the prefix", 200, notPng, "[Pin] LUMO display failed: Cannot decode pin image"},
        {"a missing resource", 200, missing, "[Pin] LUMO display failed: Cannot decode pin image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = MakeFrame();
        EXPECT_FALSE(frame->ShowPhysical(0, 0, c.width, 100, c.image, L""));
        EXPECT_TRUE(Logged(c.logged));
        EXPECT_EQ(frame->PopupWindow(), nullptr);
        frame->Close();
    }
}

TEST_F(PinControllerTest, TheResourceOfALocalUrlGoesWithThePin) {
    ResourceManager& resources = resources_;
    const std::string url = std::string(kLocalResourceUrlPrefix) + "pin-test-1.png";
    resources.SetDynamic("pin-test-1.png", Utils::EncodePng(OpaquePattern(), NoErrorReports()));
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->ShowPhysical(10, 10, 200, 100, url, L""));
    EXPECT_EQ(frame->Source(), url);
    EXPECT_TRUE(resources.Get("pin-test-1.png").has_value());
    frame->Close();
    EXPECT_FALSE(resources.Get("pin-test-1.png").has_value());

    // A pin that fails before it took the image removes the resource too.
    resources.SetDynamic("pin-test-2.png", Utils::EncodePng(OpaquePattern(), NoErrorReports()));
    auto failing = MakeFrame();
    EXPECT_FALSE(failing->ShowPhysical(10, 10, 0, 100, std::string(kLocalResourceUrlPrefix) + "pin-test-2.png", L""));
    EXPECT_FALSE(resources.Get("pin-test-2.png").has_value());
    failing->Close();

    // So does one whose window cannot be shown through the list.
    resources.SetDynamic("pin-test-3.png", Utils::EncodePng(OpaquePattern(), NoErrorReports()));
    EXPECT_FALSE(pins_.Open(10, 10, 200, -1, std::string(kLocalResourceUrlPrefix) + "pin-test-3.png", L""));
    EXPECT_FALSE(resources.Get("pin-test-3.png").has_value());
    EXPECT_EQ(pins_.Count(), 0u);
}

TEST_F(PinControllerTest, CommandsOfAnotherWindowAreDropped) {
    ASSERT_TRUE(pins_.Open(50, 50, 200, 100, PatternUrl(), L""));
    ASSERT_EQ(pins_.Count(), 1u);
    PinController& frame = *pins_.At(0);
    frame.Window().post(&PinController::OnCommand, PinCommandParam(PinCommand::Close), reinterpret_cast<HWND>(0x1234));
    frame.Window().post(&PinController::OnCommand, std::uintptr_t{200}, frame.PopupWindow());
    // Both are in this thread's queue; the pump runs them and whatever they would post (a close).
    PumpMessages();
    ASSERT_EQ(pins_.Count(), 1u);
    Command(frame, PinCommand::Close);
    EXPECT_TRUE(PumpUntil([this] { return pins_.Count() == 0; }));
}

TEST_F(PinControllerTest, ArrowKeysNudgeAndTheWheelFades) {
    ASSERT_TRUE(pins_.Open(300, 200, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    HWND popup = frame.PopupWindow();
    // Wine's window driver may still be placing the window it has just shown: nudge from where it rests.
    RECT start{};
    GetWindowRect(popup, &start);
    ULONGLONG stillSince = GetTickCount64();
    PumpUntil([&] {
        RECT now{};
        GetWindowRect(popup, &now);
        if (!EqualRect(&now, &start)) {
            start = now;
            stillSince = GetTickCount64();
        }
        return GetTickCount64() - stillSince >= 200;
    });
    Command(frame, PinCommand::NudgeRight);
    Command(frame, PinCommand::NudgeDown, true);
    RECT moved{};
    ASSERT_TRUE(PumpUntil([&] {
        GetWindowRect(popup, &moved);
        return moved.left == start.left + 1 && moved.top == start.top + 5;
    })) << "from "
        << start.left << "," << start.top << " to " << moved.left << "," << moved.top;

    for (int i = 0; i < 20; ++i) {
        Command(frame, PinCommand::OpacityDown);
    }
    ASSERT_TRUE(PumpUntil([&] { return frame.Opacity() <= 0.1f; }));
    EXPECT_FLOAT_EQ(frame.Opacity(), 0.1f);
    EXPECT_TRUE(frame.OpacityLabelShown());
    Command(frame, PinCommand::OpacityUp);
    ASSERT_TRUE(PumpUntil([&] { return frame.Opacity() > 0.1f; }));
    EXPECT_NEAR(frame.Opacity(), 0.15f, 1e-5);
    // The percentage goes about 700 ms after the last notch.
    EXPECT_TRUE(PumpUntil([&] { return !frame.OpacityLabelShown(); }, 3000));
}

TEST_F(PinControllerTest, TheMenuCopyRowPutsThePinOnTheClipboard) {
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    pins_.ShowMenu(POINT{250, 150}, frame.HostWindow(), frame.PopupWindow());
    PinMenuController& menu = pins_.Menu();
    ASSERT_TRUE(menu.IsOpen());
    ASSERT_NE(menu.Popup().Window(), nullptr);
    HWND menuWindow = static_cast<HWND>(menu.Popup().NativeWindow());
    RECT rect{};
    GetWindowRect(menuWindow, &rect);
    EXPECT_EQ(rect.left, 250 - 24);
    EXPECT_EQ(rect.top, 150 - 24);
    EXPECT_EQ(rect.bottom - rect.top, 240 + 48);

    // A row of an older menu is ignored.
    menu.OnRow(4, menu.MenuToken() - 1);
    PumpMessages();
    ASSERT_TRUE(menu.IsOpen());
    ASSERT_EQ(pins_.Count(), 1u);

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    menu.OnRow(0, menu.MenuToken());
    ASSERT_TRUE(PumpUntil([] { return ClipboardDib().has_value(); }));
    EXPECT_FALSE(menu.IsOpen());
    const std::optional<PixelImage> copied = ClipboardDib();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(SameColours(*copied, OpaquePattern()));
    EXPECT_EQ(pins_.Count(), 1u) << "the pin stays";
}

TEST_F(PinControllerTest, APinsMenuCommandOpensTheMenuOfItsListForThatPin) {
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    Command(frame, PinCommand::Menu);
    PinMenuController& menu = pins_.Menu();
    ASSERT_TRUE(PumpUntil([&] { return menu.IsOpen() && menu.Popup().Window() != nullptr; }));
    EXPECT_EQ(menu.TargetFrame(), frame.HostWindow());
}

TEST_F(PinControllerTest, APinOfPixelsShowsAndCopiesThemAsTheyAreAndEncodesThemOnlyToSave) {
    struct ChosenPath : SavePathAsker {
        SavePathChoice Ask(const std::wstring&, const std::string&, const std::function<bool()>&) override {
            return {SavePathChoice::Kind::Chosen, "C:\\pictures\\pin.png"};
        }
        void CloseOpenDialog() override {}
    };
    std::deque<std::function<void()>> pool;
    std::vector<std::uint8_t> written;
    int encodes = 0;
    SaveDialog counting{
        {.asker = std::make_shared<ChosenPath>(),
         .postToPool =
             [&pool](std::function<void()> job) {
                 pool.push_back(std::move(job));
                 return true;
             },
         .postToUi =
             [](std::function<void()> task) {
                 task();
                 return true;
             },
         .writeFile =
             [&written](const std::filesystem::path&, const std::vector<std::uint8_t>& bytes, std::error_code&) {
                 written = bytes;
                 return true;
             },
         .encodePng =
             [&encodes](const PixelImage& image) {
                 ++encodes;
                 return Utils::EncodePng(image, NoErrorReports());
             }}};
    PinController frame(config_, FallbackTexts(), NoErrorReports(), resources_, clipboard_, counting, tips_,
                        dispatch_.ui(), toolkit_);
    ASSERT_NE(frame.CreateFrameWindow(), nullptr);
    const PixelImage pixels = OpaquePattern();
    ASSERT_TRUE(frame.ShowPhysical(100, 100, 200, 100, pixels, L"name"));
    EXPECT_EQ(frame.Pixels().pixels, pixels.pixels);
    EXPECT_TRUE(frame.Png().empty()) << "nothing encoded to show the pin";

    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    Command(frame, PinCommand::Copy);
    ASSERT_TRUE(PumpUntil([] { return ClipboardDib().has_value(); }));
    EXPECT_TRUE(SameColours(*ClipboardDib(), OpaquePattern()));
    EXPECT_EQ(encodes, 0);

    Command(frame, PinCommand::Save);
    ASSERT_TRUE(PumpUntil([&pool] { return !pool.empty(); }));
    while (!pool.empty()) {
        auto job = std::move(pool.front());
        pool.pop_front();
        job();
    }
    EXPECT_EQ(encodes, 1);
    const std::optional<PixelImage> file = Utils::DecodeImage(written, NoErrorReports());
    ASSERT_TRUE(file);
    EXPECT_TRUE(SameColours(*file, OpaquePattern()));
    frame.Close();
    PumpMessages();
}

TEST_F(PinControllerTest, TheMenuCloseRowClosesThePinAndARowForAGonePinDoesNothing) {
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    pins_.ShowMenu(POINT{250, 150}, frame.HostWindow(), frame.PopupWindow());
    PinMenuController& menu = pins_.Menu();
    menu.OnRow(4, menu.MenuToken());
    ASSERT_TRUE(PumpUntil([this] { return pins_.Count() == 0; }));
    EXPECT_FALSE(menu.IsOpen());

    // The menu of a pin that went away: the row only closes the menu.
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& second = *pins_.At(0);
    pins_.ShowMenu(POINT{250, 150}, second.HostWindow(), second.PopupWindow());
    second.Close();
    ASSERT_EQ(pins_.Count(), 0u);
    menu.OnRow(0, menu.MenuToken());
    ASSERT_TRUE(PumpUntil([&] { return !menu.IsOpen(); }));
}

TEST_F(PinControllerTest, TheMenuOpensLeftOfAndAboveAPointNearTheWorkAreasCorner) {
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const POINT corner{work.right - 10, work.bottom - 10};
    pins_.ShowMenu(corner, frame.HostWindow(), frame.PopupWindow());
    PinMenuController& menu = pins_.Menu();
    ASSERT_NE(menu.Popup().Window(), nullptr);
    RECT rect{};
    GetWindowRect(static_cast<HWND>(menu.Popup().NativeWindow()), &rect);
    EXPECT_EQ(rect.right - 24, corner.x);
    EXPECT_EQ(rect.bottom - 24, corner.y);
    // Escape's close request destroys the menu window.
    menu.Window().PostMessage(WM_CLOSE);
    ASSERT_TRUE(PumpUntil([&] { return !menu.IsOpen(); }));
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool RectIs(HWND window, int left, int top, int right, int bottom) {
    const RECT rect = WindowRect(window);
    return rect.left == left && rect.top == top && rect.right == right && rect.bottom == bottom;
}

TEST_F(PinControllerTest, TheThumbnailSwitchKeepsTheAnchoredPointAndComesBack) {
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    HWND popup = frame.PopupWindow();
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const POINT anchor{vx + 200, vy + 150};
    frame.ToggleThumbnail(anchor);
    EXPECT_TRUE(frame.IsThumbnail());
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsTransitioning(); }));
    // 48 + 2 x 16 = 80 square, the anchor's image point (the image centre) still under it.
    EXPECT_TRUE(RectIs(popup, vx + 160, vy + 110, vx + 240, vy + 190));
    frame.ToggleThumbnail(anchor);
    EXPECT_FALSE(frame.IsThumbnail());
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsTransitioning(); }));
    EXPECT_TRUE(RectIs(popup, vx + 84, vy + 84, vx + 316, vy + 216));
}

TEST_F(PinControllerTest, OnlyTheCurrentSwitchEndsItAndANudgeFinishesItFirst) {
    PinController* switching = SwitchingPin();
    ASSERT_NE(switching, nullptr);
    PinController& frame = *switching;
    HWND popup = frame.PopupWindow();
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    if (!frame.IsTransitioning()) {
        GTEST_SKIP() << "client-area animation is off: the switch ends at once";
    }
    const std::uint64_t generation = frame.TransitionGeneration();
    frame.OnTransitionDone(generation - 1, popup);
    frame.OnTransitionDone(generation, reinterpret_cast<HWND>(0x1234));
    EXPECT_TRUE(frame.IsTransitioning()) << "an old generation or another window changes nothing";
    frame.OnTransitionDone(generation, popup);
    EXPECT_FALSE(frame.IsTransitioning());
    EXPECT_TRUE(RectIs(popup, vx + 160, vy + 110, vx + 240, vy + 190));

    // Back to full size; the arrow key jumps to the end before it moves the pin.
    frame.ToggleThumbnail(POINT{vx + 200, vy + 150});
    ASSERT_TRUE(frame.IsTransitioning());
    frame.OnCommand(PinCommandParam(PinCommand::NudgeRight), popup);
    EXPECT_FALSE(frame.IsTransitioning());
    EXPECT_TRUE(RectIs(popup, vx + 85, vy + 84, vx + 317, vy + 216));
}

TEST_F(PinControllerTest, EscapeTypedDuringTheSwitchClosesThePin) {
    PinController* switching = SwitchingPin();
    ASSERT_NE(switching, nullptr);
    if (!switching->IsTransitioning()) {
        GTEST_SKIP() << "client-area animation is off: the switch ends at once";
    }
    // Queued before the switch can end: the key reaches the surface while it is switching.
    HWND popup = switching->PopupWindow();
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(popup, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    EXPECT_TRUE(PumpUntil([&] { return pins_.Count() == 0; })) << "the key typed during the switch was lost";
}

TEST_F(PinControllerTest, ASecondToggleDuringTheSwitchStartsWhereItIs) {
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    const int vx = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int vy = GetSystemMetrics(SM_YVIRTUALSCREEN);
    frame.ToggleThumbnail(POINT{vx + 200, vy + 150});
    if (!frame.IsTransitioning()) {
        GTEST_SKIP() << "client-area animation is off";
    }
    // Time passes while the switch's completion can only wait in this thread's queue: the second toggle comes
    // in the middle of the first switch.
    Sleep(60);
    frame.ToggleThumbnail(POINT{vx + 200, vy + 150});
    EXPECT_FALSE(frame.IsThumbnail());
    ASSERT_TRUE(frame.IsTransitioning());
    // It starts from the rectangle shown at the moment of the second toggle: smaller than full size.
    const PinTransitionFrame target = frame.TransitionTarget();
    EXPECT_FLOAT_EQ(target.width, 232);
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsTransitioning(); }));
    // The image point under the anchor is where it was: the pin is back where it started (give or take the
    // rounding of the rectangle it started from).
    const RECT back = WindowRect(frame.PopupWindow());
    EXPECT_NEAR(back.left, vx + 84, 1);
    EXPECT_NEAR(back.top, vy + 84, 1);
    EXPECT_EQ(back.right - back.left, 232);
    EXPECT_EQ(back.bottom - back.top, 132);
}

// A steady clock the test sets, in milliseconds.
class SetClock final : public Clock {
public:
    std::int64_t ms = 1'000'000;
    std::int64_t SteadyNow() const override { return ms * kSteadyUnitsPerMs; }
};

// The system timers a pin arms, by their ids.
class ArmedTimers final : public FeatureTimers::Backend {
public:
    bool arm(std::uintptr_t id, unsigned) override {
        if (std::find(armed.begin(), armed.end(), id) == armed.end())
            armed.push_back(id);
        return true;
    }
    void kill(std::uintptr_t id) override { std::erase(armed, id); }
    std::vector<std::uintptr_t> armed;
};

TEST_F(PinControllerTest, AnIdlePinRunsNoTimerAndTheOpacityLabelsOnlyWhileItShows) {
    SetClock clock;
    PinController frame(config_, FallbackTexts(), NoErrorReports(), resources_, clipboard_, saves_, tips_,
                        dispatch_.ui(), toolkit_, {}, clock);
    ASSERT_NE(frame.CreateFrameWindow(), nullptr);
    ArmedTimers timers;
    FeatureWindowTestApi::SetTimerBackend(frame.Window(), timers);
    ASSERT_TRUE(frame.ShowPhysical(100, 100, 200, 100, PatternUrl(), L""));
    EXPECT_TRUE(timers.armed.empty()) << "a shown pin that nobody touches runs " << timers.armed.size() << " timer(s)";

    frame.OnCommand(PinCommandParam(PinCommand::OpacityDown), frame.PopupWindow());
    ASSERT_TRUE(frame.OpacityLabelShown());
    ASSERT_EQ(timers.armed.size(), 1u) << "the opacity label is timed";
    const std::uintptr_t label = timers.armed.front();
    // The label's time is up: the timer's expiry hides it and the timer stops.
    clock.ms += 5000;
    SendMessageW(frame.HostWindow(), WM_TIMER, label, 0);
    EXPECT_FALSE(frame.OpacityLabelShown());
    EXPECT_TRUE(timers.armed.empty());
    FeatureWindowTestApi::RestoreTimerBackend(frame.Window());
}

TEST_F(PinControllerTest, TheThemeBroadcastRedrawsThePinInTheNewTheme) {
    auto frame = MakeFrame();
    ASSERT_TRUE(frame->ShowPhysical(100, 100, 200, 100, PatternUrl(), L""));
    const bool dark = frame->Dark();
    // The store now asks for the other theme (as the system's theme does when the pin follows it); the theme's
    // broadcast is answered at once and the pin drawn anew after it.
    ASSERT_TRUE(config_.Set("", {{"pin", {{"theme", dark ? "light" : "dark"}}}}));
    DWORD_PTR answer = 1;
    ASSERT_NE(SendMessageTimeoutW(frame->HostWindow(), WM_SETTINGCHANGE, 0,
                                  reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_BLOCK, 5000, &answer),
              0);
    EXPECT_TRUE(PumpUntil([&] { return frame->Dark() != dark; }, 5000)) << "the pin kept its theme";
}

TEST_F(PinControllerTest, APressTheSystemCallsADoubleClicksSecondTogglesHoweverLateThePinTakesIt) {
    SetClock clock;
    PinController frame(config_, FallbackTexts(), NoErrorReports(), resources_, clipboard_, saves_, tips_,
                        dispatch_.ui(), toolkit_, {}, clock);
    ASSERT_NE(frame.CreateFrameWindow(), nullptr);
    ASSERT_TRUE(frame.ShowPhysical(100, 100, 200, 100, PatternUrl(), L""));
    HWND popup = frame.PopupWindow();
    frame.OnCommand(PinCommandParam(PinCommand::Press), popup);
    // The second press is taken long after the double-click time (a loaded machine), though it was made in time.
    clock.ms += GetDoubleClickTime() + 1000;
    frame.OnCommand(PinCommandParam(PinCommand::Press) | kPinCommandDoubleClick, popup);
    ASSERT_TRUE(frame.IsThumbnail());
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsTransitioning(); }));
    // A third press starts a new sequence; a fourth taken in time by the pin's own clock completes it.
    frame.OnCommand(PinCommandParam(PinCommand::Press), popup);
    EXPECT_TRUE(frame.IsThumbnail());
    clock.ms += 100;
    frame.OnCommand(PinCommandParam(PinCommand::Press), popup);
    EXPECT_FALSE(frame.IsThumbnail());
    EXPECT_TRUE(PumpUntil([&] { return !frame.IsTransitioning(); }));
    frame.Close();
}

// WM_ENTERSIZEMOVE sent to this thread's windows: the system's move loop begins with it.
std::atomic<int> g_moveLoops{0};
LRESULT CALLBACK CountMoveLoops(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_ENTERSIZEMOVE) {
        ++g_moveLoops;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(PinControllerTest, APressTakenAfterItsButtonWasReleasedStartsNoDrag) {
    ASSERT_TRUE(pins_.Open(100, 100, 200, 100, PatternUrl(), L""));
    PinController& frame = *pins_.At(0);
    HWND popup = frame.PopupWindow();
    const RECT before = WindowRect(popup);
    ASSERT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0) << "the test needs the left button up";
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &CountMoveLoops, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    g_moveLoops = 0;
    frame.OnCommand(PinCommandParam(PinCommand::Press), popup);
    // A move loop started in spite of the released button would wait for a release: one is queued behind it.
    PostMessageW(popup, WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
    PumpMessages();
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(g_moveLoops.load(), 0) << "a move loop began without a held button";
    EXPECT_TRUE(RectIs(popup, before.left, before.top, before.right, before.bottom));
    EXPECT_FALSE(frame.IsThumbnail());
}

// Pumps messages until each pin's window has drawn a frame of what it shows now; false after 30 s.
bool PumpUntilDrawn(const std::vector<PinController*>& pins) {
    std::vector<std::shared_ptr<std::atomic<int>>> frames;
    for (PinController* pin : pins) {
        if (pin == nullptr || pin->Popup().Window() == nullptr) {
            return false;
        }
        frames.push_back(lumo::test::CountFramesFromNow(*pin->Popup().Window()));
    }
    return PumpUntil(
        [&] { return std::all_of(frames.begin(), frames.end(), [](const auto& count) { return count->load() > 0; }); },
        30000);
}

std::uint64_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof(counters));
    // Wine leaves PrivateUsage at 0; its committed private bytes are the page-file usage (as on Windows).
    return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

TEST_F(PinControllerTest, TwentyLargePinsGiveTheirMemoryBack) {
    const std::string url = MakePngDataUrl(Utils::EncodePng(OpaquePattern(800, 600), NoErrorReports()));
    // One pin first, so that what the toolkit sets up once is not counted.
    ASSERT_TRUE(pins_.Open(0, 0, 800, 600, url, L""));
    ASSERT_TRUE(PumpUntilDrawn({pins_.At(0)}));
    DestroyPinnedImages(pins_);
    PumpMessages();

    const std::uint64_t before = PrivateBytes();
    std::vector<PinController*> opened;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(pins_.Open(i * 10, i * 5, 800, 600, url, L""));
        opened.push_back(pins_.At(pins_.Count() - 1));
    }
    ASSERT_TRUE(PumpUntilDrawn(opened)) << "every pin draws its image";
    const std::uint64_t open = PrivateBytes();
    ASSERT_GT(open, before);
    DestroyPinnedImages(pins_);
    // The windows' render threads end in their own time on a busy machine: wait for the memory to come back.
    // In a fresh process nearly all of it does; after other tests have used the heap, about half.
    std::uint64_t after = PrivateBytes();
    PumpUntil(
        [&] {
            after = PrivateBytes();
            return after < before + (open - before) / 4;
        },
        5000);
    const auto mib = [](std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    std::printf(
        "[pin memory] private bytes: before %.1f MiB, 20 pins of 800 x 600 open %.1f MiB, after closing %.1f MiB\n",
        mib(before), mib(open), mib(after));
    EXPECT_LT(after, open - (open - before) / 4) << "the pins' memory comes back";
}

}  // namespace
}  // namespace quorv
