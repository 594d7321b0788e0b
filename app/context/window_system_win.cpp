// Reads window, process and cursor details from the live system.
#include <windows.h>

#include "app/context/window_system.h"

namespace quorv {

namespace {

HWND AsHwnd(WindowHandle window) {
    return static_cast<HWND>(window);
}

std::wstring ReadTitle(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

std::wstring ReadClassName(HWND window) {
    wchar_t buffer[256] = {};
    if (GetClassNameW(window, buffer, 256) <= 0) {
        return {};
    }
    return std::wstring(buffer);
}

std::wstring ReadProcessPath(DWORD processId) {
    if (processId == 0) {
        return {};
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) {
        return {};
    }
    wchar_t buffer[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    std::wstring path;
    if (QueryFullProcessImageNameW(process, 0, buffer, &size)) {
        path.assign(buffer, size);
    }
    CloseHandle(process);
    return path;
}

class Win32Windows final : public WindowSystem {
public:
    bool IsWindow(WindowHandle window) override { return window != nullptr && ::IsWindow(AsHwnd(window)); }

    WindowIdentity Describe(WindowHandle window) override {
        const HWND hwnd = AsHwnd(window);
        WindowIdentity identity;
        DWORD processId = 0;
        GetWindowThreadProcessId(hwnd, &processId);
        identity.processId = processId;
        RECT rect{};
        if (GetWindowRect(hwnd, &rect)) {
            identity.rect = {rect.left, rect.top, rect.right, rect.bottom};
        }
        identity.title = ReadTitle(hwnd);
        identity.className = ReadClassName(hwnd);
        identity.processPath = ReadProcessPath(processId);
        return identity;
    }

    WindowHandle ForegroundWindow() override { return GetForegroundWindow(); }

    std::optional<ScreenPoint> CursorPosition() override {
        POINT point{};
        if (!GetCursorPos(&point)) {
            return std::nullopt;
        }
        return ScreenPoint{point.x, point.y};
    }
};

}  // namespace

WindowSystem& PlatformWindowSystem() {
    static Win32Windows system;
    return system;
}

}  // namespace quorv
