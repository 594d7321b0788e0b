#pragma once
// The host of a feature window: a hidden overlay-style host window (the owner of the feature's lumo window,
// tagged with the feature's role, and of its timers) plus the lumo window itself, for one controller on the
// UI thread. It gives the controller
//   - typed posted calls from any thread: window.post(&Controller::OnPhase, phase, point);
//   - the render-thread hand-off: postToRender(what, task), run on the lumo window's render thread;
//   - named timers: startTimer("hold", ms, tick);
//   - one failure guard at every boundary, logged with the feature's name: on the UI thread a failure
//     destroys the host window (or leaves it, as the feature chose), on the render thread it closes it;
//   - one teardown order when the host window goes: timers stopped, pending calls dropped, the render
//     threads stopped, the controller's content released (OnWindowGone), then the lumo windows destroyed;
//   - lumo windows of the toolkit application it is handed (the program's one; a test's own).
// A feature is one controller (owning its FeatureWindow) and one lumo content class. A feature whose drawing
// has a part that changes every frame and a part that changes seldom may hold each on a lumo window of its
// own (options.lumoWindows): the host tears them all down together.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/frames/window_impl_win.h"
#include "app/frames/window_traits_win.h"
#include "overlays/host/feature_calls.h"
#include "overlays/host/feature_guard.h"
#include "overlays/host/feature_timers.h"
#include "overlays/popup/lumo_popup.h"

namespace lumo {
class Win32Window;
}

namespace quorv {

class FeatureWindowTestApi;
class ToolkitApplication;

// What the host asks of its controller.
class FeatureController {
public:
    virtual ~FeatureController() = default;
    // The host window is going: its timers are stopped, its pending calls dropped and the lumo windows'
    // render threads stopped. The controller lets go of its content and resets its state; the lumo windows
    // are destroyed right after.
    virtual void OnWindowGone() = 0;
    // A message to the host window that the host does not handle itself (the notices the system sends a
    // window: a notification icon's callback, a registered broadcast), under the UI guard. True when the
    // controller handled it and set the result; the default procedure gets it otherwise.
    virtual bool OnWindowMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // A close request to the host window (WM_CLOSE: the lumo window's close button, another program, a
    // render-thread failure), under the UI guard. True when the controller took it (it destroys the host
    // window when it will, e.g. after saving); the host window is destroyed otherwise. A request that throws
    // is a failure like any other (the window goes or stays as the feature chose).
    virtual bool OnCloseRequest() { return false; }
};

struct FeatureWindowOptions {
    std::string name;                      // the log tag, e.g. "FindMouse"
    const wchar_t* windowClass = nullptr;  // the host window's class (a static string)
    // A failure on the UI thread destroys the host window (the feature starts afresh on its next use);
    // false leaves the window as it is.
    bool destroyOnFailure = true;
    // The host window's styles: an overlay's by default; a dialog whose lumo window is an ordinary
    // taskbar window takes an ordinary window's, so that its owner does not make it topmost.
    WindowTraits traits{kOverlayStyle, kOverlayExStyle};
    // How many lumo windows the host holds, popup(0) to popup(lumoWindows - 1); at least one. A layered
    // window's update costs the window system as much as the window is large: a part that changes every
    // frame keeps a small window of its own beside one that changes seldom.
    std::size_t lumoWindows = 1;
};

class FeatureHostWindow : public WindowImpl, private FeatureTimers::Backend {
public:
    // ui: where the typed calls are posted; toolkit: the toolkit application that makes the lumo windows
    // (both outlive the window).
    FeatureHostWindow(FeatureWindowOptions options, FeatureController& controller, UiPoster& ui,
                      ToolkitApplication& toolkit);
    ~FeatureHostWindow() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // The host window, created when missing; null when it cannot be made (logged).
    HWND ensureWindow();

    // The holder of the lumo window of that index (below options.lumoWindows; the first by default).
    LumoPopup& popup(std::size_t index = 0) { return *popups_.at(index); }
    lumo::Win32Window* lumoWindow(std::size_t index = 0) const;
    // The lumo window's own handle; null without one.
    HWND lumoHandle(std::size_t index = 0) const { return static_cast<HWND>(popups_.at(index)->NativeWindow()); }
    // Destroys every lumo window, the later ones first; the host window stays.
    void destroyLumoWindows();

    // Runs a UI-thread step under the guard; false when it failed (logged; the failure is acted on).
    template <typename Step>
    bool guard(std::string_view what, Step&& step) {
        return uiGuard_.run(what, std::forward<Step>(step));
    }
    // The guard of work on other threads (render tasks, animation and frame callbacks): a failure posts
    // WM_CLOSE to the host window. Copy it into the callback.
    const FeatureGuard& renderGuard() const { return renderGuard_; }
    // Hands the task to the lumo window's render thread, where it runs under the render guard. False
    // without a lumo window. what: a static text for the log.
    bool postToRender(const char* what, std::function<void()> task) { return postToRender(0, what, std::move(task)); }
    // The same for the lumo window of that index.
    bool postToRender(std::size_t index, const char* what, std::function<void()> task);

    bool startTimer(std::string_view name, unsigned milliseconds, FeatureTimers::Tick tick);
    void stopTimer(std::string_view name);
    bool timerRunning(std::string_view name) const { return timers_.running(name); }

    // On the host's UI thread (the thread that made it).
    bool onUiThread() const { return gate_.onUiThread(); }
    // Debug builds: ends the program when the caller is not on the UI thread.
    void checkUiThread(std::string_view what) const { gate_.checkUiThread(what); }
    std::size_t pendingCalls() const { return gate_.pending(); }
    const std::string& name() const { return options_.name; }

protected:
    FeatureCallGate& gate() { return gate_; }
    const WindowClassInfo& ClassSpec() const override { return classInfo_; }
    WindowTraits Traits() const override { return options_.traits; }

private:
    friend class FeatureWindowTestApi;
    bool arm(std::uintptr_t id, unsigned milliseconds) override;
    void kill(std::uintptr_t id) override;
    void teardown();

    FeatureWindowOptions options_;
    WindowClassInfo classInfo_;
    FeatureController& controller_;
    FeatureGuard logGuard_;  // logs only
    FeatureGuard uiGuard_;
    FeatureGuard renderGuard_;
    FeatureCallGate gate_;
    FeatureTimers timers_;
    std::vector<std::unique_ptr<LumoPopup>> popups_;
    bool controllerGone_ = false;
};

template <typename Controller>
class FeatureWindow final : public FeatureHostWindow {
public:
    FeatureWindow(FeatureWindowOptions options, Controller& controller, UiPoster& ui, ToolkitApplication& toolkit)
        : FeatureHostWindow(std::move(options), controller, ui, toolkit), calls_(controller, gate()) {}

    // Posts controller.method(args...) to the UI thread from any thread; false when it could not be posted.
    template <typename... Params, typename... Args>
    bool post(void (Controller::*method)(Params...), Args&&... args) {
        return calls_.post(method, std::forward<Args>(args)...);
    }

private:
    FeatureCalls<Controller> calls_;
};

}  // namespace quorv
