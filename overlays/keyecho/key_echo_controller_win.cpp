#include "overlays/keyecho/key_echo_controller_win.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "actions/commands/screenshot_start.h"
#include "app/config/config_manager.h"
#include "app/config/sections/key_echo_config.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "input/exclusion/exclusion_rules.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/shared_caches.h"
#include "lumo/platform/win32_window.h"
#include "overlays/keyecho/key_cap_sprites.h"
#include "overlays/keyecho/key_echo_surface.h"

namespace quorv {
namespace {

constexpr char kHideTimer[] = "hide";
constexpr char kReleaseTimer[] = "release";
constexpr char kInputMethodTimer[] = "input method";
constexpr char kWakeTimer[] = "wake";

// True when a shown window lies above this one in the z-order (one that came up since, which may cover it).
bool ShownWindowAbove(HWND window) {
    for (HWND above = GetWindow(window, GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
        if (IsWindowVisible(above))
            return true;
    }
    return false;
}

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

bool KeyEchoController::ReleasePending() const {
    return window_.timerRunning(kReleaseTimer);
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

RECT KeyEchoController::ShowOverlay(POINT point, KeyEchoEvent* first) {
    RECT rect{};
    window_.guard("overlay", [&] { rect = Show(point, first); });
    return rect;
}

KeyEchoStyle KeyEchoController::CurrentStyle(const lumo::Win32Window& window) {
    BOOL animate = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
        animate = TRUE;
    return ReadKeyEchoStyle(
        config_, window.textScale, texts_.Translate("settings.key_echo.input_method_chinese", "\xE4\xB8\xAD"),
        texts_.Translate("settings.key_echo.input_method_english", "En"), animate != FALSE, positionNote_);
}

RECT KeyEchoController::Show(POINT point, KeyEchoEvent* first) {
    if (screenshotOverlay_.IsCaptureActive() || EnsureWindow() == nullptr)
        return {};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info))
        return {};
    const ScreenRect r =
        KeyEchoPopupRect({info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom});
    const RECT frame{r.left, r.top, r.right, r.bottom};
    lumo::Win32Window* window = EnsurePopup();
    if (window == nullptr)
        return {};
    window_.stopTimer(kReleaseTimer);
    // Hidden, the popup's render thread is stopped: the caps' count is read while nothing draws.
    if (!visible_)
        capsAtShow_ = sprites_ ? sprites_->Rendered() : 0;
    if (first != nullptr && first->kind != KeyEchoEvent::kKey && first->kind != KeyEchoEvent::kNone) {
        first->x = EchoFraction(point.x, frame.left, frame.right - frame.left);
        first->y = EchoFraction(point.y, frame.top, frame.bottom - frame.top);
    }
    if (!visible_ || !EqualRect(&frame, &frame_)) {
        // A show after a hide starts with no entries; a new surface on another monitor while shown blends
        // the looks its predecessor drew at once. The content keeps its failures of the animation to
        // itself: the echo stops, the window stays.
        if (!sprites_)
            sprites_ = std::make_shared<KeyCapSprites>();
        scale_ = window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
        const float frameWidth = static_cast<float>(r.right - r.left) / scale_;
        const float frameHeight = static_cast<float>(r.bottom - r.top) / scale_;
        // While the caps stand still the content draws no frames and asks to be woken when they next change; as
        // an event widens what it covers, the window grows.
        auto surface = std::make_shared<KeyEchoSurface>(
            clock_, window_.renderGuard().withFailureAction({}), sprites_,
            [this](std::uint64_t delayMs) { window_.post(&KeyEchoController::WakeSurfaceIn, delayMs); },
            [this, generation = ++surfaceGeneration_](const lumo::Rect& area) {
                window_.post(&KeyEchoController::FitWindow, generation, area);
            });
        surface->SetFrame(frameWidth, frameHeight);
        // The window holds what the first event draws (or the style's anchor) from its first frame on.
        const KeyEchoEvent none;
        const KeyEchoStyle style = CurrentStyle(*window);
        fontSize_ = style.fontSize;
        const lumo::Rect area = KeyEchoFirstEventArea(first != nullptr ? *first : none, style, frameWidth, frameHeight);
        const ScreenRect placed = PlacementFor(r, {}, area);
        const RECT rect{placed.left, placed.top, placed.right, placed.bottom};
        surface->Place({static_cast<float>(rect.left - r.left) / scale_, static_cast<float>(rect.top - r.top) / scale_},
                       static_cast<float>(rect.right - rect.left) / scale_,
                       static_cast<float>(rect.bottom - rect.top) / scale_);
        surface_ = std::move(surface);
        if (!window->setBoundsAndRoot(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, surface_))
            throw std::runtime_error("Cannot commit key echo overlay");
        frame_ = frame;
        committed_ = rect;
    }
    if (!visible_) {
        presents_->Reset();
        window->show();
        LogFormat("[KeyEcho] overlay shown at {},{} {}x{} on the monitor at {},{} {}x{}", committed_.left,
                  committed_.top, committed_.right - committed_.left, committed_.bottom - committed_.top, frame.left,
                  frame.top, frame.right - frame.left, frame.bottom - frame.top);
    }
    // Raised above what came up since it showed; a window already on top is left where it is (raising it again
    // has the window system restack it at every key).
    if (!visible_ || ShownWindowAbove(static_cast<HWND>(window->nativeHandle())))
        window->setTopmost(true);
    visible_ = true;
    window_.startTimer(kHideTimer, KeyEchoHideTimerMs(ReadKeyEchoDisplayDuration(config_)), [this] { OnHideTimer(); });
    return frame;
}

lumo::Win32Window* KeyEchoController::EnsurePopup() {
    LumoPopup& popup = window_.popup();
    if (popup.Window() != nullptr)
        return popup.Window();
    std::string failure = "no window";
    try {
        popup.Create(window_.Handle(), WindowRole::KeyEcho, true, 60);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    lumo::Win32Window* window = popup.Window();
    if (window == nullptr) {
        // Nothing is shown; the next event tries again, and the log hears of it once.
        if (!popupFailed_)
            LogFormat("[KeyEcho] the overlay window cannot be made ({}); nothing is shown until it can", failure);
        popupFailed_ = true;
        return nullptr;
    }
    if (popupFailed_)
        Log("[KeyEcho] the overlay window can be made again");
    popupFailed_ = false;
    // The content asks for the part of the picture that changed (a key widens one cap); the window keeps its
    // pixels between frames and the presenter hands the window system that part alone.
    window->options.partialFramesWhenTransparent = true;
    window->onFrameStatistics = [presents = presents_, window, clock = &clock_](const lumo::FrameTiming& frame) {
        presents->Add(frame.shown, frame.partial, window->scaleFactor(), static_cast<std::uint64_t>(clock->SteadyMs()));
    };
    return window;
}

ScreenRect KeyEchoController::PlacementFor(const ScreenRect& frame, const ScreenRect& current,
                                           const lumo::Rect& area) const {
    // A row of caps to spare before the window grows (a key widens the word being typed by less, and a new row
    // or group of caps comes at most that much lower), and two more to the sides once it does.
    const int lead = static_cast<int>(std::ceil((KeyCapFonts(fontSize_).capHeight + 10.0f) * scale_));
    return KeyEchoWindowRect(frame, current, KeyEchoScreenArea(area, frame, scale_), lead, 2 * lead);
}

void KeyEchoController::FitWindow(std::uint64_t generation, lumo::Rect area) {
    lumo::Win32Window* window = window_.lumoWindow();
    if (!visible_ || !surface_ || generation != surfaceGeneration_ || window == nullptr)
        return;
    const ScreenRect frame{frame_.left, frame_.top, frame_.right, frame_.bottom};
    const ScreenRect current{committed_.left, committed_.top, committed_.right, committed_.bottom};
    const ScreenRect next = PlacementFor(frame, current, area);
    if (next == current || !next.HasArea())
        return;
    const int width = next.right - next.left;
    const int height = next.bottom - next.top;
    // The origin reaches the content ahead of the size, and is taken with it: no frame is drawn shifted.
    window_.postToRender("place", [surface = surface_,
                                   origin = lumo::Point{static_cast<float>(next.left - frame.left) / scale_,
                                                        static_cast<float>(next.top - frame.top) / scale_},
                                   w = static_cast<float>(width) / scale_,
                                   h = static_cast<float>(height) / scale_] { surface->Place(origin, w, h); });
    if (!SetWindowPos(static_cast<HWND>(window->nativeHandle()), nullptr, next.left, next.top, width, height,
                      SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOCOPYBITS))
        throw std::runtime_error("Cannot grow key echo overlay");
    committed_ = {next.left, next.top, next.right, next.bottom};
}

void KeyEchoController::EchoKey(const std::wstring& label) {
    POINT cursor{};
    GetCursorPos(&cursor);
    KeyEchoEvent event{KeyEchoEvent::kKey, WideToUtf8(label), 0, 0, 0};
    ShowOverlay(cursor, &event);
    Submit(event);
}

void KeyEchoController::EchoPointer(const std::string& kind, POINT point, const std::string& button) {
    KeyEchoEvent event;
    event.kind = kind == "move" ? KeyEchoEvent::kMove : KeyEchoEvent::kClick;
    event.text = button;
    ShowOverlay(point, &event);
    Submit(event);
}

void KeyEchoController::EchoInputMethod(bool native, POINT point) {
    KeyEchoEvent event;
    event.kind = KeyEchoEvent::kInputMethod;
    event.native = native ? 1 : 0;
    ShowOverlay(point, &event);
    Submit(event);
}

void KeyEchoController::Submit(const KeyEchoEvent& event) {
    window_.guard("display", [&] {
        lumo::Win32Window* window = window_.lumoWindow();
        if (screenshotOverlay_.IsCaptureActive() || !surface_ || window == nullptr)
            return;
        const KeyEchoStyle style = CurrentStyle(*window);
        fontSize_ = style.fontSize;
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
    // Nothing shown, nothing kept: the render thread has stopped (its render caches ended with it), so the
    // caps' rasters go here, then what the caps put in the shared caches; the next show makes them again.
    const std::uint64_t capsDrawn = sprites_ ? sprites_->Rendered() - capsAtShow_ : 0;
    if (sprites_)
        sprites_->Release();
    lumo::releaseSharedCaches();
    visible_ = false;
    // Nothing shown: the input method is polled no longer than its watch after the last input.
    if (NowMs() >= inputMethodWatchEnd_)
        window_.stopTimer(kInputMethodTimer);
    if (window_.lumoWindow() != nullptr)
        window_.startTimer(kReleaseTimer, kReleaseAfterHideMs, [this] { OnReleaseTimer(); });
    LogFormat("[KeyEcho] overlay hidden: popup {}x{} at {},{}; {}; caps drawn in full: {}",
              committed_.right - committed_.left, committed_.bottom - committed_.top, committed_.left, committed_.top,
              DescribePresentSum(presents_->Sum()), capsDrawn);
}

void KeyEchoController::OnReleaseTimer() {
    window_.stopTimer(kReleaseTimer);
    if (visible_ || window_.lumoWindow() == nullptr)
        return;
    // Nothing has shown since the hide: the content, the caps' store, the window with its surfaces and render
    // resources, and the thread that asks about the focused control with its client go; the next show makes
    // them again.
    surface_.reset();
    sprites_.reset();
    window_.popup().Destroy();
    focus_.Release();
    frame_ = {};
    committed_ = {};
    Log("[KeyEcho] overlay window released");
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
