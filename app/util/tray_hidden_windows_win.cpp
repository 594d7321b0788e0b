#include "app/util/tray_hidden_windows_win.h"

#include "app/util/crash_safe_table.h"
#include "app/util/rescue_record.h"

namespace quorv::Utils {
namespace {

CrashSafeTable<HWND, kTrayHiddenWindowCapacity> g_trayHiddenWindows;

std::uint64_t HandleValue(HWND window) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
}

// The rescue record outlives a kill, which the table above does not.
void RecordHidden(HWND window, RescueRecordKeeper& rescue) noexcept {
    try {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        rescue.AddHiddenWindow({HandleValue(window), process});
    } catch (...) {
        // Without memory the window is still shown again by the crash filter and at exit.
    }
}

void RecordShown(HWND window, RescueRecordKeeper& rescue) noexcept {
    try {
        rescue.RemoveHiddenWindow(HandleValue(window));
    } catch (...) {
    }
}

}  // namespace

bool KeepTrayHiddenWindow(HWND window, RescueRecordKeeper& rescue) noexcept {
    if (window == nullptr) {
        return false;
    }
    if (g_trayHiddenWindows.Contains([window](HWND kept) { return kept == window; })) {
        return true;
    }
    if (!g_trayHiddenWindows.Add(window)) {
        return false;
    }
    RecordHidden(window, rescue);
    return true;
}

void ForgetTrayHiddenWindow(HWND window, RescueRecordKeeper& rescue) noexcept {
    if (window == nullptr) {
        return;
    }
    g_trayHiddenWindows.RemoveIf([window](HWND kept) { return kept == window; });
    RecordShown(window, rescue);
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
