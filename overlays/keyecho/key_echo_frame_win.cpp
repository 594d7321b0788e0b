#include "overlays/keyecho/key_echo_frame_win.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "actions/commands/screenshot_start.h"
#include "app/config/config_manager.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "input/exclusion/exclusion_rules.h"
#include "lumo/platform/win32_window.h"
#include "overlays/keyecho/key_echo_surface.h"
#include "overlays/shared/boundary_failure.h"
#include "overlays/shared/system_appearance.h"

namespace quorv {
namespace {

std::wstring KeyName(LONG argument) {
    wchar_t name[64] = {};
    const int length = GetKeyNameTextW(argument, name, 64);
    return length > 0 ? std::wstring(name, static_cast<std::size_t>(length)) : std::wstring();
}

}  // namespace

CKeyEchoFrame::CKeyEchoFrame(const ConfigManager& config, const ScreenshotOverlayServices& screenshotOverlay,
                             const Translator& texts, KeyEchoFrameLinks links)
    : config_(config),
      screenshotOverlay_(screenshotOverlay),
      texts_(texts),
      clock_(links.clock != nullptr ? *links.clock : base::SystemSteadyClock()),
      paused_(std::move(links.paused)) {}

bool CKeyEchoFrame::KeyHeld(int vk) {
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

void CKeyEchoFrame::TrackModifier(UINT message, UINT vk) {
    if (ModifierKeyName(vk).empty())
        return;
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        heldModifiers_.try_emplace(static_cast<int>(vk), NowMs());
    else if (message == WM_KEYUP || message == WM_SYSKEYUP)
        heldModifiers_.erase(static_cast<int>(vk));
}

CKeyEchoFrame::~CKeyEchoFrame() {
    if (IsWindow())
        DestroyWindowIfValid(*this);
}

void CKeyEchoFrame::Fail(const char* what, const std::exception* error) {
    LogBoundaryFailure("KeyEcho", what, error);
    if (IsWindow())
        DestroyWindowIfValid(*this);
}

void CKeyEchoFrame::ClearState() {
    heldModifiers_.clear();
    pendingModifier_ = 0;
    lastMoveEcho_ = 0;
    committed_ = {};
    inputMethodWatched_ = false;
    inputMethodWatchEnd_ = 0;
}

void CKeyEchoFrame::WatchInputMethod() {
    if (!IsWindow())
        return;
    inputMethodWatchEnd_ = NowMs() + kInputMethodWatchMs;
    if (!inputMethodWatched_)
        inputMethodWatched_ = ArmTimer(kInputMethodTimer, 100) != FALSE;
}

bool CKeyEchoFrame::QueryImeNativeMode(int& mode) {
    bool native = false;
    if (!ReadInputMethod(native))
        return false;
    mode = native ? 1 : 0;
    return true;
}

std::wstring CKeyEchoFrame::BuildLabel(UINT vk, UINT scanCode, UINT flags, bool& shortcut) {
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

void CKeyEchoFrame::OnKeyboardEvent(UINT message, UINT vk, UINT scanCode, UINT flags) {
    try {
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
    } catch (const std::exception& e) {
        Fail("key", &e);
    } catch (...) {
        Fail("key", nullptr);
    }
}

void CKeyEchoFrame::OnMouseEvent(UINT message, POINT point) {
    try {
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
    } catch (const std::exception& e) {
        Fail("pointer", &e);
    } catch (...) {
        Fail("pointer", nullptr);
    }
}

RECT CKeyEchoFrame::ShowOverlay(POINT point) {
    try {
        if (IsScreenshotBusy(screenshotOverlay_))
            return {};
        if (!IsWindow() && Create(nullptr, nullptr, L"", kOverlayStyle, kOverlayExStyle) == nullptr)
            return {};
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info))
            return {};
        const ScreenRect r =
            KeyEchoPopupRect({info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom});
        const RECT rect{r.left, r.top, r.right, r.bottom};
        if (popup_.Window() == nullptr)
            popup_.Create(Handle(), WindowRole::KeyEcho, true, 60);
        lumo::Win32Window* window = popup_.Window();
        if (!visible || !EqualRect(&rect, &committed_)) {
            surface_ = std::make_shared<KeyEchoSurface>(clock_);
            if (!window->setBoundsAndRoot(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                          surface_))
                throw std::runtime_error("Cannot commit key echo overlay");
            committed_ = rect;
        }
        if (!visible) {
            window->show();
            LogFormat("[KeyEcho] overlay shown at {},{} {}x{}", rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top);
        }
        window->setTopmost(true);
        visible = true;
        ArmTimer(kHideTimer, KeyEchoHideTimerMs(ReadKeyEchoDisplayDuration(config_)));
        return rect;
    } catch (const std::exception& e) {
        Fail("overlay", &e);
    } catch (...) {
        Fail("overlay", nullptr);
    }
    return {};
}

void CKeyEchoFrame::EchoKey(const std::wstring& label) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowOverlay(cursor);
    Submit({KeyEchoEvent::kKey, WideToUtf8(label), 0, 0, 0});
}

KeyEchoEvent CKeyEchoFrame::PointerEvent(int kind, POINT point) const {
    KeyEchoEvent event;
    event.kind = kind;
    event.x = EchoFraction(point.x, committed_.left, committed_.right - committed_.left);
    event.y = EchoFraction(point.y, committed_.top, committed_.bottom - committed_.top);
    return event;
}

void CKeyEchoFrame::EchoPointer(const std::string& kind, POINT point, const std::string& button) {
    ShowOverlay(point);
    KeyEchoEvent event = PointerEvent(kind == "move" ? KeyEchoEvent::kMove : KeyEchoEvent::kClick, point);
    event.text = button;
    Submit(event);
}

void CKeyEchoFrame::EchoInputMethod(bool native, POINT point) {
    ShowOverlay(point);
    KeyEchoEvent event = PointerEvent(KeyEchoEvent::kInputMethod, point);
    event.native = native ? 1 : 0;
    Submit(event);
}

void CKeyEchoFrame::Submit(const KeyEchoEvent& event) {
    try {
        if (IsScreenshotBusy(screenshotOverlay_) || !surface_ || popup_.Window() == nullptr)
            return;
        const Translator& language = texts_;
        BOOL animate = TRUE;
        if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
            animate = TRUE;
        const KeyEchoStyle style = ReadKeyEchoStyle(
            config_, popup_.Window()->textScale,
            language.Translate("settings.key_echo.input_method_chinese", "\xE4\xB8\xAD"),
            language.Translate("settings.key_echo.input_method_english", "En"), animate != FALSE, positionNote_);
        Deliver(event, style);
    } catch (const std::exception& e) {
        Fail("display", &e);
    } catch (...) {
        Fail("display", nullptr);
    }
}

void CKeyEchoFrame::Deliver(const KeyEchoEvent& event, const KeyEchoStyle& style) {
    HWND owner = Handle();
    popup_.Window()->postToRenderThread([surface = surface_, event, style, owner] {
        try {
            surface->Submit(event, style);
        } catch (const std::exception& e) {
            LogBoundaryFailure("KeyEcho", "update", &e);
            ::PostMessageW(owner, WM_CLOSE, 0, 0);
        } catch (...) {
            LogBoundaryFailure("KeyEcho", "update", nullptr);
            ::PostMessageW(owner, WM_CLOSE, 0, 0);
        }
    });
}

void CKeyEchoFrame::OnTimer(UINT_PTR id) {
    try {
        if (id == kHideTimer) {
            KillTimer(Handle(), kHideTimer);
            if (popup_.Window() != nullptr)
                popup_.TrimIdleResources();
            visible = false;
            Log("[KeyEcho] overlay hidden");
        } else if (id == kInputMethodTimer) {
            PollInputMethod();
            if (!visible && NowMs() >= inputMethodWatchEnd_) {
                KillTimer(Handle(), kInputMethodTimer);
                inputMethodWatched_ = false;
            }
        }
    } catch (const std::exception& e) {
        Fail("timer", &e);
    } catch (...) {
        Fail("timer", nullptr);
    }
}

void CKeyEchoFrame::PollInputMethod() {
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

}  // namespace quorv
