#include "app/util/utils_window_win.h"

#include <shlwapi.h>

#include <cwchar>
#include <exception>
#include <map>
#include <mutex>
#include <tuple>

#include "app/util/debug_log.h"
#include "base/module_function_win.h"
#include "base/monitor_work_area_win.h"

namespace quorv::Utils {

namespace {

constexpr int kClassNameCapacity = 256;
constexpr DWORD kImagePathCapacity = 260;
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

template <typename Fn>
Fn LoadUser32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return base::ModuleFunction<Fn>(user32, name);
}

GetDpiForWindowFn GetDpiForWindowFunction() {
    static const GetDpiForWindowFn fn = LoadUser32Function<GetDpiForWindowFn>("GetDpiForWindow");
    return fn;
}

AdjustWindowRectExForDpiFn AdjustWindowRectExForDpiFunction() {
    static const AdjustWindowRectExForDpiFn fn =
        LoadUser32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    return fn;
}

GetDpiForMonitorFn GetDpiForMonitorFunction() {
    static const GetDpiForMonitorFn fn = []() -> GetDpiForMonitorFn {
        HMODULE shcore = base::LoadSystemLibrary(L"shcore.dll");  // kept loaded for the life of the process
        return base::ModuleFunction<GetDpiForMonitorFn>(shcore, "GetDpiForMonitor");
    }();
    return fn;
}

// The monitor's effective DPI; 0 when the system cannot say (no such monitor, or no per-monitor DPI).
UINT MonitorDpi(HMONITOR monitor) {
    GetDpiForMonitorFn getDpiForMonitor = GetDpiForMonitorFunction();
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (getDpiForMonitor == nullptr || monitor == nullptr ||
        FAILED(getDpiForMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)))
        return 0;
    return dpiX;
}

bool ReadClassName(HWND window, std::wstring& name) {
    wchar_t buffer[kClassNameCapacity] = {};
    int length = GetClassNameW(window, buffer, kClassNameCapacity);
    if (length <= 0) {
        return false;
    }
    name.assign(buffer, static_cast<std::size_t>(length));
    return true;
}

struct SimilarWindows {
    std::wstring className;
    std::wstring imageName;
    bool failed = false;
};

BOOL CALLBACK CloseIfSimilar(HWND window, LPARAM param) {
    auto* context = reinterpret_cast<SimilarWindows*>(param);
    try {
        if (GetParent(window) != nullptr || !IsWindowVisible(window)) {
            return TRUE;
        }
        std::wstring className;
        if (!ReadClassName(window, className) || className != context->className) {
            return TRUE;
        }
        std::wstring imageName = GetProcessImageName(window);
        if (!imageName.empty() && _wcsicmp(imageName.c_str(), context->imageName.c_str()) == 0) {
            PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return TRUE;
    } catch (...) {
        context->failed = true;
        return FALSE;
    }
}

}  // namespace

std::wstring GetProcessImageName(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == 0) {
        return {};
    }
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr) {
        return {};
    }
    wchar_t path[kImagePathCapacity] = {};
    DWORD size = kImagePathCapacity;
    BOOL read = QueryFullProcessImageNameW(process, 0, path, &size);
    CloseHandle(process);
    if (!read) {
        return {};
    }
    return PathFindFileNameW(path);
}

bool IsProtectedWindowClass(HWND window) {
    if (window == nullptr) {
        return false;
    }
    std::wstring className;
    if (!ReadClassName(window, className)) {
        return false;
    }
    for (std::wstring_view protectedClass : kProtectedWindowClasses) {
        if (_wcsicmp(className.c_str(), std::wstring(protectedClass).c_str()) == 0) {
            return true;
        }
    }
    return false;
}

namespace {

using QueryNotificationStateFn = HRESULT(WINAPI*)(int* state);

// SHQueryUserNotificationState, from shell32 in the system folder; null where it is missing.
QueryNotificationStateFn QueryNotificationStateFunction() {
    static const QueryNotificationStateFn fn = base::ModuleFunction<QueryNotificationStateFn>(
        base::LoadSystemLibrary(L"shell32.dll"), "SHQueryUserNotificationState");
    return fn;
}

UserNotificationState SessionNotificationState() {
    int state = 0;
    const QueryNotificationStateFn query = QueryNotificationStateFunction();
    if (query == nullptr || FAILED(query(&state))) {
        return UserNotificationState::Unknown;
    }
    return UserNotificationStateOf(state);
}

ScreenRect ScreenRectOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

bool IsFullscreenWindow(HWND window) {
    if (window == nullptr || !IsWindow(window) || IsProtectedWindowClass(window)) {
        return false;
    }
    RECT windowRect{};
    if (!GetWindowRect(window, &windowRect)) {
        return false;
    }
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
        return false;
    }
    HWND foreground = GetForegroundWindow();
    const bool inFront = foreground != nullptr && (foreground == window || GetAncestor(foreground, GA_ROOT) == window);
    // The session's state is asked only for the foreground window, and only when its rectangle does not decide.
    const ScreenRect windowArea = ScreenRectOf(windowRect);
    const ScreenRect monitorArea = ScreenRectOf(info.rcMonitor);
    if (IsFullscreenWindowRule(windowArea, monitorArea, false, UserNotificationState::Unknown)) {
        return true;
    }
    return inFront && IsFullscreenWindowRule(windowArea, monitorArea, true, SessionNotificationState());
}

bool IsPointerConfinedNow() {
    RECT clip{};
    if (!GetClipCursor(&clip)) {
        return false;
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const ScreenRect screen{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    return IsPointerConfined(ScreenRectOf(clip), screen);
}

void LoadFullscreenQueries() {
    QueryNotificationStateFunction();
}

void CloseSimilarWindows(HWND window) {
    if (window == nullptr || !IsWindow(window) || IsProtectedWindowClass(window)) {
        return;
    }
    SimilarWindows context;
    if (!ReadClassName(window, context.className)) {
        return;
    }
    context.imageName = GetProcessImageName(window);
    if (context.imageName.empty()) {
        return;
    }
    EnumWindows(CloseIfSimilar, reinterpret_cast<LPARAM>(&context));
    if (context.failed) {
        Log("[Window] closing similar windows failed");
    }
}

UINT GetWindowDpi(HWND window) {
    if (window != nullptr) {
        if (GetDpiForWindowFn getDpiForWindow = GetDpiForWindowFunction()) {
            UINT dpi = getDpiForWindow(window);
            if (dpi != 0) {
                return dpi;
            }
        }
        if (const UINT dpi = MonitorDpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)); dpi != 0) {
            return dpi;
        }
    }
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return 96;
    }
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window, dc);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi) {
    if (AdjustWindowRectExForDpiFn adjust = AdjustWindowRectExForDpiFunction()) {
        adjust(rect, style, FALSE, exStyle, dpi);
    } else {
        AdjustWindowRectEx(rect, style, FALSE, exStyle);
    }
}

RECT GetCursorWorkArea() {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) {
        cursor = POINT{0, 0};
    }
    RECT area{};
    if (base::UsableWorkAreaNear(cursor, &area)) {
        return area;
    }
    area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

UINT GetCursorMonitorDpi() {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) {
        cursor = POINT{0, 0};
    }
    if (const UINT dpi = MonitorDpi(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST)); dpi != 0) {
        return dpi;
    }
    return GetWindowDpi(nullptr);
}

void CenterOnCursorMonitor(HWND window) {
    if (window == nullptr || !IsWindow(window)) {
        return;
    }
    RECT windowRect{};
    if (!GetWindowRect(window, &windowRect)) {
        return;
    }
    RECT area = GetCursorWorkArea();
    ScreenPoint corner = CenterInWorkArea(windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                                          ScreenRect{area.left, area.top, area.right, area.bottom});
    SetWindowPos(window, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool BringToFront(HWND window) {
    if (window == nullptr || !IsWindow(window)) {
        return false;
    }
    if (SetForegroundWindow(window) && GetForegroundWindow() == window) {
        return true;
    }
    HWND foreground = GetForegroundWindow();
    const DWORD foregroundThread = foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    const DWORD ownThread = GetCurrentThreadId();
    const bool attached =
        foregroundThread != 0 && foregroundThread != ownThread && AttachThreadInput(ownThread, foregroundThread, TRUE);
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    SetFocus(window);
    if (attached) {
        AttachThreadInput(ownThread, foregroundThread, FALSE);
    }
    return GetForegroundWindow() == window;
}

namespace {

// The module's icon resource at that size, loaded at its first use and kept for the process: every window
// that shows it shares the one handle (the system's own sharing, LR_SHARED, may hand back the resource at
// the size it was first loaded at).
HICON ProcessIcon(int resourceId, int width, int height) {
    static std::mutex lock;
    static std::map<std::tuple<int, int, int>, HICON> icons;
    const std::lock_guard guard(lock);
    const auto key = std::make_tuple(resourceId, width, height);
    if (const auto found = icons.find(key); found != icons.end()) {
        return found->second;
    }
    auto icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, width, height, 0));
    if (icon != nullptr) {
        icons.emplace(key, icon);
    }
    return icon;
}

}  // namespace

bool SetWindowIconsFromResource(HWND window, int resourceId) {
    HICON small = ProcessIcon(resourceId, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    HICON big = ProcessIcon(resourceId, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    if (small != nullptr)
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (big != nullptr)
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    return small != nullptr || big != nullptr;
}

void AddSystemFrameStyles(HWND window) {
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, style | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void MaximizeToWorkArea(HWND window, MINMAXINFO* info) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (info == nullptr || !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT work = base::UsableWorkArea(monitor);
    // Relative to the monitor, as the system reads them.
    info->ptMaxPosition = {work.left - monitor.rcMonitor.left, work.top - monitor.rcMonitor.top};
    info->ptMaxSize = {work.right - work.left, work.bottom - work.top};
}

void ToggleMaximized(HWND window) {
    ShowWindow(window, IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
}

}  // namespace quorv::Utils
