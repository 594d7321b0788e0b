#pragma once
// Plain top-level windows for the Windows utility tests, with a record of the SC_CLOSE commands they
// received.

#include <windows.h>

#include <string>

namespace quorv::Utils::testing {

class TestWindow {
public:
    // A popup window of the given class (registered on first use) and title; shown when visible.
    TestWindow(const std::wstring& className, const std::wstring& title, RECT bounds, bool visible = true,
               HWND parent = nullptr);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return window_; }
    int closeCommands() const { return closeCommands_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    int closeCommands_ = 0;
};

// Dispatches every message waiting for this thread's windows.
void PumpMessages();

}  // namespace quorv::Utils::testing
