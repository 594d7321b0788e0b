#pragma once
// The program's two global low-level input hooks and the thread they run on. The main window starts
// the manager with the interaction hub's window and stops it in its teardown; the procedures post
// what they see to that window (hook_messages.h). Inside a hook the program only decides what happens
// to an event; anything slow leaves the thread as a message or a task.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "input/events/hook_state.h"
#include "input/hooks/hook_settings.h"
#include "input/hooks/hook_watchdog.h"
#include "input/triggers/edge_trigger_state.h"

namespace quorv {

class ConfigManager;
class GestureMatch;

class InputManager {
public:
    static InputManager& Instance();

    InputManager() = default;
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // On the UI thread. gestureRules: what a wheel gesture's shape runs (null: nothing, the wheel reaches
    // the application). config: the store whose settings the procedures follow (null: those of an empty
    // configuration). A second call while the thread runs only changes the target window, the rules and
    // the store. Never throws.
    void Start(HWND target, const GestureMatch* gestureRules = nullptr, const ConfigManager* config = nullptr);
    // On the UI thread: stops the thread (waiting for its start first), removes the hooks and joins it,
    // then puts the system cursors back when a drag cursor is installed.
    void Stop();

    void SetPaused(bool paused) { paused_.exchange(paused); }
    bool IsPaused() const { return paused_.load(); }
    // A text-selection message is on its way to the hub; cleared by the hub.
    std::atomic<bool>& SelectionPending() { return selectionPending_; }
    HWND TargetWindow() const { return targetWindow_.load(); }
    // The current snapshot of the store Start was handed; null without one.
    std::shared_ptr<const nlohmann::json> ConfigSnapshot() const;
    // The procedures' settings of that store, those of an empty configuration without one (hook thread
    // only).
    const HookSettings& Settings();
    bool IsRunning() const { return hookThread_.joinable(); }

    // Runs the task on the hook thread soon (the thread is woken for it). False when the thread does
    // not run; the task is then dropped.
    bool PostToHookThread(std::function<void()> task);

    // How many times the hooks were installed again after the system removed them.
    unsigned HookReinstalls() const { return reinstalls_.load(); }

    // Hands a hook event to the hub window. Plain moves go out at most once per display frame (the
    // newest held move goes out when its frame has passed or before the thread's next event). Called by
    // the procedures, on the thread that runs them.
    void PostToHub(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam);

    static LRESULT CALLBACK LowLevelMouseProc(int code, WPARAM message, LPARAM data);
    static LRESULT CALLBACK LowLevelKeyboardProc(int code, WPARAM message, LPARAM data);

private:
    // The store Start was handed; the procedures and the edge triggers read it.
    std::atomic<const ConfigManager*> config_{nullptr};
    ProgramEdgeTriggerSystem edgeSystem_{config_};
    HookSettingsCache hookSettings_;

public:
    // State the two procedures share; touched only on the hook thread.
    HookState state;
    // The edge and corner triggers' state, fed by the mouse procedure; hook thread only.
    EdgeTriggerState edgeTriggers{edgeSystem_};

private:
    friend class InputManagerTestApi;

    void HookThreadMain();
    // On the hook thread.
    void InstallHooks();
    void RemoveHooks();
    void CheckHooks(HookWatchdog& watchdog);
    // Sends the hook thread's held move once its frame has passed; the milliseconds until it is due
    // otherwise, or INFINITE while none is held.
    DWORD SendDueMove();
    // Called by both procedures on every call: the watchdog's sign that the hooks are alive.
    void NoteHookCall() {
        lastHookCall_.store(GetTickCount(), std::memory_order_relaxed);
        hookCalls_.fetch_add(1, std::memory_order_relaxed);
    }
    void ReleaseWorkGuard();
    void CloseEvents();
    void Wake();

    std::atomic<HWND> targetWindow_{nullptr};
    std::atomic<const GestureMatch*> gestureRules_{nullptr};
    HHOOK mouseHook_ = nullptr;
    HHOOK keyboardHook_ = nullptr;
    HWINEVENTHOOK foregroundHook_ = nullptr;
    std::thread hookThread_;
    HANDLE startEvent_ = nullptr;
    HANDLE wakeEvent_ = nullptr;
    asio::io_context ioContext_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> workGuard_;
    bool stopRequested_ = false;
    std::atomic<bool> paused_{false};
    std::atomic<bool> selectionPending_{false};
    std::atomic<std::uint32_t> lastHookCall_{0};
    std::atomic<unsigned> hookCalls_{0};
    std::atomic<unsigned> reinstalls_{0};
    HookWatchdogTiming watchdogTiming_;  // set before Start
};

}  // namespace quorv
