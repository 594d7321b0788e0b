#include "app/util/utils_window_rescue_win.h"

#include "app/util/crash_safe_table.h"

namespace quorv::Utils {
namespace {

CrashSafeTable<BorrowedWindow, kBorrowedWindowCapacity> g_borrowedWindows;

}  // namespace

bool RememberBorrowedWindow(const BorrowedWindow& record) noexcept {
    ForgetBorrowedWindow(record.window);
    return g_borrowedWindows.Add(record);
}

void ForgetBorrowedWindow(HWND window) noexcept {
    g_borrowedWindows.RemoveIf([window](const BorrowedWindow& r) { return r.window == window; });
}

int BorrowedWindowCount() noexcept {
    return static_cast<int>(g_borrowedWindows.Count());
}

void ReturnBorrowedWindowsAtCrash() noexcept {
    constexpr UINT kFlags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
    g_borrowedWindows.ForEach([](const BorrowedWindow& r) {
        if (!IsWindow(r.window)) {
            return;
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
    });
}

}  // namespace quorv::Utils
