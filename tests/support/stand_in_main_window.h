#pragma once
// A main window object for tests that need one but no window: its handle is null, it is neither paused nor
// closing (until a test says so), and its commands do nothing.

#include <string>

#include "app/runtime/main_window_commands.h"

namespace quorv::test_support {

class StandInMainWindow : public MainWindowCommands {
public:
    void* WindowHandle() const override { return nullptr; }
    bool IsPaused() const override { return paused; }
    bool IsClosing() const override { return closing; }
    void ShowSettings() override {}
    void ApplySettings() override {}
    void TogglePause() override {}
    void ToggleDarkTheme() override {}
    void SetDarkTheme(bool) override {}
    void OnShowTip(const std::string&, int, const std::string&) override {}

    bool paused = false;
    bool closing = false;
};

}  // namespace quorv::test_support
