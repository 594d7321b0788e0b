#pragma once
// What the tray icon and its menu need of the program around them, handed over by start-up: the main
// window (whose WM_CLOSE ends the program), the pause state and the settings.

namespace quorv {

class TrayMenuHost {
public:
    virtual ~TrayMenuHost() = default;
    // The main window, or null before start-up and after shutdown (the commands need it).
    virtual void* MainWindow() const = 0;
    virtual bool IsPaused() const = 0;
    // Flips the pause state; the tray icon follows through CMenuFrame::ReplaceTrayIcon.
    virtual void TogglePause() = 0;
    // Re-reads the configuration and pushes it to the live windows.
    virtual void ApplySettings() = 0;
    virtual void ShowSettings() = 0;
};

}  // namespace quorv
