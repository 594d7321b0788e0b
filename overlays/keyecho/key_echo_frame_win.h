#pragma once
// The key echo frame ("Quorv_KeyEchoFrame"): turns the keys and clicks the hub hands over into echo
// events, places a click-through popup over the monitor concerned and hands event and style to the
// surface on the popup's render thread. It also polls the foreground window's input method while the
// overlay shows or a key or click came lately. UI thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "overlays/keyecho/key_echo_frame_map_win.h"
#include "actions/commands/screenshot_start.h"
#include "app/i18n/translator.h"
#include "base/steady_clock.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/keyecho/key_echo_caret_win.h"
#include "overlays/keyecho/key_echo_decisions.h"
#include "overlays/keyecho/key_echo_entries.h"
#include "overlays/popup/lumo_popup.h"

namespace lumo::uia {
struct IUIAutomationTextRange;
}

namespace quorv {

class KeyEchoSurface;

// The bottom of the range's first rectangle at its left (or right) edge.
bool GetTextRangeEdgePoint(lumo::uia::IUIAutomationTextRange* range, bool rightEdge, POINT& point);
// The conversion mode of the foreground window's input method; false when it cannot be read.
bool QueryImeNativeMode(bool& native);

// What the key echo frame reads from the rest of the program.
struct KeyEchoFrameLinks {
    // The frame's and its surface's timing (tests step their own); it outlives the frame.
    const base::SteadyClock* clock = &base::SystemSteadyClock();
    // The pause state of the program (empty: never paused).
    std::function<bool()> paused;
};

class CKeyEchoFrame : public KeyEchoFrameMap {
public:
    static constexpr UINT_PTR kHideTimer = 1;
    static constexpr UINT_PTR kInputMethodTimer = 2;
    // The input method is polled (every 100 ms) while the overlay shows and for this long after a key or
    // a click, which is how the user switches it; otherwise the frame sleeps.
    static constexpr std::uint64_t kInputMethodWatchMs = 2000;

    // config: the echo's switches and style. Nothing is echoed while the screenshot overlay reports a
    // capture. texts: the input method's labels. All three outlive the frame.
    CKeyEchoFrame(const ConfigManager& config, const ScreenshotOverlayServices& screenshotOverlay,
                  const Translator& texts, KeyEchoFrameLinks links = {});
    ~CKeyEchoFrame() override;

    void OnKeyboardEvent(UINT message, UINT virtualKey, UINT scanCode, UINT flags);
    void OnMouseEvent(UINT message, POINT point);
    void Submit(const KeyEchoEvent& event);
    RECT ShowOverlay(POINT point);
    void EchoKey(const std::wstring& label);
    void EchoPointer(const std::string& kind, POINT point, const std::string& button);
    void EchoInputMethod(bool native, POINT point);
    void PollInputMethod();
    bool InputMethodWatched() const { return inputMethodWatched_; }

    LumoPopup& Popup() { return popup_; }
    const std::shared_ptr<KeyEchoSurface>& Surface() const { return surface_; }
    const RECT& CommittedRect() const { return committed_; }
    UINT PendingModifier() const { return pendingModifier_; }

protected:
    // Hands event and style to the surface on the render thread (tests record them instead).
    virtual void Deliver(const KeyEchoEvent& event, const KeyEchoStyle& style);
    // The input method's conversion mode (tests answer themselves).
    virtual bool ReadInputMethod(bool& native) { return quorv::QueryImeNativeMode(native); }
    virtual bool CaretPoint(POINT& point) { return focus_.CaretScreenPoint(point); }
    virtual bool PasswordFocused() { return focus_.IsPasswordField(); }
    // Whether the key is held now (the asynchronous key state; tests hold their own keys).
    virtual bool KeyHeld(int virtualKey);

    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }
    bool QueryImeNativeMode(int& mode) override;
    void OnTimer(UINT_PTR id) override;
    void ReleaseSurface() override { surface_.reset(); }
    void ClearState() override;

private:
    std::wstring BuildLabel(UINT virtualKey, UINT scanCode, UINT flags, bool& shortcut);
    KeyEchoEvent PointerEvent(int kind, POINT point) const;
    void Fail(const char* what, const std::exception* error);

    std::uint64_t NowMs() const { return static_cast<std::uint64_t>(clock_.SteadyMs()); }
    void TrackModifier(UINT message, UINT virtualKey);
    void WatchInputMethod();

    const ConfigManager& config_;
    const ScreenshotOverlayServices& screenshotOverlay_;
    const Translator& texts_;
    // Modifiers held as the hook's own events tell it (virtual key -> tick of its key down).
    std::map<int, std::uint64_t> heldModifiers_;
    UINT pendingModifier_ = 0;
    std::uint64_t lastMoveEcho_ = 0;
    bool inputMethodWatched_ = false;
    std::uint64_t inputMethodWatchEnd_ = 0;
    LumoPopup popup_;
    std::shared_ptr<KeyEchoSurface> surface_;
    RECT committed_{};
    std::string positionNote_;
    const base::SteadyClock& clock_;
    std::function<bool()> paused_;
    // The foreground window's caret and password questions.
    FocusedControl focus_;
};

// The hub's key echo slot.
class KeyEchoFeatureWindow : public FrameSlot<CKeyEchoFrame> {
public:
    KeyEchoFeatureWindow(const ConfigManager& config, const ScreenshotOverlayServices& screenshotOverlay,
                         const Translator& texts, KeyEchoFrameLinks links)
        : FrameSlot<CKeyEchoFrame>(kOverlayStyle, kOverlayExStyle, config, screenshotOverlay, texts, std::move(links)) {
    }
    bool IsShowing() const override { return frame.visible; }
    void OnKeyboardEvent(UINT message, UINT virtualKey, UINT scanCode, UINT flags) override {
        frame.OnKeyboardEvent(message, virtualKey, scanCode, flags);
    }
    void OnMouseEvent(UINT message, POINT point) override { frame.OnMouseEvent(message, point); }
};

}  // namespace quorv
