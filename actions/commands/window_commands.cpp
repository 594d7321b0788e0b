#include "actions/commands/window_commands.h"

#include <cwctype>
#include <stdexcept>
#include <vector>

#include "actions/commands/open_request.h"
#include "actions/commands/screenshot_start.h"
#include "actions/commands/window_tray.h"
#include "actions/native/native_actions.h"
#include "app/context/window_system.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace {

constexpr std::int32_t kCommandFailed = -1;

NativeHandlerResult WindowCommandStatus(bool done) {
    return {done ? 0 : kCommandFailed, std::nullopt};
}

std::vector<std::wstring> SplitAtSpaces(const std::wstring& line) {
    std::vector<std::wstring> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(L' ', start);
        words.push_back(line.substr(start, space == std::wstring::npos ? std::wstring::npos : space - start));
        if (space == std::wstring::npos) {
            return words;
        }
        start = space + 1;
    }
}

std::wstring Lowered(std::wstring word) {
    for (wchar_t& c : word) {
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    return word;
}

TrayWindowList* TrayOrLog(const TrayWindowListLink& link) {
    TrayWindowList* tray = link.Get();
    if (tray == nullptr) {
        Log("[NativeActions] no tray window list is connected");
    }
    return tray;
}

// Restores the most recently hidden live window; entries of closed windows are dropped on the way.
// True when a window came back.
bool RestoreLatest(TrayWindowList& tray) {
    for (std::size_t count = tray.HiddenCount(); count > 0;) {
        if (tray.RestoreFromTray(count - 1)) {
            return true;
        }
        const std::size_t remaining = tray.HiddenCount();
        if (remaining >= count) {
            return false;  // the entry stayed: nothing more can be done
        }
        count = remaining;
    }
    return false;
}

bool HideAndCheck(TrayWindowList& tray, WindowControl& control, WindowHandle window) {
    if (window == nullptr) {
        return false;
    }
    tray.HideToTray(window);
    return !control.IsVisible(window);
}

// The window a call names, when it is a live window that actions may touch.
WindowHandle RequestedWindow(std::uint64_t value, const DesktopSystem& desktop) {
    const auto window = reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(value));
    if (window == nullptr || !desktop.windows.IsWindow(window) || desktop.control.IsProtected(window)) {
        throw std::runtime_error("invalid_window");
    }
    return window;
}

}  // namespace

NativeHandlerResult RunWindowCommand(const std::wstring& line, ActionContext& context, const DesktopSystem& desktop) {
    NativeActions::RefreshTarget(context, desktop.windows);
    const WindowHandle target = context.window;
    const std::vector<std::wstring> words = SplitAtSpaces(line);
    const std::wstring command = Lowered(words.front());
    WindowControl& control = desktop.control;

    if (command == L"restorefromtray") {
        TrayWindowList* tray = TrayOrLog(desktop.tray);
        if (tray == nullptr) {
            return WindowCommandStatus(false);
        }
        RestoreLatest(*tray);
        return WindowCommandStatus(true);
    }
    if (command == L"toggletray") {
        TrayWindowList* tray = TrayOrLog(desktop.tray);
        if (tray == nullptr) {
            return WindowCommandStatus(false);
        }
        if (tray->HiddenCount() == 0) {
            return WindowCommandStatus(HideAndCheck(*tray, control, desktop.windows.ForegroundWindow()));
        }
        while (tray->HiddenCount() > 0) {
            const std::size_t before = tray->HiddenCount();
            tray->RestoreFromTray(before - 1);
            if (tray->HiddenCount() >= before) {
                return WindowCommandStatus(false);
            }
        }
        return WindowCommandStatus(true);
    }

    if (target == nullptr || control.IsProtected(target)) {
        return WindowCommandStatus(true);
    }
    if (command == L"maximize") {
        return WindowCommandStatus(control.PostMenuCommand(
            target, control.IsMaximized(target) ? WindowMenuCommand::Restore : WindowMenuCommand::Maximize));
    }
    if (command == L"minimize") {
        return WindowCommandStatus(control.PostMenuCommand(target, WindowMenuCommand::Minimize));
    }
    if (command == L"close") {
        return WindowCommandStatus(control.PostMenuCommand(target, WindowMenuCommand::Close));
    }
    if (command == L"closesimilar") {
        control.CloseSimilar(target);
        return WindowCommandStatus(true);
    }
    if (command == L"hidetotray") {
        TrayWindowList* tray = TrayOrLog(desktop.tray);
        return WindowCommandStatus(tray != nullptr && HideAndCheck(*tray, control, target));
    }
    if (command == L"toggletopmost") {
        return WindowCommandStatus(control.SetTopmost(target, !control.IsTopmost(target), false));
    }
    if (command == L"settopmost") {
        const bool topmost = words.size() < 2 || words[1] == L"true";
        return WindowCommandStatus(control.SetTopmost(target, topmost, true));
    }
    return WindowCommandStatus(true);
}

NativeHandlerResult CropLock(ActionContext& context, ScreenshotOverlay& overlay, WindowSystem& windows) {
    NativeActions::RefreshTarget(context, windows);
    return {StartScreenshot(overlay, CaptureMode::CropLock, std::nullopt, kCropLockCaptureName), std::nullopt};
}

NativeHandlerResult RunWindowCommandCall(const WindowCommandCall& call, ActionContext& context,
                                         ScreenshotOverlay& overlay, const DesktopSystem& desktop) {
    const WindowHandle window = RequestedWindow(call.window, desktop);
    context.FromWindow(window, desktop.windows);
    std::string line = call.command;
    if (call.value) {
        line += *call.value ? " true" : " false";
    }
    if (line == "crop_lock") {
        return CropLock(context, overlay, desktop.windows);
    }
    return RunWindowCommand(Utf8ToWide(line), context, desktop);
}

NativeHandlerResult PostWindowMessageCall(const PostMessageCall& call, ActionContext& context,
                                          const DesktopSystem& desktop) {
    const WindowHandle window = RequestedWindow(call.window, desktop);
    context.FromWindow(window, desktop.windows);
    WindowControl& control = desktop.control;
    if (call.message >= kFirstPrivateMessage && context.processId == control.CurrentProcessId()) {
        LogFormat("[NativeActions] refused to post private message {} to one of this program's windows", call.message);
        throw std::runtime_error("post_message_failed");
    }
    if (!control.PostToWindow(window, call.message, call.wParam, call.lParam)) {
        throw std::runtime_error("post_message_failed");
    }
    return {0, std::nullopt};
}

}  // namespace quorv
