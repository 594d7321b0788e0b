#pragma once
// Windows that exist only in a test: a window system with a table of live windows and a window
// control that records what the commands asked of it, handed to the commands a test builds.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "actions/commands/window_commands.h"
#include "app/context/window_system.h"

namespace quorv::testing {

inline WindowHandle FakeHandle(std::uintptr_t value) {
    return reinterpret_cast<WindowHandle>(value);
}

class FakeWindows final : public WindowSystem {
public:
    FakeWindows() = default;
    FakeWindows(const FakeWindows&) = delete;
    FakeWindows& operator=(const FakeWindows&) = delete;

    // Adds a live window with its process id and process path.
    void Add(WindowHandle window, std::uint32_t processId, const std::wstring& processPath = L"C:\\apps\\app.exe") {
        WindowIdentity identity;
        identity.processId = processId;
        identity.processPath = processPath;
        identity.className = L"AppWindow";
        windows[window] = identity;
    }

    bool IsWindow(WindowHandle window) override { return windows.count(window) != 0; }
    WindowIdentity Describe(WindowHandle window) override { return windows.at(window); }
    WindowHandle ForegroundWindow() override { return foreground; }
    std::optional<ScreenPoint> CursorPosition() override { return ScreenPoint{1, 2}; }

    std::map<WindowHandle, WindowIdentity> windows;
    WindowHandle foreground = nullptr;
};

class RecordingWindowControl final : public WindowControl {
public:
    RecordingWindowControl() = default;
    RecordingWindowControl(const RecordingWindowControl&) = delete;
    RecordingWindowControl& operator=(const RecordingWindowControl&) = delete;

    bool IsProtected(WindowHandle window) override { return protectedWindows.count(window) != 0; }
    bool IsMaximized(WindowHandle window) override { return maximized.count(window) != 0; }
    bool IsTopmost(WindowHandle window) override { return topmost.count(window) != 0; }
    bool IsVisible(WindowHandle window) override { return hidden.count(window) == 0; }
    bool PostMenuCommand(WindowHandle window, WindowMenuCommand command) override;
    bool SetTopmost(WindowHandle window, bool makeTopmost, bool activate) override;
    void CloseSimilar(WindowHandle window) override;
    bool PostToWindow(WindowHandle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override;
    std::uint32_t CurrentProcessId() override { return ownProcessId; }

    std::set<WindowHandle> protectedWindows;
    std::set<WindowHandle> maximized;
    std::set<WindowHandle> topmost;
    std::set<WindowHandle> hidden;
    std::vector<std::string> calls;  // readable records, e.g. "menu 0x10 maximize"
    bool systemCallsSucceed = true;
    std::uint32_t ownProcessId = 4242;
};

std::string HandleText(WindowHandle window);

}  // namespace quorv::testing
