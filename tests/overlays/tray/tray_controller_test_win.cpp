#include "overlays/tray/tray_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/window_role_win.h"
#include "app/util/rescue_record.h"
#include "app/util/startup_log_capture.h"
#include "app/util/tray_hidden_windows_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/close_counting_window_win.h"
#include "overlays/host/feature_window_test_api_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/ui_dispatch_window_win.h"
#include "tests/support/stand_in_main_window.h"

namespace quorv {
namespace {

// One call of the notification area as the frame made it.
struct ShellCall {
    DWORD message;
    UINT id;
    HWND window;
    DWORD size;
    UINT flags;
    UINT callback;
    HICON icon;
    std::wstring tip;
};

// The recording layer in place of Shell_NotifyIconW, with the icons it holds: NIM_MODIFY succeeds only for
// one of them. failAdds makes that many NIM_ADD calls fail; failAddsTakingTheIcon that many report failure
// although the icon was taken (the shell at logon). Version requests are kept apart from the other calls.
struct RecordingShell {
    std::vector<ShellCall> calls;
    std::vector<std::pair<UINT, UINT>> versions;  // icon id, version
    std::set<UINT> icons;
    int failAdds = 0;
    int failAddsTakingTheIcon = 0;
    // Called inside NIM_DELETE with the icon's id, as the shell dispatches its pending notices then.
    std::function<void(UINT id)> duringDelete;

    TrayController::NotifyIconCall Call() {
        return [this](DWORD message, NOTIFYICONDATAW* data) -> BOOL {
            if (message == NIM_SETVERSION) {
                versions.emplace_back(data->uID, data->uVersion);
                return icons.count(data->uID) != 0;
            }
            calls.push_back({message, data->uID, data->hWnd, data->cbSize, data->uFlags, data->uCallbackMessage,
                             data->hIcon, data->szTip});
            // Icons use the versioned callback, where the shell shows the tip only with NIF_SHOWTIP.
            if (message == NIM_ADD || (message == NIM_MODIFY && (data->uFlags & NIF_TIP) != 0)) {
                EXPECT_EQ(data->uFlags & (NIF_TIP | NIF_SHOWTIP), static_cast<UINT>(NIF_TIP | NIF_SHOWTIP))
                    << "icon " << data->uID << " would show no tip";
            }
            if (message == NIM_ADD && failAdds > 0) {
                --failAdds;
                SetLastError(ERROR_TIMEOUT);
                return FALSE;
            }
            if (message == NIM_ADD) {
                icons.insert(data->uID);
                if (failAddsTakingTheIcon > 0) {
                    --failAddsTakingTheIcon;
                    SetLastError(ERROR_TIMEOUT);
                    return FALSE;
                }
            }
            if (message == NIM_DELETE) {
                icons.erase(data->uID);
                if (auto during = std::exchange(duringDelete, nullptr))
                    during(data->uID);
            }
            if (message == NIM_MODIFY && icons.count(data->uID) == 0) {
                SetLastError(ERROR_NO_TOKEN);
                return FALSE;
            }
            return TRUE;
        };
    }
    std::vector<ShellCall> Take() { return std::exchange(calls, {}); }
};

// The main window as the tray sees it: its handle, the pause state and the commands it was given.
class FakeMainWindow : public MainWindowCommands {
public:
    void* WindowHandle() const override { return main; }
    bool IsPaused() const override { return paused; }
    bool IsClosing() const override { return false; }
    void TogglePause() override {
        paused = !paused;
        calls.push_back("pause");
    }
    void ApplySettings() override { calls.push_back("apply"); }
    void ShowSettings() override { calls.push_back("settings"); }
    void ToggleDarkTheme() override { calls.push_back("theme"); }
    void SetDarkTheme(bool) override { calls.push_back("theme"); }
    void OnShowTip(const std::string&, int, const std::string&) override { calls.push_back("tip"); }

    HWND main = nullptr;
    bool paused = false;
    std::vector<std::string> calls;
};

// The 32-bit colour pixels of an icon, to tell the running and paused icons apart.
std::vector<std::uint32_t> IconPixels(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info))
        return {};
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) * bitmap.bmHeight);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = bitmap.bmWidth;
    format.bmiHeader.biHeight = -bitmap.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, bitmap.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

// 101 or 102 for our two icons, 0 for anything else.
int IconResource(HICON icon) {
    const auto pixels = IconPixels(icon);
    if (pixels.empty())
        return 0;
    for (bool paused : {false, true}) {
        HICON reference = LoadTrayIcon(paused);
        const bool same = IconPixels(reference) == pixels;
        DestroyIcon(reference);
        if (same)
            return paused ? kPausedIconResource : kRunningIconResource;
    }
    return 0;
}

class MenuFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(main.Create(nullptr), nullptr);
        host.main = main.Handle();
        frame.SetNotifyIcon(shell.Call());
        ASSERT_NE(frame.CreateTrayWindow(), nullptr);
    }
    void TearDown() override {
        frame.DestroyTrayWindow();
        for (CloseCountingWindow& w : targets)
            DestroyWindowIfValid(w);
        main.DestroyWindow();
        PumpMessages();
    }
    HWND NewTarget(const wchar_t* title = L"Target") {
        targets.emplace_back();
        HWND window = targets.back().Create(nullptr, nullptr, title);
        ::ShowWindow(window, SW_SHOWNOACTIVATE);
        return window;
    }
    void Notify(UINT id, UINT mouseMessage) {
        SendMessageW(frame.Window().Handle(), kMsgTrayCallback, id, mouseMessage);
    }
    // The setting hides the program's icon and allows it again: the next refresh adds it anew.
    void RemoveTheProgramIcon() {
        config.SetBool("general", "hide_tray_icon", true);
        frame.RefreshTrayIcon();
        config.SetBool("general", "hide_tray_icon", false);
        shell.Take();
    }

    RecordingShell shell;
    FakeMainWindow host;
    CloseCountingWindow main;
    std::deque<CloseCountingWindow> targets;
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    RescueRecordKeeper rescue;
    TrayController frame{FallbackTexts(), config, dispatch.ui(), toolkit, rescue, host};
};

// The system timers under the tray window: the ids of what they were asked to arm.
class TrayTimers final : public FeatureTimers::Backend {
public:
    bool arm(std::uintptr_t id, unsigned milliseconds) override {
        armed.push_back({id, milliseconds});
        running.insert(id);
        return true;
    }
    void kill(std::uintptr_t id) override { running.erase(id); }

    std::vector<std::pair<std::uintptr_t, unsigned>> armed;
    std::set<std::uintptr_t> running;
};

TEST_F(MenuFrameTest, CreationAddsTheRunningIcon) {
    EXPECT_EQ(GetWindowRole(frame.Window().Handle()), WindowRole::TrayMenu);
    wchar_t className[64] = {};
    GetClassNameW(frame.Window().Handle(), className, 64);
    EXPECT_STREQ(className, L"Quorv_MenuFrame");
    EXPECT_FALSE(IsWindowVisible(frame.Window().Handle()));
    const auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[0].id, kMainTrayIconId);
    EXPECT_EQ(calls[0].window, frame.Window().Handle());
    EXPECT_EQ(calls[0].size, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(calls[0].flags, static_cast<UINT>(NIF_TIP | NIF_SHOWTIP | NIF_ICON | NIF_MESSAGE));
    EXPECT_EQ(calls[0].callback, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(calls[0].tip, L"Quorv 1.0.0");
    EXPECT_EQ(IconResource(calls[0].icon), kRunningIconResource);
    EXPECT_TRUE(frame.IconAdded());
    EXPECT_NE(frame.ShellRestartMessage(), 0u);
}

TEST_F(MenuFrameTest, TheHideSettingRemovesAndRestoresTheIcon) {
    shell.Take();
    config.SetBool("general", "hide_tray_icon", true);
    frame.RefreshTrayIcon();
    frame.RefreshTrayIcon();
    auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_FALSE(frame.IconAdded());
    config.SetBool("general", "hide_tray_icon", false);
    frame.RefreshTrayIcon();
    calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(frame.IconAdded());
}

TEST_F(MenuFrameTest, AFailedAddIsRetriedAtTheNextRefresh) {
    RemoveTheProgramIcon();
    shell.failAdds = 1;
    frame.RefreshTrayIcon();
    EXPECT_FALSE(frame.IconAdded()) << "a failed NIM_ADD is no success";
    frame.RefreshTrayIcon();
    EXPECT_TRUE(frame.IconAdded());
    const auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_MODIFY)) << "the icon may be there after all";
    EXPECT_EQ(calls[2].message, static_cast<DWORD>(NIM_ADD));
}

TEST_F(MenuFrameTest, AnAddThatFailsAtLogonIsTriedAgainOnItsTimer) {
    TrayTimers timers;
    FeatureWindowTestApi::SetTimerBackend(frame.Window(), timers);
    RemoveTheProgramIcon();
    shell.failAdds = 2;
    frame.RefreshTrayIcon();
    EXPECT_FALSE(frame.IconAdded());
    EXPECT_TRUE(frame.AddRetryPending());
    ASSERT_EQ(timers.armed.size(), 1u);
    EXPECT_EQ(timers.armed[0].second, kTrayAddRetryMs);
    const std::uintptr_t retry = timers.armed[0].first;
    SendMessageW(frame.Window().Handle(), WM_TIMER, retry, 0);
    EXPECT_FALSE(frame.IconAdded());
    EXPECT_TRUE(frame.AddRetryPending()) << "still failing: the timer goes on";
    SendMessageW(frame.Window().Handle(), WM_TIMER, retry, 0);
    EXPECT_TRUE(frame.IconAdded());
    EXPECT_FALSE(frame.AddRetryPending());
    EXPECT_TRUE(timers.running.empty()) << "the system timer is killed";
    // The shell's own timer messages of another id are not ours.
    shell.Take();
    SendMessageW(frame.Window().Handle(), WM_TIMER, retry + 1, 0);
    EXPECT_TRUE(shell.Take().empty());
    FeatureWindowTestApi::RestoreTimerBackend(frame.Window());
}

TEST_F(MenuFrameTest, AnAddReportedAsFailedButTakenIsModifiedFromThenOn) {
    RemoveTheProgramIcon();
    shell.failAddsTakingTheIcon = 1;
    frame.RefreshTrayIcon();
    EXPECT_TRUE(frame.IconAdded());
    EXPECT_FALSE(frame.AddRetryPending());
    auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_MODIFY));
    // The pause swap reaches the shown icon.
    DestroyIcon(frame.ReplaceTrayIcon(LoadTrayIcon(true)));
    calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(IconResource(calls[0].icon), kPausedIconResource);
}

TEST_F(MenuFrameTest, EveryIconAsksForTheVersionedCallback) {
    HWND target = NewTarget();
    frame.HideToTray(target);
    const std::vector<std::pair<UINT, UINT>> expected{{kMainTrayIconId, NOTIFYICON_VERSION_4},
                                                      {1000u, NOTIFYICON_VERSION_4}};
    EXPECT_EQ(shell.versions, expected);
}

TEST_F(MenuFrameTest, VersionedCallbacksOfBothIcons) {
    HWND target = NewTarget();
    frame.HideToTray(target);
    const auto versioned = [this](UINT id, UINT event) {
        SendMessageW(frame.Window().Handle(), kMsgTrayCallback, MAKEWPARAM(300, 700), MAKELPARAM(event, id));
    };
    versioned(kMainTrayIconId, NIN_SELECT);
    versioned(kMainTrayIconId, WM_LBUTTONUP);
    versioned(kMainTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_EQ(host.calls, std::vector<std::string>{"settings"});
    versioned(1000, WM_CONTEXTMENU);
    EXPECT_FALSE(IsWindowVisible(target));
    versioned(1000, NIN_KEYSELECT);
    EXPECT_TRUE(IsWindowVisible(target)) << "chosen with the keyboard";
    EXPECT_EQ(frame.HiddenCount(), 0u);
}

TEST_F(MenuFrameTest, ARightClicksTwoNoticesOpenOneMenu) {
    const auto versioned = [this](UINT event) {
        SendMessageW(frame.Window().Handle(), kMsgTrayCallback, MAKEWPARAM(300, 700),
                     MAKELPARAM(event, kMainTrayIconId));
    };
    versioned(WM_CONTEXTMENU);  // from the keyboard
    if (frame.MenuPopup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit window here";
    EXPECT_EQ(host.calls, std::vector<std::string>{"apply"});
    // Whichever of a right click's notices comes first opens the menu (its settings applied first).
    for (UINT first : {static_cast<UINT>(WM_RBUTTONUP), static_cast<UINT>(WM_CONTEXTMENU)}) {
        frame.DestroyMenuPopup();
        host.calls.clear();
        versioned(first);
        versioned(WM_MOUSEMOVE);
        versioned(first == WM_RBUTTONUP ? WM_CONTEXTMENU : WM_RBUTTONUP);
        EXPECT_EQ(host.calls, std::vector<std::string>{"apply"}) << "first " << first;
    }
}

// Ending the last menu's render thread answers messages sent to the frame's thread meanwhile, and the shell
// sends a right click's second notice from its own thread: arriving in the middle of the opening, it opens
// no other menu (one would destroy the window whose render thread the opening is still ending).
TEST_F(MenuFrameTest, TheSecondNoticeWhileTheLastMenuEndsOpensNoOtherMenu) {
    const HWND frameWindow = frame.Window().Handle();
    const auto versioned = [frameWindow](UINT event) {
        SendMessageW(frameWindow, kMsgTrayCallback, MAKEWPARAM(300, 700), MAKELPARAM(event, kMainTrayIconId));
    };
    versioned(WM_CONTEXTMENU);
    lumo::Win32Window* last = frame.MenuPopup().Window();
    if (last == nullptr)
        GTEST_SKIP() << "no toolkit window here";
    const HWND lastWindow = static_cast<HWND>(frame.MenuPopup().NativeWindow());
    last->hide();  // as Escape leaves it
    // The last menu's render thread is held until the shell's thread has had its notice answered.
    HANDLE holding = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE answered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    last->postToRenderThread([holding, answered] {
        SetEvent(holding);
        WaitForSingleObject(answered, 10000);
    });
    // The last frames of the hidden menu may still be under way and send to its window, which this thread owns.
    ASSERT_TRUE(WaitAnsweringSentMessages(holding, 10000));
    host.calls.clear();
    std::thread shellThread([&versioned, answered] {
        versioned(WM_CONTEXTMENU);
        SetEvent(answered);
    });
    versioned(WM_RBUTTONUP);
    shellThread.join();
    CloseHandle(holding);
    CloseHandle(answered);
    EXPECT_EQ(host.calls, std::vector<std::string>{"apply"});
    const HWND menu = static_cast<HWND>(frame.MenuPopup().NativeWindow());
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu, lastWindow);
    EXPECT_FALSE(IsWindow(lastWindow));
    EXPECT_TRUE(IsWindowVisible(menu));
    frame.DestroyMenuPopup();
    PumpMessages();
}

TEST_F(MenuFrameTest, TheShellsNoticeDuringTheRestoreFindsTheIconGone) {
    HWND first = NewTarget(L"First");
    HWND second = NewTarget(L"Second");
    frame.HideToTray(first);
    frame.HideToTray(second);
    // The click's NIN_SELECT arrives while the restore removes the icon.
    shell.duringDelete = [this](UINT id) {
        SendMessageW(frame.Window().Handle(), kMsgTrayCallback, MAKEWPARAM(300, 700), MAKELPARAM(NIN_SELECT, id));
    };
    SendMessageW(frame.Window().Handle(), kMsgTrayCallback, MAKEWPARAM(300, 700), MAKELPARAM(WM_LBUTTONUP, 1000));
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_FALSE(IsWindowVisible(second));
    ASSERT_EQ(frame.HiddenCount(), 1u) << "the other window keeps its icon";
    EXPECT_EQ(frame.HiddenWindows()[0].window, second);
}

TEST_F(MenuFrameTest, AScaleChangeLoadsTheIconAgain) {
    shell.Take();
    host.paused = true;
    RECT suggested{0, 0, 100, 100};
    SendMessageW(frame.Window().Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    const auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(IconResource(calls[0].icon), kPausedIconResource);
}

TEST_F(MenuFrameTest, ThePauseSwapModifiesTheShownIcon) {
    shell.Take();
    HICON first = frame.MainIcon().hIcon;
    // As the pause toggle does: the paused icon, then the running one again.
    for (bool paused : {true, false}) {
        HICON previous = frame.ReplaceTrayIcon(LoadTrayIcon(paused));
        if (paused) {
            EXPECT_EQ(previous, first);
        }
        DestroyIcon(previous);
        const auto calls = shell.Take();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(IconResource(calls[0].icon), paused ? kPausedIconResource : kRunningIconResource);
    }
    // While the icon is not shown the record changes without a call.
    config.SetBool("general", "hide_tray_icon", true);
    frame.RefreshTrayIcon();
    shell.Take();
    DestroyIcon(frame.ReplaceTrayIcon(LoadTrayIcon(true)));
    EXPECT_TRUE(shell.Take().empty());
}

TEST_F(MenuFrameTest, HidingAddsOneIconPerTopLevelWindow) {
    HWND target = NewTarget(L"Notes");
    HWND child =
        CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, target, nullptr, nullptr, nullptr);
    HWND dead = NewTarget();
    DestroyWindow(dead);
    shell.Take();

    frame.HideToTray(target);
    frame.HideToTray(target);
    frame.HideToTray(child);
    frame.HideToTray(dead);
    frame.HideToTray(static_cast<HWND>(nullptr));
    const auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[0].id, 1000u);
    EXPECT_EQ(calls[0].window, frame.Window().Handle());
    EXPECT_EQ(calls[0].tip, L"Notes");
    EXPECT_EQ(calls[0].flags, static_cast<UINT>(NIF_TIP | NIF_SHOWTIP | NIF_ICON | NIF_MESSAGE));
    EXPECT_NE(calls[0].icon, nullptr);
    EXPECT_FALSE(IsWindowVisible(target));
    ASSERT_EQ(frame.HiddenCount(), 1u);
    EXPECT_EQ(frame.HiddenWindows()[0].window, target);
    EXPECT_EQ(Utils::TrayHiddenWindowCount(), 0u) << "our own windows need no crash rescue";
    EXPECT_TRUE(rescue.Current().Empty()) << "nor a rescue after a kill";
}

TEST_F(MenuFrameTest, AFailedAddLeavesTheWindowVisible) {
    HWND target = NewTarget();
    shell.failAdds = 1;
    frame.HideToTray(target);
    EXPECT_TRUE(IsWindowVisible(target));
    EXPECT_EQ(frame.HiddenCount(), 0u);
    frame.HideToTray(target);
    EXPECT_EQ(frame.HiddenWindows().at(0).iconId, 1001u) << "the failed id is used up";
}

TEST_F(MenuFrameTest, ALongTitleGivesA127CharacterTip) {
    const std::wstring title(200, L'x');
    HWND target = NewTarget(title.c_str());
    shell.Take();
    frame.HideToTray(target);
    const auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tip, std::wstring(127, L'x'));
}

TEST_F(MenuFrameTest, AClickOnTheIconRestoresItsWindow) {
    HWND first = NewTarget();
    HWND second = NewTarget();
    frame.HideToTray(first);
    frame.HideToTray(second);
    shell.Take();
    Notify(1000, WM_MOUSEMOVE);
    Notify(1000, WM_RBUTTONUP);
    EXPECT_FALSE(IsWindowVisible(first));
    Notify(1000, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_FALSE(IsWindowVisible(second));
    auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(calls[0].id, 1000u);
    // The next window gets a new id, never the freed one.
    frame.HideToTray(first);
    EXPECT_EQ(frame.HiddenWindows().back().iconId, 1002u);
    Notify(1001, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_EQ(frame.HiddenCount(), 1u);
}

TEST_F(MenuFrameTest, TheShellRestartAddsTheIconsAgain) {
    HWND live = NewTarget(L"Live");
    HWND gone = NewTarget(L"Gone");
    frame.HideToTray(live);
    frame.HideToTray(gone);
    DestroyWindow(gone);
    host.paused = true;
    shell.Take();
    SendMessageW(frame.Window().Handle(), frame.ShellRestartMessage(), 0, 0);
    auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[0].id, kMainTrayIconId);
    EXPECT_EQ(IconResource(calls[0].icon), kPausedIconResource) << "the paused icon while paused";
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[1].id, 1000u);
    EXPECT_EQ(calls[1].tip, L"Live");
    EXPECT_EQ(calls[2].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(calls[2].id, 1001u);
    ASSERT_EQ(frame.HiddenCount(), 1u);
    EXPECT_EQ(frame.HiddenWindows()[0].window, live);

    // While the setting hides the program's icon, only the hidden windows come back.
    config.SetBool("general", "hide_tray_icon", true);
    SendMessageW(frame.Window().Handle(), frame.ShellRestartMessage(), 0, 0);
    calls = shell.Take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, 1000u);
}

TEST_F(MenuFrameTest, ClosingTheFrameShowsEveryHiddenWindowNewestFirst) {
    HWND first = NewTarget();
    HWND second = NewTarget();
    frame.HideToTray(first);
    frame.HideToTray(second);
    shell.Take();
    frame.DestroyTrayWindow();
    EXPECT_TRUE(IsWindowVisible(first));
    EXPECT_TRUE(IsWindowVisible(second));
    const auto calls = shell.Take();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].id, kMainTrayIconId);
    EXPECT_EQ(calls[1].id, 1001u);
    EXPECT_EQ(calls[2].id, 1000u);
    for (const ShellCall& call : calls)
        EXPECT_EQ(call.message, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(MenuFrameTest, SessionEndShowsTheHiddenWindows) {
    HWND target = NewTarget();
    frame.HideToTray(target);
    SendMessageW(frame.Window().Handle(), WM_ENDSESSION, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(target));
    SendMessageW(frame.Window().Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(IsWindowVisible(target));
    EXPECT_EQ(frame.HiddenCount(), 0u);
}

TEST_F(MenuFrameTest, IconClicksOfTheProgram) {
    Notify(kMainTrayIconId, WM_LBUTTONUP);
    Notify(kMainTrayIconId, WM_RBUTTONDOWN);
    EXPECT_TRUE(host.calls.empty()) << "a single click and the right press do nothing";
    Notify(kMainTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_EQ(host.calls, std::vector<std::string>{"settings"});
    // Without a main window nothing opens.
    host.main = nullptr;
    host.calls.clear();
    Notify(kMainTrayIconId, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(MenuFrameTest, CommandsOfAnotherMenuAreDropped) {
    frame.OnMenuRow(1, frame.MenuToken() + 1);
    frame.OnMenuRow(4, 0);
    frame.OnMenuRow(4, frame.MenuToken());  // no menu is open
    PumpMessages();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(main.closes, 0);
}

TEST_F(MenuFrameTest, RowCommands) {
    frame.RunCommand(1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "apply"}));
    host.calls.clear();
    frame.RunCommand(0);
    EXPECT_EQ(host.calls, std::vector<std::string>{"settings"});
    host.calls.clear();
    frame.RunCommand(3);  // no web site address: logs only
    frame.RunCommand(9);
    EXPECT_TRUE(host.calls.empty());
    frame.RunCommand(4);
    PumpMessages();
    EXPECT_EQ(main.closes, 1) << "exit posts WM_CLOSE to the main window";
}

// Before the main window is created and after its teardown, the icon and the rows do nothing, and a shell
// restart brings back the running icon.
TEST_F(MenuFrameTest, WithoutTheMainWindowsWindowNothingRuns) {
    host.paused = true;
    host.main = nullptr;
    Notify(kMainTrayIconId, WM_LBUTTONDBLCLK);
    for (int row : {0, 1, 2, 4})
        frame.RunCommand(row);
    PumpMessages();
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(main.closes, 0);
    shell.Take();
    SendMessageW(frame.Window().Handle(), frame.ShellRestartMessage(), 0, 0);
    const auto calls = shell.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(IconResource(calls[0].icon), kRunningIconResource);
}

TEST_F(MenuFrameTest, TheWindowCommandsReachTheFrameThroughTheList) {
    TrayWindowListLink link;
    link.Set(&frame);
    HWND target = NewTarget();
    link.Get()->HideToTray(target);
    EXPECT_EQ(link.Get()->HiddenCount(), 1u);
    EXPECT_TRUE(link.Get()->RestoreFromTray(0));
    EXPECT_FALSE(link.Get()->RestoreFromTray(0));
    EXPECT_TRUE(IsWindowVisible(target));
}

// The menu needs a toolkit window; without one (no display or presenter) the test is skipped.
TEST_F(MenuFrameTest, TheRightButtonOpensTheMenuAtThePointer) {
    SetCursorPos(300, 200);
    Notify(kMainTrayIconId, WM_RBUTTONUP);
    EXPECT_EQ(host.calls, std::vector<std::string>{"apply"});
    lumo::Win32Window* menu = frame.MenuPopup().Window();
    if (menu == nullptr)
        GTEST_SKIP() << "no toolkit window here";
    HWND menuWindow = static_cast<HWND>(frame.MenuPopup().NativeWindow());
    EXPECT_EQ(GetWindowRole(menuWindow), WindowRole::TrayMenu);
    RECT bounds{};
    GetWindowRect(menuWindow, &bounds);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_LE(bounds.left, cursor.x);
    EXPECT_LE(bounds.top, cursor.y);
    EXPECT_GE(bounds.right - bounds.left, 238 + 48);
    // Its commands are taken (posted from its render thread); a second menu replaces it and the first
    // one's commands are dropped.
    host.calls.clear();
    const std::uint64_t first = frame.MenuToken();
    ASSERT_TRUE(frame.Window().post(&TrayController::OnMenuRow, 1, first));
    EXPECT_TRUE(PumpUntil([this] { return !host.calls.empty(); }, 5000));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"pause", "apply"}));
    frame.ShowAt({100, 100});
    host.calls.clear();
    frame.OnMenuRow(1, first);
    EXPECT_TRUE(host.calls.empty());
    frame.DestroyMenuPopup();
    PumpMessages();
}

// A menu task that fails on its render thread goes to the host's render guard: logged as the tray's, it hides
// the menu (whose window stays until the next menu replaces it) and leaves the tray window and its icon.
TEST_F(MenuFrameTest, AFailingMenuTaskHidesTheMenuAndKeepsTheTray) {
    SetCursorPos(300, 200);
    Notify(kMainTrayIconId, WM_RBUTTONUP);
    if (frame.MenuPopup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit window here";
    const HWND menu = frame.Menu().MenuHandle();
    ASSERT_TRUE(IsWindowVisible(menu));
    testing_support::StartupLogCapture log;
    ASSERT_TRUE(frame.Menu().Window().postToRender("LUMO callback", [] { throw std::runtime_error("broken"); }));
    EXPECT_TRUE(PumpUntil([menu] { return !IsWindowVisible(menu); }, 5000));
    EXPECT_TRUE(PumpUntil([&log] { return log.Contains("[MenuFrame] LUMO callback failed: broken"); }, 5000));
    PumpMessages();
    EXPECT_TRUE(IsWindow(menu));
    EXPECT_TRUE(frame.Menu().Window().IsWindow());
    EXPECT_TRUE(frame.Window().IsWindow());
    EXPECT_TRUE(frame.IconAdded());
    frame.ShowAt({100, 100});
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_TRUE(IsWindowVisible(frame.Menu().MenuHandle()));
    frame.DestroyMenuPopup();
    PumpMessages();
}

constexpr char kTrayCrashTargetVariable[] = "QUORV_TRAY_CRASH_TARGET";
constexpr UINT kCrashExitCode = 43;

// The filter the crash filter hands on to: ends the crashed child without the system's debugger.
LONG WINAPI ExitAfterCrash(EXCEPTION_POINTERS*) {
    ExitProcess(kCrashExitCode);
}

// A window of this process on a thread of its own, so that the child process can hide and show it while
// the test waits for the child.
class TargetThread {
public:
    TargetThread() {
        thread_ = std::thread([this] {
            threadId_.store(GetCurrentThreadId());
            window_.store(CreateWindowExW(0, L"STATIC", L"Crash target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                          100, nullptr, nullptr, nullptr, nullptr));
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                DispatchMessageW(&msg);
            }
        });
        while (window_.load() == nullptr)
            std::this_thread::yield();
    }
    ~TargetThread() {
        PostMessageW(window_.load(), WM_CLOSE, 0, 0);
        PostThreadMessageW(threadId_.load(), WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND Window() const { return window_.load(); }

private:
    std::atomic<HWND> window_{nullptr};
    std::atomic<DWORD> threadId_{0};
    std::thread thread_;
};

TEST(TrayCrashRescue, ACrashAfterHidingAnotherProgramsWindowShowsItAgain) {
    // The child process runs this test again from the start; it takes the parent's window from the
    // environment, hides it to the tray and crashes.
    TargetThread target;
    if (std::getenv(kTrayCrashTargetVariable) == nullptr) {
        char value[32];
        std::snprintf(value, sizeof(value), "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(target.Window())));
        _putenv_s(kTrayCrashTargetVariable, value);
    }
    EXPECT_EXIT(
        {
            HWND parentWindow =
                reinterpret_cast<HWND>(std::strtoull(std::getenv(kTrayCrashTargetVariable), nullptr, 16));
            // Error reports stay off: hiding the window alone puts the crash filter in place.
            SetUnhandledExceptionFilter(&ExitAfterCrash);
            RecordingShell shell;
            ConfigManager config;
            ToolkitApplication toolkit;  // makes the windows' lumo windows
            TestUiDispatchWindow dispatch;
            RescueRecordKeeper rescue;
            test_support::StandInMainWindow noMainWindow;
            TrayController frame(FallbackTexts(), config, dispatch.ui(), toolkit, rescue, noMainWindow);
            frame.SetNotifyIcon(shell.Call());
            if (frame.CreateTrayWindow() == nullptr)
                ExitProcess(3);
            frame.HideToTray(parentWindow);
            if (IsWindowVisible(parentWindow) || Utils::TrayHiddenWindowCount() != 1)
                ExitProcess(4);
            // The record the tray was handed keeps it too, for a kill that no filter sees.
            const std::vector<RescueWindow> recorded = rescue.Current().hiddenWindows;
            if (recorded.size() != 1 || recorded[0].handle != reinterpret_cast<std::uintptr_t>(parentWindow))
                ExitProcess(5);
            *static_cast<volatile int*>(nullptr) = 1;
        },
        ::testing::ExitedWithCode(kCrashExitCode), "");
    _putenv_s(kTrayCrashTargetVariable, "");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!IsWindowVisible(target.Window()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(IsWindowVisible(target.Window()));
}

}  // namespace
}  // namespace quorv
