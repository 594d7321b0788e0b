#pragma once
// Windows of other programs that this process has taken into windows of its own (a crop-lock moves a
// target under its host). Each is recorded with what gives it back: its parent, styles, rectangle and
// whether it was maximised, in a fixed table that needs no allocation or lock, so that a crashing
// process can still hand every one of them back to its owner. A process killed from outside cannot.

#include <windows.h>

namespace quorv::Utils {

struct BorrowedWindow {
    HWND window = nullptr;
    HWND parent = nullptr;
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    RECT rect{};
    bool maximized = false;
};

inline constexpr int kBorrowedWindowCapacity = 64;

// False when the table is full (the window is then only given back by its normal path).
bool RememberBorrowedWindow(const BorrowedWindow& record) noexcept;
void ForgetBorrowedWindow(HWND window) noexcept;
int BorrowedWindowCount() noexcept;
// Gives every recorded window back: its parent (the desktop when that is gone), its styles and its
// rectangle, shown (maximised when it was). Crash filter only; the records stay.
void ReturnBorrowedWindowsAtCrash() noexcept;

}  // namespace quorv::Utils
