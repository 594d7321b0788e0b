#pragma once
// The program's two global low-level input hooks and the thread they run on. The main window starts
// the manager with the interaction hub's window and stops it in its teardown; the procedures post
// what they see to that window (hook_messages.h). Inside a hook the program only decides what happens
// to an event; anything slow leaves the thread as a message or a task.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "app/runtime/workers.h"
#include "base/steady_clock.h"
#include "input/events/hook_state.h"
#include "input/hooks/drag_cursor_win.h"
#include "input/hooks/hook_links.h"
#include "input/hooks/hook_settings.h"
#include "input/hooks/hook_watchdog.h"
#include "input/hooks/move_throttle.h"
#include "input/hooks/pointer_moves.h"
#include "input/triggers/edge_trigger_state.h"

namespace quorv {

class AltShortcutSystem;
class ConfigManager;
class RescueRecordKeeper;
class Translator;
struct ActionTextEffects;
struct HookActionLinks;
class UiPoster;

class InputManager {
public:
    // What the manager works with; all of it outlives the manager.
    struct Deps {
        // The hub's flag for a text-selection message on its way to it (the hub clears it).
        std::atomic<bool>& selectionPending;
        // The hub's queue of the plain moves its move messages carry.
        PointerMoveQueue& moves;
        // The store whose settings the procedures and the edge triggers follow.
        const ConfigManager& config;
        // What the edge and corner triggers' action texts do, on the UI thread.
        const ActionTextEffects& actionTexts;
        // The tip of a wheel gesture whose window stayed behind.
        const Translator& texts;
        // The UI thread the triggers' and shortcuts' work is handed to.
        UiPoster& ui;
        // Where the screenshot capture, find-mouse and device sharing publish what the procedures ask of them.
        HookLinkSlots& links;
        // The record that a replaced system cursor is kept in while an Alt drag shows its shape.
        RescueRecordKeeper& rescue;
        // Where the procedures hand their slow work (the replayed clicks, the integrity levels of other
        // processes).
        PostJob postToBackgroundPool;
        // Times the double click that ends a text selection and the held plain moves.
        const base::SteadyClock& clock = base::SystemSteadyClock();
    };
    explicit InputManager(Deps deps);
    ~InputManager();
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // On the UI thread. actionLinks: what a wheel gesture's shape runs, and where (null: nothing, the wheel
    // reaches the application). A second call while the thread runs only changes the target window and the
    // links. One manager at a time runs its hooks. Never throws.
    void Start(HWND target, const HookActionLinks* actionLinks = nullptr);
    // On the UI thread: stops the thread (waiting for its start first), removes the hooks and joins it,
    // then puts the system cursors back when a drag cursor is installed.
    void Stop();

    void SetPaused(bool paused) { paused_.exchange(paused); }
    bool IsPaused() const { return paused_.load(); }
    HWND TargetWindow() const { return targetWindow_.load(); }
    // The current snapshot of the manager's store.
    std::shared_ptr<const nlohmann::json> ConfigSnapshot() const;
    // The procedures' settings of that store (hook thread only).
    const HookSettings& Settings() const;
    bool IsRunning() const { return hookThread_.joinable(); }
    // Where the hook thread hands work to the UI thread.
    UiPoster& Ui() const { return ui_; }
    // What the procedures ask of the services that publish themselves to the hooks.
    HookLinkSlots& Links() const { return links_; }
    // The system cursor of the Alt drags (hook thread; Stop puts it back after the join).
    SystemDragCursor& Cursor() { return dragCursor_; }
    // Where the hook thread hands its slow work (the background pool).
    const PostJob& BackgroundPost() const { return postToBackgroundPool_; }

    // Runs the task on the hook thread soon (the thread is woken for it). False when the thread does
    // not run; the task is then dropped.
    bool PostToHookThread(std::function<void()> task);

    // How many times the hooks were installed again after the system removed them.
    unsigned HookReinstalls() const { return reinstalls_.load(); }

    // Hands a hook event to the hub window. Plain moves go out at most once per interval of their pace
    // (MoveThrottle): each one joins the open batch of the move queue, and a move message (with the newest
    // point) closes it when the interval has passed or before the thread's next other event. Called by the
    // procedures, on the thread that runs them.
    void PostToHub(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam, MovePace pace = MovePace::Frame);

    static LRESULT CALLBACK LowLevelMouseProc(int code, WPARAM message, LPARAM data);
    static LRESULT CALLBACK LowLevelKeyboardProc(int code, WPARAM message, LPARAM data);

    // State the two procedures share; touched only on the hook thread.
    HookState state;

private:
    friend class InputManagerTestApi;

    // The manager whose hooks are installed, from Start to Stop (null otherwise): the system calls the
    // low-level hook procedures with no pointer of the caller's, so they look their manager up here.
    static InputManager* HookProcedureOwner();

    void HookThreadMain();
    // On the hook thread.
    void InstallHooks();
    void RemoveHooks();
    void CheckHooks(HookWatchdog& watchdog);
    // Sends the hook thread's held moves once their frame has passed; the milliseconds until they are due
    // otherwise, or INFINITE while none are held.
    DWORD SendDueMove();
    // Closes the open batch of moves and posts its message.
    void SendMoves(HWND target);
    // Called by both procedures on every call: the watchdog's sign that the hooks are alive.
    void NoteHookCall() {
        lastHookCall_.store(GetTickCount(), std::memory_order_relaxed);
        hookCalls_.fetch_add(1, std::memory_order_relaxed);
    }
    void ReleaseWorkGuard();
    void CloseEvents();
    // Marks queued work and wakes the hook thread for it.
    void Wake();

    std::atomic<HWND> targetWindow_{nullptr};
    std::atomic<const HookActionLinks*> actionLinks_{nullptr};
    HHOOK mouseHook_ = nullptr;
    HHOOK keyboardHook_ = nullptr;
    HWINEVENTHOOK foregroundHook_ = nullptr;
    std::thread hookThread_;
    HANDLE startEvent_ = nullptr;
    HANDLE wakeEvent_ = nullptr;
    std::atomic<bool> tasksWaiting_{true};  // work was queued since the thread's last poll
    asio::io_context ioContext_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> workGuard_;
    bool stopRequested_ = false;
    std::atomic<bool> paused_{false};
    std::atomic<bool>& selectionPending_;
    PointerMoveQueue& moves_;
    const ConfigManager& config_;
    // The procedures' settings, read again when the store's version changes; hook thread only.
    mutable HookSettingsCache hookSettings_;
    const Translator& texts_;
    UiPoster& ui_;
    HookLinkSlots& links_;
    const PostJob postToBackgroundPool_;
    const base::SteadyClock& clock_;
    // The Alt drags' cursor; hook thread only (and Stop after the join).
    SystemDragCursor dragCursor_;
    // The Alt and double-click shortcuts' desktop; hook thread only.
    std::unique_ptr<AltShortcutSystem> altShortcuts_;
    // The edge and corner triggers' program and state, fed by the mouse procedure; hook thread only.
    std::unique_ptr<EdgeTriggerSystem> edgeTriggerSystem_;
    EdgeTriggerState edgeTriggers_;
    std::atomic<std::uint32_t> lastHookCall_{0};
    std::atomic<unsigned> hookCalls_{0};
    std::atomic<unsigned> reinstalls_{0};
    HookWatchdogTiming watchdogTiming_;  // set before Start
};

}  // namespace quorv
