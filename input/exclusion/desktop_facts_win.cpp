// The live desktop: window, process and monitor queries of the exclusion and gesture rules.

#include <windows.h>

#include <iterator>

#include "app/util/utils_window_win.h"
#include "base/steady_clock.h"
#include "input/exclusion/desktop_facts.h"

namespace quorv {

namespace {

HWND ToHwnd(WindowHandle window) {
    return static_cast<HWND>(window);
}

class LiveDesktop final : public DesktopFacts {
public:
    std::uint64_t TickMs() const override { return static_cast<std::uint64_t>(base::SystemSteadyClock().SteadyMs()); }
    WindowHandle ForegroundWindow() const override { return GetForegroundWindow(); }
    WindowHandle RootWindow(WindowHandle window) const override { return GetAncestor(ToHwnd(window), GA_ROOT); }
    std::uint32_t WindowProcessId(WindowHandle window) const override {
        DWORD pid = 0;
        if (GetWindowThreadProcessId(ToHwnd(window), &pid) == 0)
            return 0;
        return pid;
    }
    std::uint32_t CurrentProcessId() const override { return GetCurrentProcessId(); }
    bool IsFullscreenWindow(WindowHandle window) const override { return Utils::IsFullscreenWindow(ToHwnd(window)); }
    std::wstring ProcessImagePath(WindowHandle window) const override { return ReadProcessImagePath(window); }
    std::wstring WindowTitle(WindowHandle window) const override { return ReadWindowTitle(window); }
    std::wstring WindowClass(WindowHandle window) const override { return ReadWindowClass(window); }
};

}  // namespace

std::wstring ReadProcessImagePath(WindowHandle handle) {
    HWND window = ToHwnd(handle);
    if (window == nullptr)
        return {};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == 0)
        return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return {};
    wchar_t path[260] = {};
    DWORD size = 260;
    const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!ok)
        return {};
    return std::wstring(path, size);
}

std::wstring ReadWindowTitle(WindowHandle handle) {
    HWND window = ToHwnd(handle);
    if (window == nullptr)
        return {};
    // InternalGetWindowText reads the stored title without sending WM_GETTEXT: the hook thread must
    // never wait on another thread's message loop (ours included, which may be joining the hook).
    wchar_t title[512] = {};
    const int copied = InternalGetWindowText(window, title, static_cast<int>(std::size(title)));
    if (copied < 1)
        return {};
    return std::wstring(title, static_cast<std::size_t>(copied));
}

std::wstring ReadWindowClass(WindowHandle handle) {
    HWND window = ToHwnd(handle);
    if (window == nullptr)
        return {};
    wchar_t name[256] = {};
    const int count = GetClassNameW(window, name, 256);
    if (count == 0)
        return {};
    return std::wstring(name, static_cast<std::size_t>(count));
}

const DesktopFacts& SystemDesktopFacts() {
    static const LiveDesktop facts;
    return facts;
}

}  // namespace quorv
