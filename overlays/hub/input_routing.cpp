#include "overlays/hub/input_routing.h"

#include "input/events/mouse_event.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/keyboard_decision.h"

namespace quorv {
namespace {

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
    s.statsEnabled = SectionReader(config, InputStatsConfig::kSection)(InputStatsConfig::kEnabled);
    const KeyEchoConfig keyEcho = KeyEchoConfig::Read(config);
    s.keyEcho = keyEcho.enabled;
    s.keyEchoKeyboard = keyEcho.showKeyboard;
    s.keyEchoClicks = keyEcho.showMouseClick;
    s.keyEchoMoves = keyEcho.showMouseMove;
    const FindMouseConfig findMouse = FindMouseConfig::Read(config);
    s.findMouse = findMouse.enabled;
    s.findMouseCtrl = findMouse.ctrl;
    s.findMouseShake = findMouse.shake;
    const SectionReader selection(config, SelectionToolbarConfig::kSection);
    s.doubleCtrlC = selection(SelectionToolbarConfig::kDoubleCtrlC);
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
            return OnPointerMoves({PointerSample{{x, y}, scene.nowMs}}, scene, switches, sink);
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

RoutingCalls HubInputRouter::OnPointerMoves(const PointerMoves& moves, const RoutingScene& scene,
                                            const RoutingSwitches& switches, InputStatsSink& sink) {
    RoutingCalls calls;
    if (moves.empty()) {
        return calls;
    }
    const bool open = !scene.paused && !scene.excluded;
    if (open) {
        calls.keyEcho = !scene.screenshotBusy && switches.keyEcho && switches.keyEchoMoves;
        calls.statsBroadcast = stats_.OnMoves(moves, StatsGate{scene.paused, scene.excluded, switches.statsEnabled}, sink);
    }
    if (scene.findMouseShown && !scene.findMouseClosing) {
        calls.followCursor = true;
    } else {
        calls.trackShake = open && !scene.screenshotBusy && switches.findMouse && switches.findMouseShake;
    }
    return calls;
}

bool HubInputRouter::AdmitSnapshotRequest(bool statsPageShown, std::uint64_t nowMs, bool force) {
    return statsPageShown && throttle_.Admit(nowMs, force);
}

}  // namespace quorv
