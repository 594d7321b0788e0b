#pragma once
// What code below start-up may ask of the hidden main window. Start-up installs the main window
// before creating it and removes it in the stop order; code that can run outside that time tests
// InstalledMainWindow() for null. Installed, read and called on the UI thread only.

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

// The installed main window; null while there is none.
MainWindowCommands* InstalledMainWindow();
void InstallMainWindow(MainWindowCommands* window);

}  // namespace quorv
