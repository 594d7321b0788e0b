#pragma once
// The key echo's controller: it turns the keys and clicks the hub hands over into echo events, places a
// click-through lumo window over the monitor concerned and hands event and style to its content
// (KeyEchoSurface) on the window's render thread. The overlay hides on its timer once input stops, and lets its
// lumo window go a few seconds later when nothing has shown since (the next event makes it again). The
// foreground window's input method is polled while the overlay shows and shortly after a key or a click;
// with nothing shown and no input the controller sleeps. Its host window has the class
// "Quorv_KeyEchoFrame". UI thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "actions/commands/screenshot_start.h"
#include "app/i18n/translator.h"
#include "base/steady_clock.h"
#include "overlays/host/feature_window_win.h"
#include "overlays/hub/hub_inputs.h"
#include "overlays/keyecho/key_echo_caret_win.h"
#include "overlays/keyecho/key_echo_decisions.h"
#include "overlays/keyecho/key_echo_entries.h"
#include "overlays/shared/present_tally.h"

namespace quorv {

class ToolkitApplication;

class KeyCapSprites;
class KeyEchoSurface;

// What the key echo reads from the rest of the program.
struct KeyEchoLinks {
    // The controller's and its content's timing (tests step their own); it outlives the controller.
    const base::SteadyClock* clock = &base::SystemSteadyClock();
    // The pause state of the program (empty: never paused).
    std::function<bool()> paused;
};

class KeyEchoController : public FeatureController {
public:
    static constexpr int kImeModeUndetermined = -1;
    static constexpr unsigned kInputMethodPollMs = 100;
    // The input method is polled while the overlay shows and for this long after a key or a click, which
    // is how the user switches it.
    static constexpr std::uint64_t kInputMethodWatchMs = 2000;
    // The longest still span the content is woken after (longer ones wake it early, and it asks again).
    static constexpr std::uint64_t kMaxWakeMs = 60000;
    // How long the hidden overlay keeps its window before letting it go with its surfaces and render resources.
    // The overlay hides only after the display time twice and a half second without input, so typing never
    // sees it; a user who pauses that long and then goes on within these seconds finds the window still there,
    // and nothing is kept for long while nothing shows.
    static constexpr unsigned kReleaseAfterHideMs = 3000;

    // config: the echo's switches and style. Nothing is echoed while the screenshot overlay reports a
    // capture. texts: the input method's labels. ui: where calls from other threads are posted. All outlive
    // the controller.
    KeyEchoController(const ConfigManager& config, const ScreenshotOverlay& screenshotOverlay, const Translator& texts,
                      UiPoster& ui, ToolkitApplication& toolkit, KeyEchoLinks links = {});
    ~KeyEchoController() override;

    // The host window, created when missing (the input method's mode is read then); null on failure.
    HWND EnsureWindow();

    void OnKeyboardEvent(UINT message, UINT virtualKey, UINT scanCode, UINT flags);
    void OnMouseEvent(UINT message, POINT point);
    void Submit(const KeyEchoEvent& event);
    // Shows the overlay over the point's monitor (or keeps it) and restarts the hide timer; the monitor's area
    // the echo is laid out over (one pixel short at the bottom), empty when nothing is shown. The window covers
    // the part of it the echo draws on: a new window holds what `first` draws (its position, for a pointer
    // event, is set to the point here), and the window grows as later events widen the picture.
    RECT ShowOverlay(POINT point, KeyEchoEvent* first = nullptr);
    void EchoKey(const std::wstring& label);
    void EchoPointer(const std::string& kind, POINT point, const std::string& button);
    void EchoInputMethod(bool native, POINT point);
    void PollInputMethod();

    bool IsShown() const { return visible_; }
    // Hidden, with its window kept for a show soon after.
    bool ReleasePending() const;
    // The thread that asks other programs about their focused control (started at the first question).
    bool FocusWorkerStarted() const { return focus_.WorkerStarted(); }
    bool InputMethodWatched() const;
    int ImeMode() const { return imeMode_; }
    FeatureWindow<KeyEchoController>& Window() { return window_; }
    const FeatureWindow<KeyEchoController>& Window() const { return window_; }
    LumoPopup& Popup() { return window_.popup(); }
    const std::shared_ptr<KeyEchoSurface>& Surface() const { return surface_; }
    // The overlay window's rectangle, and the monitor's area it lies in.
    const RECT& CommittedRect() const { return committed_; }
    const RECT& FrameRect() const { return frame_; }
    UINT PendingModifier() const { return pendingModifier_; }

protected:
    // Hands event and style to the content on the render thread (tests record them instead).
    virtual void Deliver(const KeyEchoEvent& event, const KeyEchoStyle& style);
    // The input method's conversion mode (tests answer themselves).
    virtual bool ReadInputMethod(bool& native) { return quorv::QueryImeNativeMode(native); }
    virtual bool CaretPoint(POINT& point) { return focus_.CaretScreenPoint(point); }
    virtual bool PasswordFocused() { return focus_.IsPasswordField(); }
    // Whether the key is held now (the asynchronous key state; tests hold their own keys).
    virtual bool KeyHeld(int virtualKey);

    // Timer ticks: the overlay hides; the hidden overlay lets its window go; the input method is polled; the
    // content runs its animation again after a still span.
    void OnHideTimer();
    void OnReleaseTimer();
    void OnInputMethodTimer();
    void OnWakeTimer();
    // The content's request (posted from the render thread) to be woken after that many milliseconds.
    void WakeSurfaceIn(std::uint64_t delayMs);
    // The content's report (posted from the render thread) of the part of the monitor it draws on: the window
    // grows to hold it. generation: the surface's, so that a report of a surface replaced since is let go.
    void FitWindow(std::uint64_t generation, lumo::Rect area);

private:
    void OnWindowGone() override;
    void ReadImeMode();
    RECT Show(POINT point, KeyEchoEvent* first);
    // The overlay's lumo window, made when missing; null when it cannot be had (logged once until it can).
    lumo::Win32Window* EnsurePopup();
    KeyEchoStyle CurrentStyle(const lumo::Win32Window& window);
    ScreenRect PlacementFor(const ScreenRect& frame, const ScreenRect& current, const lumo::Rect& area) const;
    std::wstring BuildLabel(UINT virtualKey, UINT scanCode, UINT flags, bool& shortcut);
    std::uint64_t NowMs() const { return static_cast<std::uint64_t>(clock_.SteadyMs()); }
    void TrackModifier(UINT message, UINT virtualKey);
    void WatchInputMethod();

    const ConfigManager& config_;
    const ScreenshotOverlay& screenshotOverlay_;
    const Translator& texts_;
    const base::SteadyClock& clock_;
    std::function<bool()> paused_;
    FeatureWindow<KeyEchoController> window_;
    // Modifiers held as the hook's own events tell it (virtual key -> tick of its key down).
    std::map<int, std::uint64_t> heldModifiers_;
    UINT pendingModifier_ = 0;
    std::uint64_t lastMoveEcho_ = 0;
    std::uint64_t inputMethodWatchEnd_ = 0;
    int imeMode_ = kImeModeUndetermined;
    bool visible_ = false;
    // The last attempt to make the overlay's lumo window failed (and was logged).
    bool popupFailed_ = false;
    std::shared_ptr<KeyEchoSurface> surface_;
    // The caps' rasters, handed from each surface to the next; emptied when the overlay hides.
    std::shared_ptr<KeyCapSprites> sprites_;
    RECT committed_{};
    RECT frame_{};
    float scale_ = 1.0f;
    float fontSize_ = 20.0f;
    std::uint64_t surfaceGeneration_ = 0;
    std::string positionNote_;
    // What the overlay's window presented since it last showed (told on hiding), counted on its render thread.
    std::shared_ptr<PresentTally> presents_ = std::make_shared<PresentTally>();
    // The caps' rasters made before the overlay last showed (told on hiding: those made since).
    std::uint64_t capsAtShow_ = 0;
    // The foreground window's caret and password questions.
    FocusedControl focus_;
};

// Key echo's owner in the program: the hub hands it the events (its window is made when missing), and a
// settings change makes or removes the window by the key echo switch.
class KeyEchoFeature final : public KeyEchoInput {
public:
    // As the controller's (all outlive the feature).
    KeyEchoFeature(const ConfigManager& config, const ScreenshotOverlay& screenshotOverlay, const Translator& texts,
                   UiPoster& ui, ToolkitApplication& toolkit, KeyEchoLinks links)
        : controller(config, screenshotOverlay, texts, ui, toolkit, std::move(links)), config_(config) {}

    void OnKeyboardEvent(UINT message, UINT virtualKey, UINT scanCode, UINT flags) override;
    void OnMouseEvent(UINT message, POINT point) override;

    void ApplySettings();
    void DestroyWindow();

    KeyEchoController controller;

private:
    bool EnsureWindow();

    const ConfigManager& config_;
};

}  // namespace quorv
