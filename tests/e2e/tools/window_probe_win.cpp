// A console tool of the end-to-end scenarios: looks for a top-level window (message-only windows
// included) of a window class in the Wine desktop and prints what it found.
//   window-probe.exe CLASS
// Prints "found ROLE" (the number in the window's "Quorv.WindowRole" property, 0 when none) or
// "missing", and exits with 0 or 1.

#include <windows.h>

#include <cstdio>

int wmain(int count, wchar_t** args) {
    if (count < 2) {
        std::printf("usage: window-probe.exe CLASS\n");
        return 2;
    }
    HWND window = FindWindowExW(nullptr, nullptr, args[1], nullptr);
    if (window == nullptr) {
        window = FindWindowExW(HWND_MESSAGE, nullptr, args[1], nullptr);
    }
    if (window == nullptr) {
        std::printf("missing\n");
        std::fflush(stdout);
        return 1;
    }
    const auto role = reinterpret_cast<INT_PTR>(GetPropW(window, L"Quorv.WindowRole"));
    std::printf("found %d\n", static_cast<int>(role));
    std::fflush(stdout);
    return 0;
}
