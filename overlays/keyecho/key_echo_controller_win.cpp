#include "overlays/keyecho/key_echo_controller_win.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "actions/commands/screenshot_start.h"
#include "app/config/config_manager.h"
#include "app/config/sections/key_echo_config.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "input/exclusion/exclusion_rules.h"
#include "lumo/platform/win32_window.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_surface.h"

namespace quorv {
namespace {

constexpr char kHideTimer[] = "hide";
constexpr char kInputMethodTimer[] = "input method";
constexpr char kWakeTimer[] = "wake";

std::wstring KeyName(LONG argument) {
    wchar_t name[64] = {};
    const int length = GetKeyNameTextW(argument, name, 64);
    return length > 0 ? std::wstring(name, static_cast<std::size_t>(length)) : std::wstring();
}

}  // namespace

KeyEchoController::KeyEchoController(const ConfigManager& config, const ScreenshotOverlay& screenshotOverlay,
                                     const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit,
                                     KeyEchoLinks links)
    : config_(config),
      screenshotOverlay_(screenshotOverlay),
      texts_(texts),
      clock_(links.clock != nullptr ? *links.clock : base::SystemSteadyClock()),
      paused_(std::move(links.paused)),
      window_({"KeyEcho", L"Quorv_KeyEchoFrame", true}, *this, ui, toolkit) {}

KeyEchoController::~KeyEchoController() {
    // The render thread ends here, while every part it may call back into is still alive.
    if (window_.IsWindow()) {
        window_.DestroyWindow();
    }
    window_.popup().Destroy();
}

HWND KeyEchoController::EnsureWindow() {
    if (window_.IsWindow()) {
        return window_.Handle();
    }
    HWND window = window_.ensureWindow();
    if (window != nullptr) {
        ReadImeMode();
    }
    return window;
}

void KeyEchoController::ReadImeMode() {
    bool native = false;
    if (ReadInputMethod(native)) {
        imeMode_ = native ? 1 : 0;
    }
}

void KeyEchoController::OnWindowGone() {
    surface_.reset();
    sprites_.reset();
    visible_ = false;
    heldModifiers_.clear();
    pendingModifier_ = 0;
    lastMoveEcho_ = 0;
    committed_ = {};
    inputMethodWatchEnd_ = 0;
    imeMode_ = kImeModeUndetermined;
}

bool KeyEchoController::InputMethodWatched() const {
    return window_.timerRunning(kInputMethodTimer);
}

bool KeyEchoController::KeyHeld(int vk) {
    // The hook's own key downs and ups say what is held: the UI thread does not own the keyboard focus, so
    // its key state lags behind, and the asynchronous state runs ahead of the events still queued for it.
    // A modifier whose key up was never seen (while echoes were held back) goes once the system has had it
    // released for a second.
    const auto held = [this](int key) {
        const auto it = heldModifiers_.find(key);
        if (it == heldModifiers_.end())
            return false;
        if ((GetAsyncKeyState(key) & 0x8000) == 0 && NowMs() - it->second > 1000) {
            heldModifiers_.erase(it);
            return false;
        }
        return true;
    };
    switch (vk) {
        case VK_SHIFT:
            return held(VK_SHIFT) || held(VK_LSHIFT) || held(VK_RSHIFT);
        case VK_CONTROL:
            return held(VK_CONTROL) || held(VK_LCONTROL) || held(VK_RCONTROL);
        case VK_MENU:
            return held(VK_MENU) || held(VK_LMENU) || held(VK_RMENU);
        default:
            return held(vk);
    }
}

void KeyEchoController::TrackModifier(UINT message, UINT vk) {
    if (ModifierKeyName(vk).empty())
        return;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        heldModifiers_.try_emplace(static_cast<int>(vk), NowMs());
    else if (message == WM_KEYUP || message == WM_SYSKEYUP)
        heldModifiers_.erase(static_cast<int>(vk));
}

void KeyEchoController::WatchInputMethod() {
    if (!window_.IsWindow())
        return;
    inputMethodWatchEnd_ = NowMs() + kInputMethodWatchMs;
    if (!InputMethodWatched())
        window_.startTimer(kInputMethodTimer, kInputMethodPollMs, [this] { OnInputMethodTimer(); });
}

std::wstring KeyEchoController::BuildLabel(UINT vk, UINT scanCode, UINT flags, bool& shortcut) {
    KeyModifierState m;
    m.ctrl = KeyHeld(VK_CONTROL);
    m.shift = KeyHeld(VK_SHIFT);
    m.alt = KeyHeld(VK_MENU);
    m.win = KeyHeld(VK_LWIN) || KeyHeld(VK_RWIN);
    shortcut = m.Shortcut();
    const LONG argument = static_cast<LONG>((scanCode << 16) | ((flags & 1u) != 0 ? (1u << 24) : 0u));
    if (shortcut)
        return ComposeKeyLabel(m, {}, KeyName(argument), {}, true);
    BYTE state[256] = {};
    GetKeyboardState(state);
    // The same asynchronous view for the modifiers that shape the typed text.
    state[VK_SHIFT] = m.shift ? 0x80 : 0;
    state[VK_LSHIFT] = KeyHeld(VK_LSHIFT) ? 0x80 : 0;
    state[VK_RSHIFT] = KeyHeld(VK_RSHIFT) ? 0x80 : 0;
    // Neither Ctrl, Alt nor Win is held on this path, whatever the thread's own state says.
    for (const int key : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU, VK_LWIN, VK_RWIN})
        state[key] = 0;
    state[VK_CAPITAL] = static_cast<BYTE>((GetKeyState(VK_CAPITAL) & 1) != 0 ? 1 : 0);
    wchar_t typed[16] = {};
    const int count = ToUnicode(vk, scanCode, state, typed, 16, 0);
    const std::wstring text = count > 0 ? std::wstring(typed, static_cast<std::size_t>(count)) : std::wstring();
    const bool printable = !text.empty() && text[0] >= 32;
    return ComposeKeyLabel(m, text, {}, printable ? std::wstring() : KeyName(argument | (1 << 25)),
                           !printable || !PasswordFocused());
}

void KeyEchoController::OnKeyboardEvent(UINT message, UINT vk, UINT scanCode, UINT flags) {
    window_.guard("key", [&] {
        TrackModifier(message, vk);
        const KeyEchoSwitches switches = ReadKeyEchoSwitches(config_);
        if (switches.inputMethod)
            WatchInputMethod();
        if (!switches.keyboard)
            return;
        if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) {
            if ((message == WM_KEYUP || message == WM_SYSKEYUP) && pendingModifier_ != 0 && vk == pendingModifier_) {
                const std::wstring name = ModifierKeyName(vk);
                pendingModifier_ = 0;
                if (!switches.onlyShortcuts && !name.empty())
                    EchoKey(name);
            }
            return;
        }
        if (!ModifierKeyName(vk).empty()) {
            pendingModifier_ = vk;
            return;
        }
        pendingModifier_ = 0;
        bool shortcut = false;
        const std::wstring label = BuildLabel(vk, scanCode, flags, shortcut);
        if (label.empty() || (switches.onlyShortcuts && !shortcut))
            return;
        EchoKey(label);
    });
}

void KeyEchoController::OnMouseEvent(UINT message, POINT point) {
    window_.guard("pointer", [&] {
        const KeyEchoSwitches switches = ReadKeyEchoSwitches(config_);
        if (message == WM_MOUSEMOVE) {
            if (!switches.moves)
                return;
            const std::uint64_t now = NowMs();
            if (lastMoveEcho_ != 0 && !AdmitMoveEcho(now, lastMoveEcho_))
                return;
            lastMoveEcho_ = now;
            EchoPointer("move", point, "");
        } else if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
            if (switches.inputMethod)
                WatchInputMethod();
            if (!switches.clicks)
                return;
            EchoPointer("click", point,
                        message == WM_RBUTTONDOWN   ? "right"
                        : message == WM_MBUTTONDOWN ? "middle"
                                                    : "left");
        }
    });
}

RECT KeyEchoController::ShowOverlay(POINT point) {
    RECT rect{};
    window_.guard("overlay", [&] { rect = Show(point); });
    return rect;
}

RECT KeyEchoController::Show(POINT point) {
    if (screenshotOverlay_.IsCaptureActive() || EnsureWindow() == nullptr)
        return {};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info))
        return {};
    const ScreenRect r =
        KeyEchoPopupRect({info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom});
    const RECT rect{r.left, r.top, r.right, r.bottom};
    LumoPopup& popup = window_.popup();
    if (popup.Window() == nullptr)
        popup.Create(window_.Handle(), WindowRole::KeyEcho, true, 60);
    lumo::Win32Window* window = popup.Window();
    if (!visible_ || !EqualRect(&rect, &committed_)) {
        // A show after a hide starts with no entries but keeps the caps' rasters: a look drawn before (a
        // shortcut, a named key) is blended at once. The content keeps its failures of the animation to
        // itself: the echo stops, the window stays.
        if (!sprites_)
            sprites_ = std::make_shared<KeyCapSprites>();
        // While the caps stand still the content draws no frames and asks to be woken when they next change.
        surface_ = std::make_shared<KeyEchoSurface>(
            clock_, window_.renderGuard().withFailureAction({}), sprites_,
            [this](std::uint64_t delayMs) { window_.post(&KeyEchoController::WakeSurfaceIn, delayMs); });
        if (!window->setBoundsAndRoot(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, surface_))
            throw std::runtime_error("Cannot commit key echo overlay");
        committed_ = rect;
    }
    if (!visible_) {
        window->show();
        LogFormat("[KeyEcho] overlay shown at {},{} {}x{}", rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top);
    }
    window->setTopmost(true);
    visible_ = true;
    window_.startTimer(kHideTimer, KeyEchoHideTimerMs(ReadKeyEchoDisplayDuration(config_)), [this] { OnHideTimer(); });
    return rect;
}

void KeyEchoController::EchoKey(const std::wstring& label) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowOverlay(cursor);
    Submit({KeyEchoEvent::kKey, WideToUtf8(label), 0, 0, 0});
}

KeyEchoEvent KeyEchoController::PointerEvent(int kind, POINT point) const {
    KeyEchoEvent event;
    event.kind = kind;
    event.x = EchoFraction(point.x, committed_.left, committed_.right - committed_.left);
    event.y = EchoFraction(point.y, committed_.top, committed_.bottom - committed_.top);
    return event;
}

void KeyEchoController::EchoPointer(const std::string& kind, POINT point, const std::string& button) {
    ShowOverlay(point);
    KeyEchoEvent event = PointerEvent(kind == "move" ? KeyEchoEvent::kMove : KeyEchoEvent::kClick, point);
    event.text = button;
    Submit(event);
}

void KeyEchoController::EchoInputMethod(bool native, POINT point) {
    ShowOverlay(point);
    KeyEchoEvent event = PointerEvent(KeyEchoEvent::kInputMethod, point);
    event.native = native ? 1 : 0;
    Submit(event);
}

void KeyEchoController::Submit(const KeyEchoEvent& event) {
    window_.guard("display", [&] {
        lumo::Win32Window* window = window_.lumoWindow();
        if (screenshotOverlay_.IsCaptureActive() || !surface_ || window == nullptr)
            return;
        BOOL animate = TRUE;
        if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
            animate = TRUE;
        const KeyEchoStyle style = ReadKeyEchoStyle(
            config_, window->textScale, texts_.Translate("settings.key_echo.input_method_chinese", "\xE4\xB8\xAD"),
            texts_.Translate("settings.key_echo.input_method_english", "En"), animate != FALSE, positionNote_);
        Deliver(event, style);
    });
}

void KeyEchoController::Deliver(const KeyEchoEvent& event, const KeyEchoStyle& style) {
    window_.postToRender("update", [surface = surface_, event, style] { surface->Submit(event, style); });
}

void KeyEchoController::WakeSurfaceIn(std::uint64_t delayMs) {
    if (!visible_ || !surface_)
        return;
    const auto ms = static_cast<unsigned>(std::clamp<std::uint64_t>(delayMs, 1, kMaxWakeMs));
    window_.startTimer(kWakeTimer, ms, [this] { OnWakeTimer(); });
}

void KeyEchoController::OnWakeTimer() {
    window_.stopTimer(kWakeTimer);
    if (visible_ && surface_)
        window_.postToRender("wake", [surface = surface_] { surface->Wake(); });
}

void KeyEchoController::OnHideTimer() {
    window_.stopTimer(kHideTimer);
    window_.stopTimer(kWakeTimer);
    if (window_.lumoWindow() != nullptr)
        window_.popup().TrimIdleResources();
    visible_ = false;
    // Nothing shown: the input method is polled no longer than its watch after the last input.
    if (NowMs() >= inputMethodWatchEnd_)
        window_.stopTimer(kInputMethodTimer);
    Log("[KeyEcho] overlay hidden");
}

void KeyEchoController::OnInputMethodTimer() {
    PollInputMethod();
    if (!visible_ && NowMs() >= inputMethodWatchEnd_)
        window_.stopTimer(kInputMethodTimer);
}

void KeyEchoController::PollInputMethod() {
    const bool show = ReadKeyEchoSwitches(config_).inputMethod;
    bool native = false;
    if (!ReadInputMethod(native))
        return;
    const int mode = native ? 1 : 0;
    if (imeMode_ == kImeModeUndetermined) {
        imeMode_ = mode;
        return;
    }
    if (mode == imeMode_)
        return;
    imeMode_ = mode;
    if (!show || IsForegroundWindowExcluded(config_.GetSnapshot()) || (paused_ && paused_()))
        return;
    POINT caret{};
    if (CaretPoint(caret))
        EchoInputMethod(native, caret);
}

bool KeyEchoFeature::EnsureWindow() {
    if (controller.EnsureWindow() != nullptr)
        return true;
    LogFormat("[KeyEcho] the window could not be created: {}", GetLastError());
    return false;
}

void KeyEchoFeature::OnKeyboardEvent(UINT message, UINT virtualKey, UINT scanCode, UINT flags) {
    if (EnsureWindow())
        controller.OnKeyboardEvent(message, virtualKey, scanCode, flags);
}

void KeyEchoFeature::OnMouseEvent(UINT message, POINT point) {
    if (EnsureWindow())
        controller.OnMouseEvent(message, point);
}

void KeyEchoFeature::ApplySettings() {
    if (SectionReader(*config_.GetSnapshot(), KeyEchoConfig::kSection)(KeyEchoConfig::kEnabled))
        EnsureWindow();
    else
        DestroyWindow();
}

void KeyEchoFeature::DestroyWindow() {
    if (controller.Window().IsWindow())
        controller.Window().DestroyWindow();
}

}  // namespace quorv
