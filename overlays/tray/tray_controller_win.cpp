#include "overlays/tray/tray_controller_win.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string_view>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_schema.h"
#include "app/config/sections/general_config.h"
#include "app/frames/message_filter_win.h"
#include "app/runtime/window_role_win.h"
#include "app/telemetry/crash_dump.h"
#include "app/util/debug_log.h"
#include "app/util/tray_hidden_windows_win.h"
#include "app/util/utils_window_win.h"
#include "base/module_function_win.h"

namespace quorv {
namespace {

// With NOTIFYICON_VERSION_4 the shell shows the standard tip only when NIF_SHOWTIP is set.
constexpr UINT kIconFlags = NIF_TIP | NIF_SHOWTIP | NIF_ICON | NIF_MESSAGE;
constexpr wchar_t kProgramCaption[] = L"Quorv ";
constexpr wchar_t kProgramVersion[] = L"1.0.0";
constexpr wchar_t kUntitledWindow[] = L"Window";
constexpr UINT kIconQueryTimeoutMs = 100;

std::uintptr_t HandleValue(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

// Copies at most 127 characters (and the terminator) into the record's tip.
void SetTip(NOTIFYICONDATAW& data, std::wstring_view text) {
    const std::u16string tip =
        TrayTipText(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    static_assert(sizeof(data.szTip) / sizeof(data.szTip[0]) > kTrayTipMaxChars);
    std::wmemcpy(data.szTip, reinterpret_cast<const wchar_t*>(tip.data()), tip.size());
    data.szTip[tip.size()] = L'\0';
}

bool OwnedByThisProcess(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId();
}

FeatureWindowOptions TrayHostOptions() {
    FeatureWindowOptions options{"MenuFrame", kMenuFrameClassName, false};
    options.traits = {kMenuFrameStyle, kMenuFrameExStyle};
    return options;
}

}  // namespace

MainWindowCommands* TrayController::MainWindow() const {
    return mainWindow_.WindowHandle() != nullptr ? &mainWindow_ : nullptr;
}

TrayController::TrayController(const Translator& texts, const ConfigManager& config, UiPoster& ui,
                               ToolkitApplication& toolkit, RescueRecordKeeper& rescue, MainWindowCommands& mainWindow)
    : config_(config),
      rescue_(rescue),
      mainWindow_(mainWindow),
      window_(TrayHostOptions(), *this, ui, toolkit),
      menu_(texts, config, ui, toolkit,
            [this](int row, std::uint64_t menuToken) { window_.post(&TrayController::OnMenuRow, row, menuToken); }) {
    notifyIcon_ = [](DWORD message, NOTIFYICONDATAW* data) { return Shell_NotifyIconW(message, data); };
}

TrayController::~TrayController() {
    // The icons go and the menu's render thread ends while the controller is whole.
    DestroyTrayWindow();
    menu_.Close();
    // Windows still hidden when the process ends are shown again.
    Utils::ShowTrayHiddenWindows();
}

void TrayController::SetNotifyIcon(NotifyIconCall call) {
    if (call) {
        notifyIcon_ = std::move(call);
    } else {
        notifyIcon_ = [](DWORD message, NOTIFYICONDATAW* data) { return Shell_NotifyIconW(message, data); };
    }
}

HWND TrayController::CreateTrayWindow() {
    if (window_.IsWindow()) {
        return window_.Handle();
    }
    HWND window = window_.ensureWindow();
    if (window != nullptr) {
        window_.guard("Tray action", [&] { OnCreate(window); });
    }
    return window_.IsWindow() ? window : nullptr;
}

void TrayController::DestroyTrayWindow() {
    DestroyWindowIfValid(window_);
}

bool TrayController::Notify(DWORD message, NOTIFYICONDATAW& data) {
    return notifyIcon_(message, &data) != FALSE;
}

bool TrayController::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_ENDSESSION:
            if (wParam != FALSE) {
                RestoreAllFromTray();
            }
            return true;
        case kMsgTrayCallback:
            OnCallback(wParam, lParam);
            return true;
        case WM_DPICHANGED:
        case WM_DISPLAYCHANGE:
            // The icon's size follows the scale: loaded again at the new one.
            ReloadProgramIcon();
            return true;
        default:
            if (shellRestartMessage_ != 0 && message == shellRestartMessage_) {
                window_.guard("Menu action", [&] { ReaddTrayIcons(); });
                return true;
            }
            return false;
    }
}

void TrayController::OnCallback(WPARAM wParam, LPARAM lParam) {
    TrayNotice notice = DecodeTrayCallback(wParam, lParam);
    // A right click's two notices open one menu; mouse moves may come between them.
    if (notice.event == WM_RBUTTONUP || notice.event == WM_CONTEXTMENU) {
        const HWND menu = menu_.MenuHandle();
        notice.menuOpenedByItsPair = menuNoticeEvent_ != 0 && menuNoticeEvent_ != notice.event &&
                                     (openingMenu_ || (menu != nullptr && ::IsWindowVisible(menu)));
        menuNoticeEvent_ = notice.menuOpenedByItsPair ? 0 : notice.event;
    }
    OnTrayNotify(notice);
}

void TrayController::OnCreate(HWND window) {
    SetWindowRole(window, WindowRole::TrayMenu);
    shellRestartMessage_ = RegisterWindowMessageW((std::wstring(L"Taskbar") + L"Created").c_str());
    // Explorer runs at medium integrity: an elevated copy hears of its restart only when it lets this through.
    AllowFromLowerIntegrity(window, {shellRestartMessage_});
    mainIcon_ = {};
    mainIcon_.cbSize = sizeof(NOTIFYICONDATAW);
    mainIcon_.hWnd = window;
    mainIcon_.uID = kMainTrayIconId;
    mainIcon_.uFlags = kIconFlags;
    mainIcon_.uCallbackMessage = kMsgTrayCallback;
    mainIcon_.hIcon = LoadTrayIcon(false);
    SetTip(mainIcon_, std::wstring(kProgramCaption) + kProgramVersion);
    added_ = false;
    addRetries_ = 0;
    RefreshTrayIcon();
}

void TrayController::OnWindowGone() {
    // The host has stopped the retry timer; the menu goes with the window.
    menu_.Close();
    addRetries_ = 0;
    if (added_) {
        Notify(NIM_DELETE, mainIcon_);
        added_ = false;
    }
    RestoreAllFromTray();
}

bool TrayController::ShowBalloon(std::wstring_view title, std::wstring_view text) {
    if (!added_) {
        return false;
    }
    NOTIFYICONDATAW data = mainIcon_;
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_WARNING;
    const std::size_t titleLength = std::min(title.size(), std::size(data.szInfoTitle) - 1);
    std::wmemcpy(data.szInfoTitle, title.data(), titleLength);
    data.szInfoTitle[titleLength] = L'\0';
    const std::size_t textLength = std::min(text.size(), std::size(data.szInfo) - 1);
    std::wmemcpy(data.szInfo, text.data(), textLength);
    data.szInfo[textLength] = L'\0';
    return Notify(NIM_MODIFY, data);
}

bool TrayController::TrayIconHidden() const {
    return SectionReader(*config_.GetSnapshot(), GeneralConfig::kSection)(GeneralConfig::kHideTrayIcon);
}

void TrayController::RefreshTrayIcon() {
    if (!window_.IsWindow() || mainIcon_.hWnd == nullptr) {
        Log("[MenuFrame] tray icon refresh before the tray window exists");
        return;
    }
    if (TrayIconHidden()) {
        if (added_) {
            Notify(NIM_DELETE, mainIcon_);
            added_ = false;
        }
        return;
    }
    if (added_) {
        return;
    }
    // At logon NIM_ADD can report a failure although the shell took the icon: then it is there to modify.
    if (Notify(NIM_ADD, mainIcon_) || Notify(NIM_MODIFY, mainIcon_)) {
        added_ = true;
        addRetries_ = 0;
        StopAddRetry();
        SetIconVersion(mainIcon_);
        return;
    }
    const DWORD error = GetLastError();
    if (addRetries_ < kTrayAddRetryLimit) {
        ++addRetries_;
        window_.startTimer(kAddRetryTimer, kTrayAddRetryMs, [this] { RefreshTrayIcon(); });
        LogFormat("[MenuFrame] the tray icon could not be added (error {}); trying again in {} ms", error,
                  kTrayAddRetryMs);
    } else {
        StopAddRetry();
        LogFormat("[MenuFrame] the tray icon could not be added (error {}); trying again at the next refresh", error);
    }
}

void TrayController::StopAddRetry() {
    window_.stopTimer(kAddRetryTimer);
}

void TrayController::SetIconVersion(NOTIFYICONDATAW& data) {
    data.uVersion = NOTIFYICON_VERSION_4;
    if (!Notify(NIM_SETVERSION, data)) {
        LogFormat("[MenuFrame] tray icon {} keeps the older callback (error {})", data.uID, GetLastError());
    }
}

void TrayController::ReloadProgramIcon() {
    if (!window_.IsWindow() || mainIcon_.hWnd == nullptr) {
        return;
    }
    const MainWindowCommands* mainWindow = MainWindow();
    if (HICON icon = LoadTrayIcon(mainWindow != nullptr && mainWindow->IsPaused())) {
        HICON previous = ReplaceTrayIcon(icon);
        if (previous != nullptr && previous != icon) {
            DestroyIcon(previous);
        }
    }
}

HICON TrayController::ReplaceTrayIcon(HICON icon) {
    HICON previous = mainIcon_.hIcon;
    mainIcon_.hIcon = icon;
    if (added_ && !Notify(NIM_MODIFY, mainIcon_)) {
        LogFormat("[MenuFrame] the tray icon could not be changed (error {})", GetLastError());
    }
    return previous;
}

void TrayController::OnTrayNotify(const TrayNotice& notice) {
    window_.guard("Tray action", [&] {
        const TrayAction action = DecideTrayAction(notice, notice.iconId < TrayIconIds::kFirst);
        if (action == TrayAction::OpenSettings) {
            if (MainWindowCommands* mainWindow = MainWindow()) {
                mainWindow->ShowSettings();
            }
            return;
        }
        if (action == TrayAction::OpenMenu) {
            if (MainWindowCommands* mainWindow = MainWindow()) {
                mainWindow->ApplySettings();
            }
            POINT cursor{};
            GetCursorPos(&cursor);
            ShowAt(cursor);
            return;
        }
        if (action != TrayAction::RestoreWindow) {
            return;
        }
        for (std::size_t i = 0; i < hidden_.size(); ++i) {
            if (hidden_[i].iconId == notice.iconId) {
                RestoreFromTray(i);
                return;
            }
        }
    });
}

void TrayController::ReaddTrayIcons() {
    const MainWindowCommands* mainWindow = MainWindow();
    const bool paused = mainWindow != nullptr && mainWindow->IsPaused();
    if (HICON icon = LoadTrayIcon(paused)) {
        HICON previous = mainIcon_.hIcon;
        mainIcon_.hIcon = icon;
        if (!TrayIconHidden()) {
            // The shell forgot every icon: whatever NIM_ADD answers, a later change is a modification.
            Notify(NIM_ADD, mainIcon_);
            added_ = true;
            SetIconVersion(mainIcon_);
        }
        if (previous != nullptr && previous != icon) {
            DestroyIcon(previous);
        }
    }
    for (std::size_t i = 0; i < hidden_.size();) {
        const HiddenWindow entry = hidden_[i];
        if (!::IsWindow(entry.window)) {
            RemoveTrayIcon(entry.iconId);
            Utils::ForgetTrayHiddenWindow(entry.window, rescue_);
            hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        NOTIFYICONDATAW data = WindowIconRecord(entry.iconId, entry.window);
        if (Notify(NIM_ADD, data)) {
            SetIconVersion(data);
        }
        ++i;
    }
}

NOTIFYICONDATAW TrayController::WindowIconRecord(std::uint32_t iconId, HWND window) const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(NOTIFYICONDATAW);
    data.hWnd = window_.Handle();
    data.uID = iconId;
    data.uFlags = kIconFlags;
    data.uCallbackMessage = kMsgTrayCallback;
    data.hIcon = GetWindowSmallIcon(window);
    SetTip(data, GetWindowTitle(window));
    return data;
}

void TrayController::HideToTray(HWND window) {
    if (window == nullptr || !::IsWindow(window) || Utils::IsProtectedWindowClass(window) ||
        GetParent(window) != nullptr) {
        return;
    }
    for (const HiddenWindow& entry : hidden_) {
        if (entry.window == window) {
            return;
        }
    }
    if (AddWindowTrayIcon(window)) {
        ::ShowWindow(window, SW_HIDE);
    } else {
        LogFormat("[MenuFrame] window {:#x} could not be hidden to the tray (error {})", HandleValue(window),
                  GetLastError());
    }
}

bool TrayController::AddWindowTrayIcon(HWND window) {
    if (window == nullptr || !::IsWindow(window)) {
        return false;
    }
    const std::uint32_t id = iconIds_.Take();
    NOTIFYICONDATAW data = WindowIconRecord(id, window);
    if (!Notify(NIM_ADD, data)) {
        return false;
    }
    SetIconVersion(data);
    hidden_.push_back({id, window});
    // Our own windows go with the process; another program's must come back if we do not, also after a
    // crash with error reports off.
    if (!OwnedByThisProcess(window)) {
        if (Utils::KeepTrayHiddenWindow(window, rescue_)) {
            KeepCrashRepairFilter();
        } else {
            LogFormat("[MenuFrame] window {:#x} is hidden without a crash rescue (table full)", HandleValue(window));
        }
    }
    LogFormat("[MenuFrame] window {:#x} hidden to the tray as icon {}", HandleValue(window), id);
    return true;
}

void TrayController::RemoveTrayIcon(std::uint32_t iconId) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(NOTIFYICONDATAW);
    data.hWnd = window_.Handle();
    data.uID = iconId;
    Notify(NIM_DELETE, data);
}

bool TrayController::RestoreFromTray(std::size_t index) {
    if (index >= hidden_.size()) {
        return false;
    }
    const HiddenWindow entry = hidden_[index];
    // Out of the list before the shell is called: while NIM_DELETE waits, the shell's pending notices of
    // this icon (NIN_SELECT after the click that restores it) are dispatched here and must find it gone.
    hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(index));
    RemoveTrayIcon(entry.iconId);
    Utils::ForgetTrayHiddenWindow(entry.window, rescue_);
    if (!::IsWindow(entry.window)) {
        return false;
    }
    ::ShowWindow(entry.window, SW_SHOW);
    SetForegroundWindow(entry.window);
    LogFormat("[MenuFrame] window {:#x} restored from tray icon {}", HandleValue(entry.window), entry.iconId);
    return true;
}

void TrayController::RestoreAllFromTray() {
    while (!hidden_.empty()) {
        RestoreFromTray(hidden_.size() - 1);
    }
}

HICON LoadApplicationSmallIcon() {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kRunningIconResource), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

HICON LoadTrayIcon(bool paused) {
    const auto resource = MAKEINTRESOURCEW(paused ? kPausedIconResource : kRunningIconResource);
    // LoadIconMetric (Common Controls 6) picks the image for the current scale; the metric's size otherwise.
    using LoadIconMetricFn = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, HICON*);
    static const LoadIconMetricFn loadIconMetric =
        base::ModuleFunction<LoadIconMetricFn>(base::LoadSystemLibrary(L"comctl32.dll"), "LoadIconMetric");
    HICON icon = nullptr;
    if (loadIconMetric != nullptr && SUCCEEDED(loadIconMetric(GetModuleHandleW(nullptr), resource, LIM_SMALL, &icon))) {
        return icon;
    }
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), resource, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                         GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

HICON GetWindowSmallIcon(HWND window) {
    if (window == nullptr || !::IsWindow(window)) {
        return LoadApplicationSmallIcon();
    }
    if (auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM))) {
        return icon;
    }
    for (WPARAM kind : {static_cast<WPARAM>(ICON_SMALL2), static_cast<WPARAM>(ICON_SMALL)}) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, WM_GETICON, kind, 0, SMTO_ABORTIFHUNG, kIconQueryTimeoutMs, &answer) &&
            answer != 0) {
            return reinterpret_cast<HICON>(answer);
        }
    }
    if (auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON))) {
        return icon;
    }
    return LoadApplicationSmallIcon();
}

std::wstring GetWindowTitle(HWND window) {
    if (window == nullptr || !::IsWindow(window)) {
        return kUntitledWindow;
    }
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return kUntitledWindow;
    }
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, title.data(), length + 1);
    if (copied <= 0) {
        return kUntitledWindow;
    }
    title.resize(static_cast<std::size_t>(copied));
    return title;
}

}  // namespace quorv
