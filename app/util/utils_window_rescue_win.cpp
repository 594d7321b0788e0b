#include "app/util/utils_window_rescue_win.h"

#include <atomic>

namespace quorv::Utils {
namespace {

// A slot is claimed by swapping its state from free to writing, filled, then published as used.
enum SlotState : int { kFree = 0, kWriting = 1, kUsed = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    BorrowedWindow record;
};

Slot g_slots[kBorrowedWindowCapacity];

}  // namespace

bool RememberBorrowedWindow(const BorrowedWindow& record) noexcept {
    ForgetBorrowedWindow(record.window);
    for (Slot& slot : g_slots) {
        int expected = kFree;
        if (slot.state.compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel)) {
            slot.record = record;
            slot.state.store(kUsed, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void ForgetBorrowedWindow(HWND window) noexcept {
    for (Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kUsed && slot.record.window == window) {
            int expected = kUsed;
            slot.state.compare_exchange_strong(expected, kFree, std::memory_order_acq_rel);
        }
    }
}

int BorrowedWindowCount() noexcept {
    int count = 0;
    for (const Slot& slot : g_slots) {
        count += slot.state.load(std::memory_order_acquire) == kUsed ? 1 : 0;
    }
    return count;
}

void ReturnBorrowedWindowsAtCrash() noexcept {
    constexpr UINT kFlags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
    for (const Slot& slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) != kUsed) {
            continue;
        }
        const BorrowedWindow& r = slot.record;
        if (!IsWindow(r.window)) {
            continue;
        }
        HWND parent = r.parent != nullptr && IsWindow(r.parent) ? r.parent : nullptr;
        SetParent(r.window, parent);
        SetWindowLongPtrW(r.window, GWL_EXSTYLE, r.exStyle);
        SetWindowLongPtrW(r.window, GWL_STYLE, r.style & ~static_cast<LONG_PTR>(WS_CHILD));
        const bool topmost = (r.exStyle & WS_EX_TOPMOST) != 0;
        SetWindowPos(r.window, topmost ? HWND_TOPMOST : nullptr, r.rect.left, r.rect.top, r.rect.right - r.rect.left,
                     r.rect.bottom - r.rect.top, topmost ? kFlags & ~SWP_NOZORDER : kFlags);
        if (r.maximized) {
            ShowWindow(r.window, SW_SHOWMAXIMIZED);
        }
    }
}

}  // namespace quorv::Utils
