#include "app/util/tray_hidden_windows_win.h"

#include "app/util/crash_safe_table.h"

namespace quorv::Utils {
namespace {

CrashSafeTable<HWND, kTrayHiddenWindowCapacity> g_trayHiddenWindows;

}  // namespace

bool KeepTrayHiddenWindow(HWND window) noexcept {
    if (window == nullptr) {
        return false;
    }
    if (g_trayHiddenWindows.Contains([window](HWND kept) { return kept == window; })) {
        return true;
    }
    return g_trayHiddenWindows.Add(window);
}

void ForgetTrayHiddenWindow(HWND window) noexcept {
    if (window == nullptr) {
        return;
    }
    g_trayHiddenWindows.RemoveIf([window](HWND kept) { return kept == window; });
}

void ShowTrayHiddenWindows() noexcept {
    g_trayHiddenWindows.TakeEach([](HWND window) {
        if (IsWindow(window)) {
            // Posted to the window's own thread: a hung program cannot hold up the caller.
            ShowWindowAsync(window, SW_SHOW);
        }
    });
}

std::size_t TrayHiddenWindowCount() noexcept {
    return g_trayHiddenWindows.Count();
}

}  // namespace quorv::Utils
