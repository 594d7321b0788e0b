#pragma once
// The windows a test made, destroyed in reverse order when the test ends.

#include <windows.h>

#include <vector>

namespace quorv::test_support {

struct MadeWindows {
    MadeWindows() = default;
    MadeWindows(const MadeWindows&) = delete;
    MadeWindows& operator=(const MadeWindows&) = delete;
    ~MadeWindows() {
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            DestroyWindow(*it);
        }
    }
    HWND Add(HWND window) {
        made.push_back(window);
        return window;
    }
    std::vector<HWND> made;
};

}  // namespace quorv::test_support
