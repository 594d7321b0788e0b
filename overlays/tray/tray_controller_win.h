#pragma once
// The tray: a hidden host window ("Quorv_MenuFrame", role 2, logged as "MenuFrame") that owns everything
// the program puts into the notification area, and the tray menu (TrayMenuController). Its own icon (id 1)
// opens the settings on a double click and the tray menu when the right button is released; every window
// hidden to the tray gets an icon of its own (ids from 1000) whose click brings it back. When the shell
// restarts, the icons are added again; when the window goes, every hidden window is shown again. A failure
// is logged and leaves the window. UI thread.

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/commands/window_tray.h"
#include "app/i18n/translator.h"
#include "app/runtime/main_window_commands.h"
#include "overlays/host/feature_guard.h"
#include "overlays/host/feature_window_win.h"
#include "overlays/tray/tray_layout.h"
#include "overlays/tray/tray_menu_content.h"
#include "overlays/tray/tray_menu_controller_win.h"
#include "overlays/tray/tray_notify.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class RescueRecordKeeper;

inline constexpr wchar_t kMenuFrameClassName[] = L"Quorv_MenuFrame";
// The notices of the icons: the callback message the shell sends the tray window.
inline constexpr UINT kMsgTrayCallback = WM_USER + 1;
inline constexpr UINT kMainTrayIconId = 1;
inline constexpr int kRunningIconResource = 101;
inline constexpr int kPausedIconResource = 102;
inline constexpr DWORD kMenuFrameStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
inline constexpr DWORD kMenuFrameExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOREDIRECTIONBITMAP;
// A failed add of the program's icon (the shell not ready at logon) is tried again on a timer.
inline constexpr UINT kTrayAddRetryMs = 5000;
inline constexpr int kTrayAddRetryLimit = 60;

class TrayController final : public FeatureController, public TrayWindowList {
public:
    // Shell_NotifyIconW, or a recording stand-in (tests).
    using NotifyIconCall = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;

    struct HiddenWindow {
        std::uint32_t iconId = 0;
        HWND window = nullptr;
    };

    // The main window once its window exists, else null.
    MainWindowCommands* MainWindow() const;

    // texts: the menu's rows; config: the store of the icon's "hide_tray_icon" switch and the menu's
    // theme; ui: where the menu's calls are posted; rescue: the record that every other program's window
    // hidden here is kept in while it is hidden; mainWindow: what the icon's and the menu's commands act on
    // once its window exists (its WM_CLOSE ends the program). All outlive the controller.
    TrayController(const Translator& texts, const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit,
                   RescueRecordKeeper& rescue, MainWindowCommands& mainWindow);
    ~TrayController() override;

    void SetNotifyIcon(NotifyIconCall call);
    // Creates the hidden window and adds the program's icon unless the window exists; null on failure
    // (logged).
    HWND CreateTrayWindow();
    // Destroys the window (its icons go, the hidden windows are shown again); nothing without one.
    void DestroyTrayWindow();

    // Adds or removes the program's icon after "general"/"hide_tray_icon".
    void RefreshTrayIcon();
    // Puts a new icon into the program's tray icon (updating it while shown); returns the one it replaced.
    HICON ReplaceTrayIcon(HICON icon);
    // A warning balloon over the program's tray icon (the title cut to 63 characters, the text to 255);
    // false while the icon is not shown.
    bool ShowBalloon(std::wstring_view title, std::wstring_view text);
    void OnTrayNotify(const TrayNotice& notice);
    // The program's icon loaded again at the current scale (and pause state).
    void ReloadProgramIcon();
    // A failed add waits for its timer.
    bool AddRetryPending() const { return window_.timerRunning(kAddRetryTimer); }
    void ReaddTrayIcons();

    void HideToTray(HWND window);
    void HideToTray(WindowHandle window) override { HideToTray(static_cast<HWND>(window)); }
    bool AddWindowTrayIcon(HWND window);
    void RemoveTrayIcon(std::uint32_t iconId);
    bool RestoreFromTray(std::size_t index) override;
    std::size_t HiddenCount() override { return hidden_.size(); }
    // Shows every hidden window again, newest first.
    void RestoreAllFromTray();

    // The tray menu (tray_menu_win.cpp). ShowAt throws std::runtime_error when the menu cannot be shown.
    void ShowAt(POINT point);
    void RunCommand(int index);
    void DestroyMenuPopup() { menu_.Close(); }

    // Posted calls.
    // A row (TrayMenuRow) of the menu of that token; rows of an earlier menu are dropped.
    void OnMenuRow(int row, std::uint64_t menuToken);

    std::uint64_t MenuToken() const { return menu_.Token(); }
    bool IconAdded() const { return added_; }
    UINT ShellRestartMessage() const { return shellRestartMessage_; }
    const NOTIFYICONDATAW& MainIcon() const { return mainIcon_; }
    const std::vector<HiddenWindow>& HiddenWindows() const { return hidden_; }
    TrayIconIds& IconIds() { return iconIds_; }
    LumoPopup& MenuPopup() { return menu_.Popup(); }
    TrayMenuController& Menu() { return menu_; }
    FeatureWindow<TrayController>& Window() { return window_; }

private:
    static constexpr char kAddRetryTimer[] = "add retry";

    void OnWindowGone() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnCreate(HWND window);
    void OnCallback(WPARAM wParam, LPARAM lParam);
    bool Notify(DWORD message, NOTIFYICONDATAW& data);
    // NOTIFYICON_VERSION_4: keyboard selection, WM_CONTEXTMENU and the anchor point (tray_notify.h).
    void SetIconVersion(NOTIFYICONDATAW& data);
    void StopAddRetry();
    NOTIFYICONDATAW WindowIconRecord(std::uint32_t iconId, HWND window) const;
    bool TrayIconHidden() const;

    const ConfigManager& config_;
    RescueRecordKeeper& rescue_;
    MainWindowCommands& mainWindow_;
    FeatureWindow<TrayController> window_;
    TrayMenuController menu_;
    NOTIFYICONDATAW mainIcon_{};
    bool added_ = false;
    int addRetries_ = 0;
    // The notice that opened the menu last (WM_RBUTTONUP or WM_CONTEXTMENU; 0 once its pair came).
    UINT menuNoticeEvent_ = 0;
    // While ShowAt runs. Ending the last menu's render thread answers messages sent to this thread, so
    // the shell's second notice of the same right click can arrive in the middle of it.
    bool openingMenu_ = false;
    UINT shellRestartMessage_ = 0;
    TrayIconIds iconIds_;
    std::vector<HiddenWindow> hidden_;
    NotifyIconCall notifyIcon_;
};

// The window's small icon: its class's small icon, its own (asked without waiting on a hung program), its
// class's icon, else the program's.
HICON GetWindowSmallIcon(HWND window);
// The window's title, or a fixed caption when it is gone or has none.
std::wstring GetWindowTitle(HWND window);
// The program's icon at the small-icon size (shared: never destroyed).
HICON LoadApplicationSmallIcon();
// Icon resource 101 or 102 at the small-icon size (the caller owns it); null when it cannot be loaded.
HICON LoadTrayIcon(bool paused);

}  // namespace quorv
