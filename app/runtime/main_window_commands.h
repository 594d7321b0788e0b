#pragma once
// What code below start-up may ask of the hidden main window. Start-up owns the main window object for
// the life of the process and hands it by reference; its window exists from start-up's creation until the
// teardown (WindowHandle() is null outside that time). Called on the UI thread only.

#include <string>

namespace quorv {

class MainWindowCommands {
public:
    virtual ~MainWindowCommands() = default;

    // The window's handle (an HWND; null before it is created).
    virtual void* WindowHandle() const = 0;
    virtual bool IsPaused() const = 0;
    // WM_CLOSE has begun (set once, never cleared).
    virtual bool IsClosing() const = 0;
    virtual void ShowSettings() = 0;
    // Pushes the current configuration to the windows.
    virtual void ApplySettings() = 0;
    virtual void TogglePause() = 0;
    virtual void ToggleDarkTheme() = 0;
    virtual void SetDarkTheme(bool dark) = 0;
    virtual void OnShowTip(const std::string& text, int durationMs, const std::string& placement) = 0;
};

}  // namespace quorv
