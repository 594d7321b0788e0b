#pragma once
// What the keyboard hook does with one key event, decided from plain values: keep the Alt state,
// let Escape close a screenshot capture, hand the capture its shortcut keys, send keys to a paired
// device while device sharing holds the input, and report everything else to the interaction hub.
// The hook procedure reads the system, calls DecideKeyboardEvent and carries the decision out.

#include <cstdint>
#include <optional>

#include "app/util/virtual_keys.h"
#include "input/events/hook_state.h"
#include "input/hooks/hook_messages.h"

namespace quorv {

// Modifier bits of a screenshot shortcut.
inline constexpr std::uint32_t kShortcutCtrl = 2;
inline constexpr std::uint32_t kShortcutAlt = 4;
inline constexpr std::uint32_t kShortcutShift = 8;

struct KeyEvent {
    unsigned message = kMsgKeyDown;
    std::uint32_t vk = 0;
    std::uint32_t scan = 0;
    std::uint32_t flags = 0;
    std::uintptr_t extraInfo = 0;
};

// The key flags that live in the screenshot frame and that only the keyboard hook writes.
struct ScreenshotKeyFlags {
    bool shiftHeld = false;
    bool shiftAlone = false;  // a Shift press not yet followed by another key
    bool tabHeld = false;

    friend bool operator==(const ScreenshotKeyFlags&, const ScreenshotKeyFlags&) = default;
};

// What the procedure read before deciding.
struct KeyContext {
    bool hasTarget = true;          // the hub window is known
    bool paused = false;            // the user paused the program
    bool captureActive = false;     // any screenshot capture flag is set
    bool captureShown = false;      // a capture was requested and its surface is shown
    bool captureSelecting = false;  // the capture's selection-state flag
    bool ctrlHeld = false;          // only read while captureShown
    bool forwardingToPeer = false;  // device sharing sends local input to a paired device
};

struct ScreenshotShortcut {
    std::uint32_t vk = 0;
    std::uint32_t modifiers = 0;

    friend bool operator==(const ScreenshotShortcut&, const ScreenshotShortcut&) = default;
};

struct KeyDecision {
    bool swallow = false;
    bool closeCapture = false;                   // close the running screenshot capture
    std::optional<ScreenshotShortcut> shortcut;  // post to the screenshot window when it exists
    bool forwardToPeer = false;                  // hand the key record to device sharing
    bool endedAltDrag = false;                   // the Alt drag state was reset: restore the cursors
    std::optional<std::uintptr_t> report;        // lParam of the key message to the hub

    friend bool operator==(const KeyDecision&, const KeyDecision&) = default;
};

inline constexpr bool IsAltKey(std::uint32_t vk) {
    return vk == kVkMenu || vk == kVkLMenu || vk == kVkRMenu;
}
inline constexpr bool IsShiftKey(std::uint32_t vk) {
    return vk == kVkShift || vk == kVkLShift || vk == kVkRShift;
}
inline constexpr bool IsArrowKey(std::uint32_t vk) {
    return vk >= kVkLeft && vk <= kVkDown;
}

namespace detail {

// The capture's own keys while its surface is shown. Empty when the key goes on to the later steps.
std::optional<KeyDecision> DecideCaptureKey(const KeyEvent& event, const KeyContext& context, ScreenshotKeyFlags& keys);

}  // namespace detail

// foregroundBlocked() answers whether the foreground window belongs to a process of higher
// integrity or is excluded; it is asked only for a key that would otherwise be reported.
// injectedTag is the marker of the program's own injected events.
template <typename ForegroundBlocked>
KeyDecision DecideKeyboardEvent(const KeyEvent& event, const KeyContext& context, HookState& state,
                                ScreenshotKeyFlags& keys, std::uintptr_t injectedTag,
                                ForegroundBlocked&& foregroundBlocked) {
    KeyDecision decision;
    if (!context.hasTarget || event.extraInfo == injectedTag || (event.flags & kKeyFlagInjected) != 0) {
        return decision;
    }
    const bool down = IsKeyDownMessage(event.message);
    const bool up = IsKeyUpMessage(event.message);

    if (IsAltKey(event.vk)) {
        if (down) {
            state.altDown = true;
            state.altConsumed = false;
        } else if (up) {
            state.altDown = false;
            state.altUsedByDrag = false;
            state.altConsumed = false;
        }
    }

    if (event.vk == kVkEscape) {
        if (down && context.captureActive) {
            state.swallowEscapeUp = true;
            decision.closeCapture = true;
            decision.swallow = true;
            return decision;
        }
        if (up && state.swallowEscapeUp) {
            state.swallowEscapeUp = false;
            decision.swallow = true;
            return decision;
        }
    }

    if (context.captureShown) {
        if (std::optional<KeyDecision> captured = detail::DecideCaptureKey(event, context, keys)) {
            return *captured;
        }
    }

    if (context.paused) {
        return decision;
    }
    if (context.forwardingToPeer) {
        decision.forwardToPeer = true;
        decision.swallow = true;
        return decision;
    }
    if (foregroundBlocked()) {
        state.ResetAltDrag();
        decision.endedAltDrag = true;
        return decision;
    }
    decision.report = PackKeyEvent(event.vk, event.scan, event.flags);
    return decision;
}

}  // namespace quorv
