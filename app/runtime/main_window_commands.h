#pragma once
// What code below start-up may ask of the hidden main window, and the link through which it asks.
// Start-up owns the link and hands it by reference; it names the main window from just before the
// window is created until the stop order, and code that can run outside that time tests Get() for
// null. Set, read and called on the UI thread only.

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

class MainWindowLink {
public:
    // The main window; null while there is none.
    MainWindowCommands* Get() const { return window_; }
    void Set(MainWindowCommands* window) { window_ = window; }

private:
    MainWindowCommands* window_ = nullptr;
};

}  // namespace quorv
