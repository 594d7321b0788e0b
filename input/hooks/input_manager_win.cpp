#include "input/hooks/input_manager_win.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include <asio/dispatch.hpp>
#include <asio/post.hpp>

#include "app/config/config_manager.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_win.h"
#include "base/thread_names.h"
#include "base/thread_state.h"
#include "input/hooks/alt_shortcut_system_win.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/hook_thread_tuning_win.h"
#include "input/hooks/move_throttle.h"
#include "input/hooks/window_probes_win.h"

namespace quorv {
namespace {

// Everything a wait wakes for, pointer and touch input included.
constexpr DWORD kWakeMask = QS_ALLINPUT | QS_POINTER | QS_TOUCH;

// The hook procedures' way back to their manager (HookProcedureOwner).
std::atomic<InputManager*> hookProcedureOwner{nullptr};

}  // namespace

InputManager::InputManager(Deps deps)
    : selectionPending_(deps.selectionPending),
      moves_(deps.moves),
      config_(deps.config),
      texts_(deps.texts),
      ui_(deps.ui),
      links_(deps.links),
      postToBackgroundPool_(std::move(deps.postToBackgroundPool)),
      clock_(deps.clock),
      dragCursor_(deps.rescue),
      altShortcuts_(MakeHookAltShortcutSystem(*this, dragCursor_)),
      edgeTriggerSystem_(MakeProgramEdgeTriggerSystem(deps.config, deps.actionTexts, deps.ui)),
      edgeTriggers_(*edgeTriggerSystem_) {}

InputManager::~InputManager() {
    ReleaseWorkGuard();
    InputManager* self = this;
    hookProcedureOwner.compare_exchange_strong(self, nullptr);
}

InputManager* InputManager::HookProcedureOwner() {
    return hookProcedureOwner.load();
}

void InputManager::ReleaseWorkGuard() {
    if (workGuard_) {
        workGuard_->reset();
        workGuard_.reset();
    }
}

std::shared_ptr<const nlohmann::json> InputManager::ConfigSnapshot() const {
    return config_.GetSnapshot();
}

const HookSettings& InputManager::Settings() const {
    return hookSettings_.Current(config_);
}

void InputManager::Start(HWND target, const HookActionLinks* actionLinks) {
    targetWindow_.store(target);
    actionLinks_.store(actionLinks);
    hookProcedureOwner.store(this);
    if (hookThread_.joinable()) {
        return;
    }
    ioContext_.restart();
    ReleaseWorkGuard();
    workGuard_.emplace(asio::make_work_guard(ioContext_));

    startEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Auto-reset: set by whoever queues work for the hook thread, so the thread sleeps while idle.
    wakeEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (startEvent_ == nullptr || wakeEvent_ == nullptr) {
        LogFormat("[InputManager] cannot create the thread's events: error {}", GetLastError());
        CloseEvents();
        ReleaseWorkGuard();
        ioContext_.stop();
        return;
    }
    try {
        hookThread_ = std::thread([this] {
            try {
                HookThreadMain();
            } catch (const std::exception& e) {
                LogFormat("[InputManager] hook thread failed: {}", e.what());
            } catch (...) {
                Log("[InputManager] hook thread failed with an unknown exception");
            }
            SetEvent(startEvent_);
        });
    } catch (const std::exception& e) {
        LogFormat("[InputManager] cannot start the hook thread: {}", e.what());
        ReleaseWorkGuard();
        ioContext_.stop();
        CloseEvents();
    } catch (...) {
        Log("[InputManager] cannot start the hook thread: unknown exception");
        ReleaseWorkGuard();
        ioContext_.stop();
        CloseEvents();
    }
}

void InputManager::CloseEvents() {
    if (startEvent_ != nullptr) {
        CloseHandle(startEvent_);
        startEvent_ = nullptr;
    }
    if (wakeEvent_ != nullptr) {
        CloseHandle(wakeEvent_);
        wakeEvent_ = nullptr;
    }
}

void InputManager::Wake() {
    tasksWaiting_.store(true);
    if (wakeEvent_ != nullptr) {
        SetEvent(wakeEvent_);
    }
}

void InputManager::HookThreadMain() {
    base::NameCurrentThread("hook");
    MSG msg{};
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    stopRequested_ = false;
    tasksWaiting_.store(true);  // whatever was queued before the thread ran
    SetEvent(startEvent_);

    TuneHookThread(SystemHookThreadTuningCalls());
    Utils::LoadFullscreenQueries();  // a library load inside a hook would make it late
    InstallHooks();
    HookWatchdog watchdog(watchdogTiming_);
    DWORD lastCheck = GetTickCount();

    DWORD waited = WAIT_OBJECT_0;
    while (!stopRequested_ && !ioContext_.stopped()) {
        // A wait that timed out saw no message, input or queued work: asking the queue again would cost
        // a request of the window system (and a second one to arm the wait anew) for nothing.
        while (waited != WAIT_TIMEOUT && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                stopRequested_ = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (stopRequested_) {
            break;
        }
        // Only when work was queued: an empty poll still asks the completion port (a system call per event).
        if (tasksWaiting_.exchange(false)) {
            ioContext_.poll();
        }
        if (stopRequested_) {
            break;
        }
        // Sleeps until input, a message or queued work arrives, or the watchdog's next check is due: a
        // task posted after the poll above has set the wake event, so the wait returns at once for it.
        const DWORD sinceCheck = GetTickCount() - lastCheck;
        const DWORD checkMs = watchdog.Timing().checkMs;
        const DWORD timeout = std::min(sinceCheck >= checkMs ? 0 : checkMs - sinceCheck, SendDueMove());
        waited = MsgWaitForMultipleObjectsEx(1, &wakeEvent_, timeout, kWakeMask, MWMO_INPUTAVAILABLE);
        if (waited == WAIT_FAILED) {
            LogFormat("[InputManager] hook thread wait failed: error {}", GetLastError());
            break;
        }
        if (GetTickCount() - lastCheck >= checkMs) {
            lastCheck = GetTickCount();
            CheckHooks(watchdog);
        }
    }

    ReleaseWorkGuard();
    ioContext_.stop();
    RemoveHooks();
    base::ThreadState<MoveThrottle>().TakeHeld();  // a later start begins afresh
    moves_.DropOpen();
}

void InputManager::PostToHub(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam, MovePace pace) {
    HWND target = targetWindow_.load();
    if (target == nullptr)
        return;
    MoveThrottle& throttle = base::ThreadState<MoveThrottle>();
    if (message == kHookMsgMouse && wParam == WM_MOUSEMOVE) {
        const auto now = static_cast<std::uint64_t>(clock_.SteadyMs());
        moves_.Add({{UnpackPointX(lParam), UnpackPointY(lParam)}, now});
        if (throttle.Admit(now, pace))
            SendMoves(target);
        return;  // else held: the next move or the hook thread's loop sends it (MoveThrottle)
    }
    if (throttle.TakeHeld())
        SendMoves(target);
    PostMessageW(target, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

void InputManager::SendMoves(HWND target) {
    if (const std::optional<PointerSample> last = moves_.Close()) {
        if (!PostMessageW(target, kHookMsgMouse, WM_MOUSEMOVE,
                          static_cast<LPARAM>(PackPoint(last->point.x, last->point.y))))
            moves_.Reopen();
    }
}

DWORD InputManager::SendDueMove() {
    MoveThrottle& throttle = base::ThreadState<MoveThrottle>();
    const auto now = static_cast<std::uint64_t>(clock_.SteadyMs());
    if (throttle.TakeDue(now)) {
        if (HWND target = targetWindow_.load())
            SendMoves(target);
    }
    const std::optional<std::uint64_t> due = throttle.DueInMs(now);
    return due ? static_cast<DWORD>(*due) : INFINITE;
}

void InputManager::InstallHooks() {
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (foregroundHook_ == nullptr) {
        foregroundHook_ = WatchForeground();
        if (foregroundHook_ == nullptr)
            LogFormat("[InputManager] foreground changes are not reported (error {}): read on every event",
                      GetLastError());
    }
    lastHookCall_.store(GetTickCount(), std::memory_order_relaxed);
    mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, &InputManager::LowLevelMouseProc, module, 0);
    if (mouseHook_ == nullptr) {
        LogFormat("[InputManager] mouse hook not installed: error {}", GetLastError());
    }
    keyboardHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, &InputManager::LowLevelKeyboardProc, module, 0);
    if (keyboardHook_ == nullptr) {
        LogFormat("[InputManager] keyboard hook not installed: error {}", GetLastError());
    }
}

void InputManager::RemoveHooks() {
    StopWatchingForeground(foregroundHook_);
    foregroundHook_ = nullptr;
    // A hook the system removed already makes these calls fail; they are harmless then.
    if (mouseHook_ != nullptr) {
        UnhookWindowsHookEx(mouseHook_);
        mouseHook_ = nullptr;
    }
    if (keyboardHook_ != nullptr) {
        UnhookWindowsHookEx(keyboardHook_);
        keyboardHook_ = nullptr;
    }
}

void InputManager::CheckHooks(HookWatchdog& watchdog) {
    LASTINPUTINFO input{};
    input.cbSize = sizeof(input);
    if (!GetLastInputInfo(&input)) {
        return;
    }
    const std::uint32_t lastCall = lastHookCall_.load(std::memory_order_relaxed);
    // Input that an elevated window in front received never reaches our hooks.
    const bool elevatedInFront = IsElevatedAboveUs(GetForegroundWindow(), BackgroundPost());
    if (!watchdog.Check(GetTickCount(), input.dwTime, lastCall, elevatedInFront)) {
        return;
    }
    LogFormat("[InputManager] the hooks saw no input for {} ms while the system had some; installing them again",
              GetTickCount() - lastCall);
    RemoveHooks();
    InstallHooks();
    reinstalls_.fetch_add(1);
}

void InputManager::Stop() {
    if (hookThread_.joinable()) {
        try {
            WaitForSingleObject(startEvent_, INFINITE);
            if (hookThread_.joinable()) {
                asio::dispatch(ioContext_, [this] { stopRequested_ = true; });
                Wake();
                hookThread_.join();
            }
        } catch (const std::exception& e) {
            LogFormat("[InputManager] stopping the hook thread failed: {}", e.what());
            ioContext_.stop();
        }
    }
    dragCursor_.Restore();
    CloseEvents();
    InputManager* self = this;
    hookProcedureOwner.compare_exchange_strong(self, nullptr);
}

bool InputManager::PostToHookThread(std::function<void()> task) {
    if (!hookThread_.joinable() || ioContext_.stopped() || !task) {
        return false;
    }
    asio::post(ioContext_, std::move(task));
    Wake();
    return true;
}

}  // namespace quorv
