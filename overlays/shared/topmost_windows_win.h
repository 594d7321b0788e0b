#pragma once
// Keeps the program's floating windows (pins, the long screenshot's panel, the QR code window) above every
// other window, the program's own Settings and editor included. They are topmost; the raiser learns of
// every foreground change from the system (an out-of-context EVENT_SYSTEM_FOREGROUND hook, delivered
// through the UI thread's message loop) and, as DecideFloatingRaise says, puts them at the top of the
// topmost band again: on Windows only when the new foreground window is itself topmost, on Wine (which
// shows a window that has just come to the front over topmost windows, seconds later when its program is
// slow) at once and then on a timer that runs only for five seconds after the change. Wine 8 raises no
// foreground event: there the focus events (EVENT_OBJECT_FOCUS, which every activation brings) are hooked
// too, and a change of the foreground window is read from them. Nothing runs while the foreground stays.
// UI thread.

#include <windows.h>

#include <cstdint>

namespace quorv {

class FloatingWindowRaiser {
public:
    // Hooks the foreground changes on the calling thread (the UI thread); restacksOverTopmost: the window
    // system shows a window that came to the front over the topmost ones (WindowSystemRestacksOverTopmost()).
    explicit FloatingWindowRaiser(bool restacksOverTopmost = WindowSystemRestacksOverTopmost());
    ~FloatingWindowRaiser();
    FloatingWindowRaiser(const FloatingWindowRaiser&) = delete;
    FloatingWindowRaiser& operator=(const FloatingWindowRaiser&) = delete;

    // Wine restacks so; Windows does not.
    static bool WindowSystemRestacksOverTopmost();

    // Whether the system hook is in place (false: the floating windows are raised only when they show).
    bool Hooked() const { return hook_ != nullptr; }
    // Whether the follow-up timer is running.
    bool Following() const { return timer_ != 0; }
    // Foreground changes seen and raises done since the start (log and test figures).
    int ChangesSeen() const { return changes_; }
    int Raises() const { return raises_; }

    // The foreground is now `window` (the hook's call; also for tests).
    void OnForegroundChanged(HWND window);

private:
    static void CALLBACK OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD thread,
                                    DWORD time);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    void Raise();
    void OnFollowTick();
    void OnWatchTick();
    void ArmTimer(unsigned milliseconds);
    void StopTimer();

    bool restacksOverTopmost_;
    HWINEVENTHOOK hook_ = nullptr;
    HWINEVENTHOOK focusHook_ = nullptr;  // where the system restacks (Wine)
    // Where the system restacks (Wine): Wine tells of no foreground change to another program's window, so
    // the foreground is also looked at a few times a second (a look, no raise, while it stays).
    UINT_PTR watch_ = 0;
    HWND lastForeground_ = nullptr;
    UINT_PTR timer_ = 0;
    std::uint64_t changedAt_ = 0;
    int changes_ = 0;
    int raises_ = 0;
};

// Puts every visible floating window of the process at the top of the topmost band, keeping their order.
void RaiseFloatingWindows();

}  // namespace quorv
