#include "overlays/hub/input_routing.h"

#include "app/config/config_keys.h"
#include "input/events/mouse_event.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/keyboard_decision.h"

namespace quorv {
namespace {

bool ReadSwitch(const nlohmann::json& config, const char* section, const char* key, bool fallback) {
    if (!config.is_object()) {
        return fallback;
    }
    const auto sectionIt = config.find(section);
    if (sectionIt == config.end() || !sectionIt->is_object()) {
        return fallback;
    }
    const auto it = sectionIt->find(key);
    return it != sectionIt->end() && it->is_boolean() ? it->get<bool>() : fallback;
}

constexpr bool IsCtrlKey(std::uint32_t vk) {
    return vk == kVkLControl || vk == kVkRControl;
}

// Keys whose auto-repeat does not reach key echo.
constexpr bool IsEchoSilentRepeat(std::uint32_t vk) {
    return (vk >= kVkF1 && vk <= kVkF24) || vk == kVkEscape;
}

// Button presses and releases, both wheels and the X buttons.
constexpr bool IsButtonOrWheel(unsigned message) {
    return message >= kMsgLButtonDown && message <= kMsgMouseHWheel;
}

}  // namespace

RoutingSwitches RoutingSwitches::FromConfig(const nlohmann::json& config) {
    RoutingSwitches s;
    s.statsEnabled = ReadSwitch(config, kInputStatsSection, kEnabledKey, s.statsEnabled);
    s.keyEcho = ReadSwitch(config, kKeyEchoSection, kEnabledKey, s.keyEcho);
    s.keyEchoKeyboard = ReadSwitch(config, kKeyEchoSection, kKeyEchoShowKeyboardKey, s.keyEchoKeyboard);
    s.keyEchoClicks = ReadSwitch(config, kKeyEchoSection, kKeyEchoShowMouseClickKey, s.keyEchoClicks);
    s.keyEchoMoves = ReadSwitch(config, kKeyEchoSection, kKeyEchoShowMouseMoveKey, s.keyEchoMoves);
    s.findMouse = ReadSwitch(config, kFindMouseSection, kEnabledKey, s.findMouse);
    s.findMouseCtrl = ReadSwitch(config, kFindMouseSection, kFindMouseCtrlKey, s.findMouseCtrl);
    s.findMouseShake = ReadSwitch(config, kFindMouseSection, kFindMouseShakeKey, s.findMouseShake);
    s.doubleCtrlC = ReadSwitch(config, kSelectionToolbarSection, kSelectionDoubleCtrlCKey, s.doubleCtrlC);
    s.autoCopySelection = ReadSwitch(config, kSelectionToolbarSection, kSelectionAutoCopyKey, s.autoCopySelection);
    return s;
}

RoutingCalls HubInputRouter::OnKey(unsigned message, std::uintptr_t packedKey, const RoutingScene& scene,
                                   const RoutingSwitches& switches, InputStatsSink& sink) {
    RoutingCalls calls;
    const bool down = IsKeyDownMessage(message);
    if (!down && !IsKeyUpMessage(message)) {
        return calls;
    }
    const std::uint32_t vk = static_cast<std::uint32_t>(packedKey & 0xFFu);
    const StatsGate gate{scene.paused, scene.excluded, switches.statsEnabled};
    const bool echoOpen =
        !scene.paused && !scene.excluded && !scene.screenshotBusy && switches.keyEcho && switches.keyEchoKeyboard;

    if (down) {
        calls.closeToolbar = scene.toolbarShown;
        calls.statsBroadcast = stats_.OnKey(message, packedKey, gate, sink);  // keeps the key table
        const bool repeat = stats_.LastKeyWasRepeat();
        calls.finishLongCapture = vk == kVkSpace && !repeat && scene.longCaptureCapturing;
        TrackCopyKey(vk, repeat, scene, switches);
        calls.closeFindMouse = scene.findMouseShown;
        TrackCtrlDown(vk);
        calls.keyEcho = echoOpen && !(repeat && (IsEchoSilentRepeat(vk) || scene.modifierHeld));
        return calls;
    }

    stats_.OnKey(message, packedKey, gate, sink);
    if (vk == kVkC && copyChordArmed_) {
        copyChordArmed_ = false;
        calls.requestSelection = !scene.paused && !scene.excluded && !scene.screenshotBusy && switches.doubleCtrlC &&
                                 !scene.selectionPending;
    }
    if (IsCtrlKey(vk) && ctrlDown_) {
        calls.showFindMouse = CtrlReleased(scene, switches);
    }
    calls.keyEcho = echoOpen;
    return calls;
}

void HubInputRouter::TrackCopyKey(std::uint32_t vk, bool repeat, const RoutingScene& scene,
                                  const RoutingSwitches& switches) {
    if (repeat) {
        return;
    }
    if (vk != kVkC) {
        if (!IsCtrlKey(vk)) {
            copyChordArmed_ = false;
            lastCopyKeyMs_ = 0;
        }
        return;
    }
    if (!ctrlDown_ || stats_.IsKeyDown(kVkLMenu) || stats_.IsKeyDown(kVkRMenu) || stats_.IsKeyDown(kVkLWin) ||
        stats_.IsKeyDown(kVkRWin)) {
        copyChordArmed_ = false;
        lastCopyKeyMs_ = 0;
        return;
    }
    if (!scene.paused && !scene.excluded && !scene.screenshotBusy && switches.doubleCtrlC && lastCopyKeyMs_ != 0 &&
        scene.nowMs - lastCopyKeyMs_ <= kCopyChordMs && !scene.selectionPending) {
        copyChordArmed_ = true;
        lastCopyKeyMs_ = 0;
    } else {
        copyChordArmed_ = false;
        lastCopyKeyMs_ = scene.nowMs;
    }
}

void HubInputRouter::TrackCtrlDown(std::uint32_t vk) {
    if (IsCtrlKey(vk)) {
        if (!ctrlDown_) {
            ctrlDown_ = true;
            keyDuringCtrl_ = false;
        }
    } else {
        // Any other key between two Ctrl releases breaks the double press, also one typed after the
        // first release.
        if (ctrlDown_) {
            keyDuringCtrl_ = true;
        }
        lastCtrlReleaseMs_ = 0;
    }
}

// The release of a Ctrl key that went down alone; true when it completes a double press that shows the
// spotlight. The pause does not count here.
bool HubInputRouter::CtrlReleased(const RoutingScene& scene, const RoutingSwitches& switches) {
    ctrlDown_ = false;
    bool show = false;
    if (keyDuringCtrl_) {
        lastCtrlReleaseMs_ = 0;
    } else if (lastCtrlReleaseMs_ != 0 && scene.nowMs - lastCtrlReleaseMs_ < kDoubleCtrlMs) {
        show = !scene.excluded && !scene.screenshotBusy && switches.findMouse && switches.findMouseCtrl;
        lastCtrlReleaseMs_ = 0;
    } else {
        lastCtrlReleaseMs_ = scene.nowMs;
    }
    keyDuringCtrl_ = false;
    return show;
}

RoutingCalls HubInputRouter::OnMouse(unsigned message, int x, int y, const RoutingScene& scene,
                                     const RoutingSwitches& switches, InputStatsSink& sink) {
    RoutingCalls calls;
    calls.closeToolbar = scene.toolbarShown && IsButtonOrWheel(message) && !scene.pointInToolbar;
    const StatsGate gate{scene.paused, scene.excluded, switches.statsEnabled};
    const bool open = !scene.paused && !scene.excluded;
    switch (message) {
        case kMsgMouseMove:
            if (open) {
                calls.keyEcho = !scene.screenshotBusy && switches.keyEcho && switches.keyEchoMoves;
                calls.statsBroadcast = stats_.OnMouse(message, x, y, gate, sink);
            }
            if (scene.findMouseShown && !scene.findMouseClosing) {
                calls.followCursor = true;
            } else {
                calls.trackShake = open && !scene.screenshotBusy && switches.findMouse && switches.findMouseShake;
            }
            break;
        case kMsgLButtonDown:
        case kMsgRButtonDown:
        case kMsgMButtonDown:
            if (open) {
                calls.keyEcho = !scene.screenshotBusy && switches.keyEcho && switches.keyEchoClicks;
                calls.statsBroadcast = stats_.OnMouse(message, x, y, gate, sink);
            }
            calls.closeFindMouse = scene.findMouseShown;
            calls.finishLongCapture = scene.longCaptureCapturing && !scene.pointOnLongCapture;
            break;
        case kMsgMouseWheel:
            calls.statsBroadcast = stats_.OnMouse(message, x, y, gate, sink);
            break;
        default:
            break;
    }
    return calls;
}

bool HubInputRouter::AdmitSnapshotRequest(bool statsPageShown, std::uint64_t nowMs, bool force) {
    return statsPageShown && throttle_.Admit(nowMs, force);
}

}  // namespace quorv
