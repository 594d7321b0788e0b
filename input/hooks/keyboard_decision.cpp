#include "input/hooks/keyboard_decision.h"

namespace quorv::detail {

std::optional<KeyDecision> DecideCaptureKey(const KeyEvent& event, const KeyContext& context,
                                            ScreenshotKeyFlags& keys) {
    const bool down = IsKeyDownMessage(event.message);
    KeyDecision swallowed;
    swallowed.swallow = true;

    if (IsShiftKey(event.vk)) {
        if (down) {
            keys.shiftHeld = true;
            if (!context.captureSelecting) {
                keys.shiftAlone = true;
            }
        } else {
            keys.shiftHeld = false;
            if (keys.shiftAlone) {
                keys.shiftAlone = false;
                swallowed.shortcut = ScreenshotShortcut{kVkShift, 0};
            }
        }
        return swallowed;
    }
    if (event.vk == kVkTab) {
        if (down) {
            keys.shiftAlone = false;
            if (!keys.tabHeld) {
                keys.tabHeld = true;
                swallowed.shortcut = ScreenshotShortcut{kVkTab, keys.shiftHeld ? kShortcutShift : 0};
            }
        } else {
            keys.tabHeld = false;
        }
        return swallowed;
    }
    if (!down) {
        return std::nullopt;
    }
    keys.shiftAlone = false;
    const bool copy = event.vk == kVkC && context.ctrlHeld && !context.captureSelecting;
    if (copy || IsArrowKey(event.vk)) {
        std::uint32_t modifiers = 0;
        if (context.ctrlHeld) {
            modifiers |= kShortcutCtrl;
        }
        if ((event.flags & kKeyFlagAltDown) != 0) {
            modifiers |= kShortcutAlt;
        }
        if (keys.shiftHeld) {
            modifiers |= kShortcutShift;
        }
        swallowed.shortcut = ScreenshotShortcut{event.vk, modifiers};
        return swallowed;
    }
    return std::nullopt;
}

}  // namespace quorv::detail
