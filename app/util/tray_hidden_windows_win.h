#pragma once
// Windows of other programs that the tray holds hidden, kept in a crash-safe table so that they can be shown
// again when this process ends without restoring them: from the crash filter (no allocation, no lock, no
// waiting on the other program), at session end and at exit. The table is the process's own because the
// crash filter, which the system calls with no pointer of ours, reads it. Each window kept or forgotten
// is also reported to the rescue record the tray was handed, which outlives a kill.

#include <windows.h>

#include <cstddef>

namespace quorv {
class RescueRecordKeeper;
}

namespace quorv::Utils {

inline constexpr std::size_t kTrayHiddenWindowCapacity = 256;

// Remembers a hidden window (and records it in `rescue`); false when the table is full (the window is then
// not rescued).
bool KeepTrayHiddenWindow(HWND window, RescueRecordKeeper& rescue) noexcept;
// The window was shown again or is gone (and leaves `rescue`).
void ForgetTrayHiddenWindow(HWND window, RescueRecordKeeper& rescue) noexcept;
// Asks every remembered window that still exists to show itself (without waiting) and empties the table.
void ShowTrayHiddenWindows() noexcept;
std::size_t TrayHiddenWindowCount() noexcept;

}  // namespace quorv::Utils
