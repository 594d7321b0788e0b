#include "input/hooks/window_probes_win.h"

#include <oleacc.h>
#include <wrl/client.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runtime/window_role_win.h"
#include "app/runtime/workers.h"
#include "app/util/rescue_record_win.h"
#include "app/util/utils_input.h"
#include "app/util/utils_window_win.h"
#include "base/module_function_win.h"
#include "base/monitor_work_area_win.h"
#include "base/steady_clock.h"
#include "base/thread_state.h"
#include "input/exclusion/exclusion_rules.h"
#include "input/hooks/probe_decisions.h"

namespace quorv {
namespace {

constexpr DWORD kFrameBoundsAttribute = 9;  // DWMWA_EXTENDED_FRAME_BOUNDS
constexpr long kRoleListItem = 34;          // ROLE_SYSTEM_LISTITEM

std::atomic<HWND> g_trackedForeground{nullptr};
std::atomic<bool> g_foregroundWatched{false};

void CALLBACK OnForegroundEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
    if (event == EVENT_SYSTEM_FOREGROUND)
        g_trackedForeground.store(window);
}

// What the hook thread knows of the window under the pointer (as of the last button event) and the
// elevation answer for it and the foreground window.
struct PointerContextState {
    ElevatedContextCache cache;
    HWND root = nullptr;
    HWND topLevel = nullptr;
    bool looked = false;
    bool topLevelKnown = false;
};

std::optional<std::wstring> ClassNameOf(HWND window) {
    wchar_t name[257] = {};
    const int length = GetClassNameW(window, name, 257);
    if (length <= 0) {
        return std::nullopt;
    }
    return std::wstring(name, static_cast<std::size_t>(length));
}

HWND RootOf(HWND window) {
    return window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
}

struct TopLevelSearch {
    POINT point{};
    HWND hitRoot = nullptr;
    HWND found = nullptr;
};

BOOL CALLBACK FindTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<TopLevelSearch*>(context);
    if (!IsWindowVisible(window) || IsIconic(window)) {
        return TRUE;
    }
    RECT rect{};
    if (!GetWindowRect(window, &rect) || !PtInRect(&rect, search->point)) {
        return TRUE;
    }
    if (search->hitRoot == nullptr || search->hitRoot == window || GetWindow(window, GW_OWNER) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

std::uint32_t ReadLevelOfProcess(std::uint32_t pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return 0;
    }
    const std::uint32_t level = GetProcessIntegrityLevel(process);
    CloseHandle(process);
    return level;
}

struct ThreadIntegrityState {
    IntegrityCache cache{&ReadLevelOfProcess};
};

IntegrityCache& ThreadIntegrityCache() {
    return base::ThreadState<ThreadIntegrityState>().cache;
}

using DwmGetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);
DwmGetWindowAttributeFn DwmAttributeReader() {
    static const DwmGetWindowAttributeFn reader = [] {
        HMODULE dwm = base::LoadSystemLibrary(L"dwmapi.dll");
        return base::ModuleFunction<DwmGetWindowAttributeFn>(dwm, "DwmGetWindowAttribute");
    }();
    return reader;
}

using AccessibleObjectFromPointFn = HRESULT(WINAPI*)(POINT, IAccessible**, VARIANT*);
AccessibleObjectFromPointFn AccessibleAtPoint() {
    static const AccessibleObjectFromPointFn query = [] {
        HMODULE oleacc = base::LoadSystemLibrary(L"oleacc.dll");
        return base::ModuleFunction<AccessibleObjectFromPointFn>(oleacc, "AccessibleObjectFromPoint");
    }();
    return query;
}

INPUT KeyInput(WORD vk, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    input.ki.dwExtraInfo = InjectedInputTag;
    return input;
}

INPUT MouseInput(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.dwExtraInfo = InjectedInputTag;
    return input;
}

}  // namespace

HWND TopLevelWindowAt(POINT point) {
    TopLevelSearch search;
    search.point = point;
    search.hitRoot = RootOf(WindowFromPoint(point));
    EnumWindows(&FindTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr ? search.found : search.hitRoot;
}

HWND MovableWindowAt(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    HWND root = RootOf(window);
    if (root == nullptr || !IsWindow(root) || !IsWindowVisible(root) || IsIconic(root) ||
        Utils::IsProtectedWindowClass(root)) {
        return nullptr;
    }
    if (!RoleAllowsAltDrag(GetWindowRole(root))) {
        return nullptr;
    }
    const LONG_PTR style = GetWindowLongPtrW(root, GWL_STYLE);
    if ((style & (WS_CHILD | WS_DISABLED | WS_MAXIMIZE)) != 0) {
        return nullptr;
    }
    return root;
}

bool HasShellViewChild(HWND window) {
    return window != nullptr && FindWindowExW(window, nullptr, kShellViewClass, nullptr) != nullptr;
}

DesktopHit DesktopHitAt(POINT point) {
    HWND window = WindowFromPoint(point);
    if (window == nullptr) {
        return DesktopHit::None;
    }
    HWND listView = nullptr;
    bool found = false;
    for (HWND current = window; current != nullptr; current = GetParent(current)) {
        std::optional<std::wstring> name = ClassNameOf(current);
        if (!name) {
            continue;
        }
        switch (ClassifyDesktopClass(*name)) {
            case DesktopClass::ListView:
                listView = current;
                break;
            case DesktopClass::Host:
                found = true;
                break;
            case DesktopClass::AlternativeHost:
                found = found || HasShellViewChild(current);
                break;
            case DesktopClass::RulesOut:
                return DesktopHit::None;
            case DesktopClass::Other:
                break;
        }
    }
    if (!found) {
        return DesktopHit::None;
    }
    return listView != nullptr && IsWindow(listView) ? DesktopHit::ListView : DesktopHit::Empty;
}

bool IsEmptyDesktopAt(POINT point) {
    switch (DesktopHitAt(point)) {
        case DesktopHit::Empty:
            return true;
        case DesktopHit::ListView:
            return !IsListItemAt(point);
        case DesktopHit::None:
            break;
    }
    return false;
}

bool IsListItemAt(POINT point) {
    AccessibleObjectFromPointFn query = AccessibleAtPoint();
    if (query == nullptr) {
        return false;
    }
    Microsoft::WRL::ComPtr<IAccessible> accessible;
    VARIANT child;
    VariantInit(&child);
    if (FAILED(query(point, accessible.GetAddressOf(), &child)) || accessible == nullptr) {
        VariantClear(&child);
        return false;
    }
    VARIANT role;
    VariantInit(&role);
    bool listItem = false;
    if (SUCCEEDED(accessible->get_accRole(child, &role))) {
        listItem = role.vt == VT_I4 && role.lVal == kRoleListItem;
    }
    VariantClear(&role);
    VariantClear(&child);
    return listItem;
}

bool IsTaskbarWindow(HWND window) {
    if (window == nullptr) {
        return false;
    }
    std::optional<std::wstring> name = ClassNameOf(window);
    return name && IsTaskbarClass(*name);
}

bool IsEmptyTaskbarAt(POINT point) {
    HWND root = RootOf(WindowFromPoint(point));
    if (root == nullptr || !IsTaskbarWindow(root)) {
        return false;
    }
    POINT client = point;
    if (!ScreenToClient(root, &client)) {
        return false;
    }
    HWND child = ChildWindowFromPointEx(root, client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
    if (child == nullptr || child == root) {
        child = RealChildWindowFromPoint(root, client);
        if (child == nullptr) {
            return true;
        }
    }
    if (child == root) {
        return true;
    }
    std::optional<std::wstring> name = ClassNameOf(child);
    return IsEmptyTaskbarChildClass(name ? std::optional<std::wstring_view>(*name) : std::nullopt);
}

std::uint32_t GetProcessIntegrityLevel(HANDLE process) {
    HANDLE token = nullptr;
    if (process == nullptr || !OpenProcessToken(process, TOKEN_QUERY, &token)) {
        return 0;
    }
    std::uint32_t level = 0;
    DWORD size = 0;
    GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size >= sizeof(TOKEN_MANDATORY_LABEL)) {
        std::vector<unsigned char> buffer(size);
        auto* label = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data());
        if (GetTokenInformation(token, TokenIntegrityLevel, label, size, &size) && label->Label.Sid != nullptr &&
            IsValidSid(label->Label.Sid)) {
            const UCHAR count = *GetSidSubAuthorityCount(label->Label.Sid);
            if (count > 0) {
                level = *GetSidSubAuthority(label->Label.Sid, count - 1u);
            }
        }
    }
    CloseHandle(token);
    return level;
}

std::uint32_t GetOwnIntegrityLevel() {
    static const std::uint32_t own = GetProcessIntegrityLevel(GetCurrentProcess());
    return own;
}

bool IsElevatedAboveUs(HWND window, const PostJob& readLevels) {
    const std::uint32_t own = GetOwnIntegrityLevel();
    if (window == nullptr) {
        return false;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == 0 || pid == GetCurrentProcessId()) {
        return false;
    }
    const auto now = static_cast<std::uint64_t>(base::SystemSteadyClock().SteadyMs());
    return IsLevelAbove(own, ThreadIntegrityCache().Level(pid, now, readLevels));
}

bool IsElevatedInputContext(POINT point, bool lookUp, const PostJob& readLevels) {
    PointerContextState& state = base::ThreadState<PointerContextState>();
    HWND foreground = lookUp ? RefreshForeground() : TrackedForeground();
    if (lookUp || !state.looked) {
        state.root = RootOf(WindowFromPoint(point));
        state.looked = true;
        state.topLevelKnown = false;
    }
    const auto now = static_cast<std::uint64_t>(base::SystemSteadyClock().SteadyMs());
    return state.cache.Get(
        state.root, foreground, now,
        [&] {
            if (!state.topLevelKnown) {
                state.topLevel = TopLevelWindowAt(point);
                state.topLevelKnown = true;
            }
            return IsElevatedAboveUs(state.topLevel, readLevels) || IsElevatedAboveUs(foreground, readLevels);
        },
        !lookUp);
}

HWINEVENTHOOK WatchForeground() {
    g_trackedForeground.store(GetForegroundWindow());
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, &OnForegroundEvent,
                                         0, 0, WINEVENT_OUTOFCONTEXT);
    g_foregroundWatched.store(hook != nullptr);
    return hook;
}

void StopWatchingForeground(HWINEVENTHOOK hook) {
    g_foregroundWatched.store(false);
    if (hook != nullptr)
        UnhookWinEvent(hook);
}

HWND TrackedForeground() {
    return g_foregroundWatched.load() ? g_trackedForeground.load() : RefreshForeground();
}

HWND RefreshForeground() {
    HWND foreground = GetForegroundWindow();
    g_trackedForeground.store(foreground);
    return foreground;
}

bool IsTrackedForegroundExcluded(bool refresh, const std::shared_ptr<const nlohmann::json>& config) {
    WindowHandle foreground = refresh ? RefreshForeground() : TrackedForeground();
    return base::ThreadState<ExclusionCache>().IsExcluded(
        foreground, foreground, config,
        refresh ? ExclusionCache::Reuse::WhileFresh : ExclusionCache::Reuse::UntilChange);
}

POINT SnapToWorkArea(HWND window, const RECT& startRect, int x, int y) {
    const int width = startRect.right - startRect.left;
    const int height = startRect.bottom - startRect.top;
    FrameMargins margins;
    RECT rect{};
    RECT frame{};
    DwmGetWindowAttributeFn readAttribute = DwmAttributeReader();
    if (window != nullptr && IsWindow(window) && readAttribute != nullptr && GetWindowRect(window, &rect) &&
        SUCCEEDED(readAttribute(window, kFrameBoundsAttribute, &frame, sizeof(frame)))) {
        margins = {frame.left - rect.left, frame.top - rect.top, frame.right - rect.right, frame.bottom - rect.bottom};
    }
    const int frameLeft = x + margins.left;
    const int frameRight = x + width + margins.right;
    const int frameTop = y + margins.top;
    const int frameBottom = y + height + margins.bottom;
    const POINT centre{frameLeft + (frameRight - frameLeft) / 2, frameTop + (frameBottom - frameTop) / 2};
    RECT work{};
    if (!base::UsableWorkAreaNear(centre, &work))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const ScreenPoint snapped =
        SnapPosition(margins, width, height, x, y, ScreenRect{work.left, work.top, work.right, work.bottom});
    return POINT{snapped.x, snapped.y};
}

void SendAltUp() {
    INPUT input = KeyInput(VK_MENU, KEYEVENTF_KEYUP);
    SendInput(1, &input, sizeof(INPUT));
}

void ReplayAltClick(UINT button) {
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    const bool right = ReplayButton(button == WM_RBUTTONDOWN, swapped) == PhysicalButton::Right;
    INPUT inputs[4] = {
        KeyInput(VK_MENU, 0),
        MouseInput(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
        MouseInput(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP),
        KeyInput(VK_MENU, KEYEVENTF_KEYUP),
    };
    SendInput(4, inputs, sizeof(INPUT));
}

}  // namespace quorv
