#pragma once
// The tray menu's list of windows hidden to the tray, as the window commands use it. Start-up names the
// tray menu's list in a link while the tray window exists; while there is none, the tray commands log
// that the tray is not available and fail. UI thread.

#include <atomic>
#include <cstddef>

#include "app/context/action_context.h"

namespace quorv {

class TrayWindowList {
public:
    virtual ~TrayWindowList() = default;
    // How many windows are hidden to the tray; the last one was hidden most recently.
    virtual std::size_t HiddenCount() = 0;
    // Removes entry `index` and its tray icon; shows the window and brings it to the foreground.
    // False for an index out of range or a window that no longer exists (its entry is gone all the
    // same).
    virtual bool RestoreFromTray(std::size_t index) = 0;
    // Gives the window a tray icon of its own and hides it; leaves null, protected, owned and
    // already hidden windows alone.
    virtual void HideToTray(WindowHandle window) = 0;
};

// Names the tray menu's list for as long as the tray window exists.
class TrayWindowListLink {
public:
    // The list; null while there is none.
    TrayWindowList* Get() const { return list_.load(); }
    void Set(TrayWindowList* list) { list_.store(list); }

private:
    std::atomic<TrayWindowList*> list_{nullptr};
};

}  // namespace quorv
