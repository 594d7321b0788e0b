#include "input/hooks/mouse_decision.h"

#include <algorithm>
#include <optional>

#include "app/config/sections/gesture_config.h"

namespace quorv {
namespace {

std::int64_t SquaredDistance(ScreenPoint a, ScreenPoint b) {
    const std::int64_t dx = static_cast<std::int64_t>(a.x) - b.x;
    const std::int64_t dy = static_cast<std::int64_t>(a.y) - b.y;
    return dx * dx + dy * dy;
}

std::uintptr_t Packed(ScreenPoint point) {
    return PackPoint(point.x, point.y);
}

void PostMouse(MouseHookEnvironment& env, const MouseEvent& event) {
    env.Post(kHookMsgMouse, ReportedMouseMessage(event), Packed(event.point));
}

void PostPhase(MouseHookEnvironment& env, GesturePhase phase, ScreenPoint point) {
    env.Post(kHookMsgGesturePhase, static_cast<std::uintptr_t>(phase), Packed(point));
}

bool AnyDragState(const HookState& state) {
    return state.movePending || state.resizePending || state.moving || state.resizing;
}

// Over an elevated window nothing of ours may go on: every gesture, drag and selection ends silently.
void ForgetForElevatedContext(HookState& state) {
    state.gestureActive = false;
    state.gestureMoved = false;
    state.wheelGestureFired = false;
    state.movePending = false;
    state.resizePending = false;
    state.moving = false;
    state.resizing = false;
    state.muteClickHeld = false;
    state.altUsedByDrag = false;
    state.moveWindow = nullptr;
    state.resizeWindow = nullptr;
    state.dragStart = {};
    state.dragStartRect = {};
    state.resizeFromLeft = false;
    state.resizeFromTop = false;
    state.selectionTracking = false;
    state.selectionDragged = false;
}

// The keyboard hook may have missed an Alt release (it went to an elevated window, say): while no Alt
// feature holds the press, the physical key state decides.
void RefreshAlt(HookState& state, MouseHookEnvironment& env) {
    if (!state.altDown || state.altUsedByDrag || AnyDragState(state) || state.muteClickHeld) {
        return;
    }
    if (!env.AltKeyDown()) {
        state.altDown = false;
        state.altConsumed = false;
    }
}

enum class Next : std::uint8_t { GestureBegin, Tracking, Tail };

MouseVerdict BeginGesture(const MouseEvent& event, HookState& state, MouseHookEnvironment& env, bool& toTail) {
    if (env.FindMouseShown()) {
        env.CloseFindMouse();
    }
    if (!env.GestureEnabled() || env.PointerConfined()) {
        toTail = true;
        return MouseVerdict::PassOn;
    }
    PostMouse(env, event);
    state.gestureActive = true;
    state.gestureStart = event.point;
    state.gestureMoved = false;
    state.wheelGestureFired = false;
    PostPhase(env, GesturePhase::Begin, event.point);
    return MouseVerdict::Swallow;
}

// The tracking step; true when the event was taken (and swallowed).
bool TrackGestureAndSelection(const MouseEvent& event, HookState& state, MouseHookEnvironment& env) {
    switch (event.message) {
        case MouseMessage::Wheel: {
            if (!state.gestureActive || event.wheelDelta == 0) {
                return false;
            }
            const char* shape = event.wheelDelta > 0 ? kWheelUpShape : kWheelDownShape;
            if (!env.PostWheelGesture(state.gestureStart, event.point, shape)) {
                return false;
            }
            state.gestureMoved = true;
            state.wheelGestureFired = true;
            PostPhase(env, GesturePhase::WheelGestureRan, event.point);
            return true;
        }
        case MouseMessage::RightUp: {
            if (!state.gestureActive) {
                return false;
            }
            state.gestureActive = false;
            if (state.gestureMoved) {
                state.gestureMoved = false;
                if (state.wheelGestureFired) {
                    state.wheelGestureFired = false;
                } else {
                    PostPhase(env, GesturePhase::End, event.point);
                }
            } else {
                env.ReplayRightClick();
            }
            return true;
        }
        case MouseMessage::Move: {
            if (state.gestureActive) {
                PostPhase(env, GesturePhase::Move, event.point);
                if (!state.gestureMoved &&
                    GestureConfig::LeftStart(static_cast<long long>(event.point.x) - state.gestureStart.x,
                                             static_cast<long long>(event.point.y) - state.gestureStart.y,
                                             env.GestureStartDistance())) {
                    state.gestureMoved = true;
                }
            }
            if (state.selectionTracking && !state.selectionDragged &&
                SquaredDistance(event.point, state.selectionPress) > kSelectionDragDistanceSquared) {
                state.selectionDragged = true;
            }
            return false;
        }
        case MouseMessage::LeftDown: {
            if (!state.altDown && !state.moving && env.CursorIsIBeam()) {
                state.selectionTracking = true;
                state.selectionDragged = false;
                state.selectionPress = event.point;
            }
            return false;
        }
        default:
            return false;
    }
}

MouseVerdict Tail(const MouseEvent& event, HookState& state, MouseHookEnvironment& env) {
    bool report = false;
    if (event.message == MouseMessage::LeftUp && state.selectionTracking) {
        bool finished = state.selectionDragged;
        if (!finished) {
            const std::uint64_t now = env.NowMs();
            const std::uint64_t last = state.lastSelectionClickTime;
            finished = now != last && now - last < env.DoubleClickTimeMs();
            state.lastSelectionClickTime = now;
        }
        state.selectionTracking = false;
        state.selectionDragged = false;
        if (finished && !env.SelectionPending() && env.SelectionToolbarEnabled()) {
            report = env.ClaimSelectionPending();
        }
    }
    PostMouse(env, event);
    if (report) {
        env.Post(kHookMsgTextSelected, Packed(event.point), 0);
    }
    return MouseVerdict::PassOn;
}

// A shortcut step that took the event; nullopt when the procedure goes on.
std::optional<MouseVerdict> Taken(ShortcutOutcome outcome, const MouseEvent& event, MouseHookEnvironment& env) {
    switch (outcome) {
        case ShortcutOutcome::Swallow:
            return MouseVerdict::Swallow;
        case ShortcutOutcome::PassOnWithoutPosting:
            return MouseVerdict::PassOn;
        case ShortcutOutcome::ReportAndPassOn:
            PostMouse(env, event);
            return MouseVerdict::PassOn;
        default:
            return std::nullopt;
    }
}

}  // namespace

MouseVerdict DecideMouseEvent(const MouseEvent& event, HookState& state, MouseHookEnvironment& env) {
    if (event.ours || event.injected) {
        return MouseVerdict::PassOn;
    }
    if (env.Paused()) {
        return MouseVerdict::PassOn;
    }
    if (env.SharingConsumes(event)) {
        return MouseVerdict::Swallow;
    }

    const bool rightButton = event.message == MouseMessage::RightDown || event.message == MouseMessage::RightUp;
    if (event.message == MouseMessage::RightUp && state.swallowRightUp) {
        state.swallowRightUp = false;
        return MouseVerdict::Swallow;
    }
    if (rightButton && env.CaptureActive()) {
        env.CloseCapture();
        state.swallowRightUp = event.message == MouseMessage::RightDown;
        return MouseVerdict::Swallow;
    }

    if (env.ElevatedContextAt(event.point)) {
        ForgetForElevatedContext(state);
        env.ShowNormalCursor();
        return MouseVerdict::PassOn;
    }

    RefreshAlt(state, env);
    const bool excluded = env.ForegroundExcluded();

    const bool buttonPress = event.message == MouseMessage::LeftDown || event.message == MouseMessage::RightDown ||
                             event.message == MouseMessage::MiddleDown;
    if (buttonPress && env.FindMouseShown()) {
        // The hub closes the find-mouse overlay when it hears of the press.
        PostMouse(env, event);
        return MouseVerdict::PassOn;
    }

    if (excluded) {
        env.CancelAllDrags(state);
        if (state.muteClickHeld && event.message == MouseMessage::MiddleUp) {
            state.muteClickHeld = false;
            return MouseVerdict::Swallow;
        }
        PostMouse(env, event);
        return MouseVerdict::PassOn;
    }

    if (const auto taken = Taken(env.AltShortcutsFirst(state, event), event, env)) {
        return *taken;
    }

    if (!env.CaptureRequested()) {
        if (!AnyDragState(state) && env.EdgeTriggerTakes(event)) {
            return MouseVerdict::Swallow;
        }
        if (const auto taken = Taken(env.DoubleClickShortcuts(state, event), event, env)) {
            return *taken;
        }
    }

    Next next = event.message == MouseMessage::RightDown ? Next::GestureBegin : Next::Tracking;
    if (state.altDown) {
        const ShortcutOutcome second = env.AltShortcutsSecond(state, event);
        if (const auto taken = Taken(second, event, env)) {
            return *taken;
        }
        // The gesture begin serves right presses only; anything else it is handed goes on to the tracking.
        if (second == ShortcutOutcome::BeginGesture && event.message == MouseMessage::RightDown) {
            next = Next::GestureBegin;
        } else if (second == ShortcutOutcome::BeginGesture || second == ShortcutOutcome::Track) {
            next = Next::Tracking;
        }
    }

    if (next == Next::GestureBegin) {
        bool toTail = false;
        const MouseVerdict begun = BeginGesture(event, state, env, toTail);
        if (!toTail) {
            return begun;
        }
        next = Next::Tail;
    }
    if (next == Next::Tracking && TrackGestureAndSelection(event, state, env)) {
        return MouseVerdict::Swallow;
    }
    return Tail(event, state, env);
}

}  // namespace quorv
