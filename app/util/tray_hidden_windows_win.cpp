#include "app/util/tray_hidden_windows_win.h"

#include <array>
#include <atomic>

namespace quorv::Utils {
namespace {

std::array<std::atomic<HWND>, kTrayHiddenWindowCapacity> g_windows{};

}  // namespace

bool KeepTrayHiddenWindow(HWND window) noexcept {
    if (window == nullptr) {
        return false;
    }
    for (std::atomic<HWND>& slot : g_windows) {
        if (slot.load() == window) {
            return true;
        }
    }
    for (std::atomic<HWND>& slot : g_windows) {
        HWND empty = nullptr;
        if (slot.compare_exchange_strong(empty, window)) {
            return true;
        }
    }
    return false;
}

void ForgetTrayHiddenWindow(HWND window) noexcept {
    if (window == nullptr) {
        return;
    }
    for (std::atomic<HWND>& slot : g_windows) {
        HWND expected = window;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

void ShowTrayHiddenWindows() noexcept {
    for (std::atomic<HWND>& slot : g_windows) {
        HWND window = slot.exchange(nullptr);
        if (window != nullptr && IsWindow(window)) {
            // Posted to the window's own thread: a hung program cannot hold up the caller.
            ShowWindowAsync(window, SW_SHOW);
        }
    }
}

std::size_t TrayHiddenWindowCount() noexcept {
    std::size_t count = 0;
    for (const std::atomic<HWND>& slot : g_windows) {
        count += slot.load() != nullptr ? 1 : 0;
    }
    return count;
}

}  // namespace quorv::Utils
