#include "overlays/shared/topmost_windows_win.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "base/module_function_win.h"
#include "overlays/shared/floating_window_rules.h"

namespace quorv {

namespace {

// The raisers by their hook and timer, for the system's callbacks (which carry no pointer of ours). All on
// the UI thread; the lock keeps a raiser of another thread (a test's) apart.
struct Registry {
    std::mutex lock;
    std::vector<std::pair<HWINEVENTHOOK, FloatingWindowRaiser*>> hooks;
    std::vector<std::pair<UINT_PTR, FloatingWindowRaiser*>> timers;
};

Registry& Raisers() {
    static Registry* registry = new Registry;  // kept for the process: callbacks may come until the end
    return *registry;
}

template <typename Key>
FloatingWindowRaiser* Find(std::vector<std::pair<Key, FloatingWindowRaiser*>>& list, Key key) {
    for (const auto& [k, raiser] : list) {
        if (k == key)
            return raiser;
    }
    return nullptr;
}

template <typename Key>
void Remove(std::vector<std::pair<Key, FloatingWindowRaiser*>>& list, Key key) {
    std::erase_if(list, [key](const auto& entry) { return entry.first == key; });
}

BOOL CALLBACK CollectFloating(HWND window, LPARAM data) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 && IsFloatingRole(GetWindowRole(window))) {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    }
    return TRUE;
}

ForegroundFacts FactsOf(HWND window) {
    ForegroundFacts facts;
    if (window == nullptr || !IsWindow(window))
        return facts;
    facts.present = true;
    DWORD process = 0;
    facts.ours = GetWindowThreadProcessId(window, &process) != 0 && process == GetCurrentProcessId();
    facts.role = facts.ours ? GetWindowRole(window) : WindowRole::None;
    facts.topmost = (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    return facts;
}

}  // namespace

bool FloatingWindowRaiser::WindowSystemRestacksOverTopmost() {
    // Wine's ntdll exports wine_get_version; Windows' does not.
    static const bool wine =
        base::ModuleFunction<const char* (*)()>(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine;
}

FloatingWindowRaiser::FloatingWindowRaiser(bool restacksOverTopmost)
    : restacksOverTopmost_(restacksOverTopmost), lastForeground_(GetForegroundWindow()) {
    Registry& registry = Raisers();
    std::lock_guard lock(registry.lock);
    hook_ = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, &OnWinEvent, 0, 0,
                            WINEVENT_OUTOFCONTEXT);
    if (hook_ == nullptr) {
        LogFormat("[Floating] the foreground hook could not be set: {}", GetLastError());
        return;
    }
    registry.hooks.emplace_back(hook_, this);
    if (!restacksOverTopmost_)
        return;
    focusHook_ =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, &OnWinEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (focusHook_ != nullptr)
        registry.hooks.emplace_back(focusHook_, this);
    else
        LogFormat("[Floating] the focus hook could not be set: {}", GetLastError());
    constexpr UINT kWatchMs = 250;
    watch_ = SetTimer(nullptr, 0, kWatchMs, &OnTimer);
    if (watch_ != 0)
        registry.timers.emplace_back(watch_, this);
    else
        LogFormat("[Floating] the foreground watch could not be set: {}", GetLastError());
}

FloatingWindowRaiser::~FloatingWindowRaiser() {
    StopTimer();
    Registry& registry = Raisers();
    if (watch_ != 0) {
        KillTimer(nullptr, watch_);
        std::lock_guard lock(registry.lock);
        Remove(registry.timers, watch_);
    }
    for (HWINEVENTHOOK hook : {hook_, focusHook_}) {
        if (hook == nullptr)
            continue;
        UnhookWinEvent(hook);
        std::lock_guard lock(registry.lock);
        Remove(registry.hooks, hook);
    }
}

void CALLBACK FloatingWindowRaiser::OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
    if (event != EVENT_SYSTEM_FOREGROUND && event != EVENT_OBJECT_FOCUS)
        return;
    FloatingWindowRaiser* raiser = nullptr;
    {
        Registry& registry = Raisers();
        std::lock_guard lock(registry.lock);
        raiser = Find(registry.hooks, hook);
    }
    if (raiser == nullptr)
        return;
    // A focus event tells of the foreground only when it moved to another window.
    HWND foreground = event == EVENT_SYSTEM_FOREGROUND ? window : GetForegroundWindow();
    if (foreground != raiser->lastForeground_)
        raiser->OnForegroundChanged(foreground);
}

void FloatingWindowRaiser::OnForegroundChanged(HWND window) {
    lastForeground_ = window;
    ++changes_;
    const FloatingRaise raise = DecideFloatingRaise(FactsOf(window), restacksOverTopmost_);
    if (raise == FloatingRaise::None) {
        // A window of ours that keeps the front (a pin's menu) ends the following of an earlier change.
        StopTimer();
        return;
    }
    Raise();
    if (raise == FloatingRaise::Follow) {
        changedAt_ = GetTickCount64();
        ArmTimer(*NextFollowRaiseMs(0));
    } else {
        StopTimer();
    }
}

void FloatingWindowRaiser::Raise() {
    ++raises_;
    RaiseFloatingWindows();
}

void CALLBACK FloatingWindowRaiser::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    FloatingWindowRaiser* raiser = nullptr;
    {
        Registry& registry = Raisers();
        std::lock_guard lock(registry.lock);
        raiser = Find(registry.timers, id);
    }
    if (raiser == nullptr)
        KillTimer(nullptr, id);
    else if (id == raiser->watch_)
        raiser->OnWatchTick();
    else
        raiser->OnFollowTick();
}

void FloatingWindowRaiser::OnWatchTick() {
    if (HWND foreground = GetForegroundWindow(); foreground != lastForeground_)
        OnForegroundChanged(foreground);
}

void FloatingWindowRaiser::OnFollowTick() {
    const std::optional<unsigned> next = NextFollowRaiseMs(GetTickCount64() - changedAt_);
    if (!next) {
        StopTimer();
        return;
    }
    Raise();
    ArmTimer(*next);
}

void FloatingWindowRaiser::ArmTimer(unsigned milliseconds) {
    // A thread timer: SetTimer with the running timer's id changes its period.
    const UINT_PTR id = SetTimer(nullptr, timer_, milliseconds, &OnTimer);
    if (id == 0) {
        LogFormat("[Floating] the raise timer could not be set: {}", GetLastError());
        StopTimer();
        return;
    }
    if (id == timer_)
        return;
    StopTimer();
    timer_ = id;
    Registry& registry = Raisers();
    std::lock_guard lock(registry.lock);
    registry.timers.emplace_back(id, this);
}

void FloatingWindowRaiser::StopTimer() {
    if (timer_ == 0)
        return;
    KillTimer(nullptr, timer_);
    Registry& registry = Raisers();
    std::lock_guard lock(registry.lock);
    Remove(registry.timers, timer_);
    timer_ = 0;
}

void RaiseFloatingWindows() {
    std::vector<HWND> windows;  // z-order, top first
    EnumWindows(&CollectFloating, reinterpret_cast<LPARAM>(&windows));
    constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // A window already first in the z-order would not move at all (and Wine would not restack what it
        // shows): out of the topmost band and back in is a real move to the top.
        SetWindowPos(*it, HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
        SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
    }
}

}  // namespace quorv
