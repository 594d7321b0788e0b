#include "capture/screenshot/window_candidates_win.h"

#include <dwmapi.h>

#include "base/monitor_work_area_win.h"
#include "capture/screenshot/window_candidates.h"
#include "input/hooks/window_role.h"

namespace quorv {

namespace {

constexpr DWORD kDwmCloaked = 14;  // DWMWA_CLOAKED

bool Cloaked(HWND window) {
    DWORD cloaked = 0;
    return SUCCEEDED(DwmGetWindowAttribute(window, kDwmCloaked, &cloaked, sizeof cloaked)) && cloaked != 0;
}

BOOL CALLBACK CollectOne(HWND window, LPARAM context) {
    auto& windows = *reinterpret_cast<std::vector<WindowRectEntry>*>(context);
    RECT rect{};
    WindowCandidateFacts facts;
    facts.visible = IsWindowVisible(window) != FALSE;
    if (!facts.visible)
        return TRUE;
    facts.minimized = IsIconic(window) != FALSE;
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    facts.clickThrough = (exStyle & WS_EX_LAYERED) != 0 && (exStyle & WS_EX_TRANSPARENT) != 0;
    wchar_t className[64]{};
    GetClassNameW(window, className, 64);
    facts.className = className;
    facts.role = WindowRoleFromNumber(reinterpret_cast<INT_PTR>(GetPropW(window, kWindowRoleProperty)));
    facts.cloaked = Cloaked(window);
    if (!WindowBoundsOnScreen(window, rect))
        return TRUE;
    facts.width = rect.right - rect.left;
    facts.height = rect.bottom - rect.top;
    if (IsWindowCandidate(facts))
        windows.push_back({window, rect.left, rect.top, facts.width, facts.height});
    return TRUE;
}

}  // namespace

bool WindowBoundsOnScreen(HWND window, RECT& rect) {
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &rect, sizeof rect)) &&
        rect.right > rect.left && rect.bottom > rect.top)
        return true;
    return GetWindowRect(window, &rect) != FALSE;
}

bool CollectTopLevelWindowRects(std::vector<WindowRectEntry>& windows) {
    windows.clear();
    return EnumWindows(&CollectOne, reinterpret_cast<LPARAM>(&windows)) != FALSE;
}

HWND FindTargetWindow(const RECT& selection, const std::vector<WindowRectEntry>& windows) {
    std::vector<ScreenRect> rects;
    rects.reserve(windows.size());
    for (const WindowRectEntry& entry : windows) {
        const bool live = entry.window != nullptr && IsWindow(entry.window);
        // A window closed since the overlay opened holds no point.
        rects.push_back(live ? ScreenRect{entry.x, entry.y, entry.x + entry.width, entry.y + entry.height}
                             : ScreenRect{});
    }
    const ScreenRect wanted{selection.left, selection.top, selection.right, selection.bottom};
    if (const std::optional<std::size_t> index = FindRectUnderCentre(rects, wanted))
        return windows[*index].window;
    const POINT centre{(selection.left + selection.right) / 2, (selection.top + selection.bottom) / 2};
    HWND window = WindowFromPoint(centre);
    if (window == nullptr)
        return nullptr;
    HWND root = GetAncestor(window, GA_ROOT);
    if (root == nullptr)
        root = window;
    const WindowRole role = WindowRoleFromNumber(reinterpret_cast<INT_PTR>(GetPropW(root, kWindowRoleProperty)));
    return IsWindow(root) && !IsOwnOverlayRole(role) ? root : nullptr;
}

bool MapRectToWindowOrigin(HWND target, const RECT& selection, RECT& mapped) {
    if (target == nullptr || !IsWindow(target))
        return false;
    POINT clientOrigin{0, 0};
    if (!ClientToScreen(target, &clientOrigin))
        return false;
    ScreenRect workArea;
    const bool maximized = IsZoomed(target) != FALSE;
    if (maximized) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (!GetMonitorInfoW(MonitorFromWindow(target, MONITOR_DEFAULTTONEAREST), &info))
            return false;
        const RECT usable = base::UsableWorkArea(info);
        workArea = {usable.left, usable.top, usable.right, usable.bottom};
    }
    const std::optional<ScreenRect> rect =
        MapRectToOrigin({selection.left, selection.top, selection.right, selection.bottom},
                        {clientOrigin.x, clientOrigin.y}, maximized, workArea);
    if (!rect)
        return false;
    mapped = {rect->left, rect->top, rect->right, rect->bottom};
    return true;
}

}  // namespace quorv
