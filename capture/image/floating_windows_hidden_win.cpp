#include "capture/image/floating_windows_hidden_win.h"

#include <algorithm>

#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "capture/image/image_codecs_win.h"
#include "capture/image/uncovered_area.h"
#include "overlays/shared/capture_exclusion_win.h"
#include "overlays/shared/floating_window_rules.h"
#include "overlays/shared/topmost_windows_win.h"

namespace quorv {

namespace {

constexpr ULONGLONG kUncoverLimitMs = 1000;
constexpr DWORD kUncoverPollMs = 15;

struct Search {
    RECT area;
    FloatingWindowsHidden::Which which;
    WindowRole keep;
    std::vector<HWND> found;
    std::vector<HWND> captured;  // the found ones the system does not leave out of captures
};

BOOL CALLBACK CollectInTheWay(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    const WindowRole role = process == GetCurrentProcessId() ? GetWindowRole(window) : WindowRole::None;
    if (!IsFloatingRole(role) || role == search.keep)
        return TRUE;
    RECT bounds{};
    RECT overlap{};
    const bool overlaps = GetWindowRect(window, &bounds) && IntersectRect(&overlap, &bounds, &search.area);
    const bool excluded = ExcludedFromCapture(window);
    const bool keptOut = search.which == FloatingWindowsHidden::Which::NotExcludedBySystem && excluded;
    if (HideForCapture(IsWindowVisible(window) != FALSE, overlaps, keptOut)) {
        search.found.push_back(window);
        if (!excluded)
            search.captured.push_back(window);
    }
    return TRUE;
}

// Lets this thread's windows that were under the hidden ones draw themselves again (their paint messages
// only: nothing else of the program runs inside a capture).
void PaintOwnWindows() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT))
        DispatchMessageW(&message);
}

}  // namespace

FloatingWindowsHidden::FloatingWindowsHidden(const RECT& area, Which which, std::optional<PixelImage>* shownBefore,
                                             WindowRole keep)
    : area_(area) {
    Search search{area, which, keep, {}};
    EnumWindows(&CollectInTheWay, reinterpret_cast<LPARAM>(&search));
    if (search.found.empty())
        return;
    if (shownBefore != nullptr && !search.captured.empty())
        *shownBefore = Utils::CaptureScreenRect(area);
    foreground_ = GetForegroundWindow();
    constexpr UINT kFlags =
        SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER;
    for (HWND window : search.found) {
        if (!SetWindowPos(window, nullptr, 0, 0, 0, 0, kFlags))
            continue;
        hidden_.push_back(window);
        if (std::find(search.captured.begin(), search.captured.end(), window) != search.captured.end())
            captured_.push_back(window);
    }
    LogFormat("[Capture] {} floating window(s) hidden for the capture", hidden_.size());
}

FloatingWindowsHidden::~FloatingWindowsHidden() {
    Restore();
}

bool FloatingWindowsHidden::WaitUntilUncovered(const std::optional<PixelImage>& shown) const {
    // Windows the system left out of captures were never in them: nothing of theirs is waited for.
    if (captured_.empty() || !shown)
        return true;
    std::vector<ScreenRect> rects;
    for (HWND window : captured_) {
        RECT bounds{};
        RECT overlap{};
        if (GetWindowRect(window, &bounds) && IntersectRect(&overlap, &bounds, &area_))
            rects.push_back({overlap.left - area_.left, overlap.top - area_.top, overlap.right - area_.left,
                             overlap.bottom - area_.top});
    }
    const ULONGLONG start = GetTickCount64();
    std::optional<PixelImage> last;
    while (GetTickCount64() - start < kUncoverLimitMs) {
        PaintOwnWindows();
        std::optional<PixelImage> now = Utils::CaptureScreenRect(area_);
        if (now && last && AreaUncovered(*shown, *last, *now, rects))
            return true;
        last = std::move(now);
        Sleep(kUncoverPollMs);
    }
    Log("[Capture] the area under the hidden floating windows did not settle within a second");
    return false;
}

void FloatingWindowsHidden::Restore() {
    if (hidden_.empty())
        return;
    constexpr UINT kFlags =
        SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER;
    // Bottom first, so the last one shown is the top one as before.
    for (auto it = hidden_.rbegin(); it != hidden_.rend(); ++it) {
        if (IsWindow(*it))
            SetWindowPos(*it, nullptr, 0, 0, 0, 0, kFlags);
    }
    RaiseFloatingWindows();
    if (foreground_ != nullptr && std::find(hidden_.begin(), hidden_.end(), foreground_) != hidden_.end() &&
        IsWindow(foreground_) && GetForegroundWindow() != foreground_)
        SetForegroundWindow(foreground_);
    hidden_.clear();
    captured_.clear();
}

std::optional<PixelImage> CaptureScreenWithoutFloatingWindows(const RECT& area) {
    std::optional<PixelImage> shown;
    FloatingWindowsHidden hidden(area, FloatingWindowsHidden::Which::NotExcludedBySystem, &shown);
    hidden.WaitUntilUncovered(shown);
    return Utils::CaptureScreenRect(area);
}

}  // namespace quorv
