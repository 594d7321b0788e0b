#include "input/triggers/alt_shortcuts.h"

#include <cstdlib>

namespace quorv {
namespace {

long long DragDistanceSquared(ScreenPoint a, ScreenPoint b) {
    const long long dx = static_cast<long long>(a.x) - b.x;
    const long long dy = static_cast<long long>(a.y) - b.y;
    return dx * dx + dy * dy;
}

int ResizeCursor(const HookState& state) {
    return state.resizeFromLeft != state.resizeFromTop ? kDiagonalUpCursor : kDiagonalDownCursor;
}

bool Usable(AltShortcutSystem& system, void* window) {
    return window != nullptr && system.IsWindow(window) && !system.IsMaximized(window);
}

void ClearMove(HookState& state) {
    state.moveWindow = nullptr;
    state.dragStart = {};
    state.dragStartRect = {};
}

void ClearResize(HookState& state) {
    state.resizeWindow = nullptr;
    state.dragStart = {};
    state.dragStartRect = {};
    state.resizeFromLeft = false;
    state.resizeFromTop = false;
}

void PlaceDragged(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    const int dx = event.point.x - state.dragStart.x;
    const int dy = event.point.y - state.dragStart.y;
    const ScreenRect& start = state.dragStartRect;
    const ScreenPoint target = system.SnapToWorkArea(state.moveWindow, start, start.left + dx, start.top + dy);
    if (!system.PlaceWindow(state.moveWindow, target)) {
        state.moving = false;
        state.moveWindow = nullptr;
        system.SetDragCursor(kNormalCursor);
    }
}

ScreenRect CurrentResizeRect(const HookState& state, const MouseEvent& event) {
    return ResizeRect(state.dragStartRect, event.point.x - state.dragStart.x, event.point.y - state.dragStart.y,
                      state.resizeFromLeft, state.resizeFromTop);
}

MouseStepResult MovePendingStep(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (event.message == MouseMessage::LeftUp) {
        state.movePending = false;
        state.altConsumed = true;
        ClearMove(state);
        system.SetDragCursor(kNormalCursor);
        if (state.altDown) {
            system.ReplayAltClickLater(false);
        }
        return MouseStepResult::Swallow;
    }
    if (!Usable(system, state.moveWindow)) {
        state.movePending = false;
        state.moveWindow = nullptr;
        system.SetDragCursor(kNormalCursor);
        return MouseStepResult::Continue;
    }
    if (event.message == MouseMessage::Move && state.altDown &&
        DragDistanceSquared(event.point, state.dragStart) > kDragStartSquaredDistance) {
        const ScreenRect& start = state.dragStartRect;
        const ScreenPoint target =
            system.SnapToWorkArea(state.moveWindow, start, start.left + event.point.x - state.dragStart.x,
                                  start.top + event.point.y - state.dragStart.y);
        system.PlaceWindow(state.moveWindow, target);
        state.movePending = false;
        state.moving = true;
        system.SetDragCursor(kMoveCursor);
    }
    return MouseStepResult::Continue;
}

MouseStepResult ResizePendingStep(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (event.message == MouseMessage::RightUp) {
        state.resizePending = false;
        state.altConsumed = true;
        ClearResize(state);
        system.SetDragCursor(kNormalCursor);
        if (state.altDown) {
            system.ReplayAltClickLater(true);
        }
        return MouseStepResult::Swallow;
    }
    if (!Usable(system, state.resizeWindow)) {
        state.resizePending = false;
        state.resizeWindow = nullptr;
        state.resizeFromLeft = false;
        state.resizeFromTop = false;
        system.SetDragCursor(kNormalCursor);
        return MouseStepResult::Continue;
    }
    if (event.message == MouseMessage::Move && state.altDown &&
        DragDistanceSquared(event.point, state.dragStart) > kDragStartSquaredDistance) {
        system.ResizeWindow(state.resizeWindow, CurrentResizeRect(state, event));
        state.resizePending = false;
        state.resizing = true;
        state.altConsumed = true;
        system.SetDragCursor(ResizeCursor(state));
    }
    return MouseStepResult::Continue;
}

MouseStepResult MovingStep(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (event.message == MouseMessage::Move) {
        if (state.altDown && Usable(system, state.moveWindow)) {
            system.SetDragCursor(kMoveCursor);
            if (event.point.x != state.dragStart.x || event.point.y != state.dragStart.y) {
                PlaceDragged(state, event, system);
            }
        } else {
            state.moving = false;
            state.altUsedByDrag = state.altDown;
            state.altConsumed = true;
            ClearMove(state);
            system.SetDragCursor(kNormalCursor);
        }
        return MouseStepResult::Continue;
    }
    if (event.message == MouseMessage::LeftUp) {
        state.moving = false;
        state.altConsumed = true;
        ClearMove(state);
        system.SetDragCursor(kNormalCursor);
        return MouseStepResult::Swallow;
    }
    return MouseStepResult::Continue;
}

MouseStepResult ResizingStep(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (event.message == MouseMessage::Move) {
        if (state.altDown && Usable(system, state.resizeWindow)) {
            system.SetDragCursor(ResizeCursor(state));
            system.ResizeWindow(state.resizeWindow, CurrentResizeRect(state, event));
        } else {
            state.resizing = false;
            state.altUsedByDrag = state.altDown;
            state.altConsumed = true;
            state.resizeWindow = nullptr;
            state.resizeFromLeft = false;
            state.resizeFromTop = false;
            system.SetDragCursor(kNormalCursor);
        }
        return MouseStepResult::Continue;
    }
    if (event.message == MouseMessage::RightUp) {
        state.resizing = false;
        state.altConsumed = true;
        ClearResize(state);
        system.SetDragCursor(kNormalCursor);
        return MouseStepResult::Swallow;
    }
    return MouseStepResult::Continue;
}

// The draggable window under the pointer with its rectangle, or null.
void* DraggableWindowAt(const MouseEvent& event, AltShortcutSystem& system, ScreenRect& rect) {
    void* window = system.MovableWindowAt(event.point);
    if (window == nullptr || window == system.TargetWindow()) {
        return nullptr;
    }
    std::optional<ScreenRect> found = system.WindowRect(window);
    if (!found) {
        return nullptr;
    }
    rect = *found;
    return window;
}

// What a double-click shortcut keeps between clicks.
struct DoubleClickMemory {
    std::uint64_t& clickTime;
    ScreenPoint& clickPoint;
    bool& doubleClicked;
};

bool WithinDoubleClick(const DoubleClickMemory& memory, const MouseEvent& event, AltShortcutSystem& system) {
    if (memory.clickTime == 0 || event.timeMs < memory.clickTime ||
        event.timeMs - memory.clickTime > system.DoubleClickTimeMs()) {
        return false;
    }
    const ScreenPoint size = system.DoubleClickSize();
    return std::llabs(static_cast<long long>(event.point.x) - memory.clickPoint.x) <= size.x &&
           std::llabs(static_cast<long long>(event.point.y) - memory.clickPoint.y) <= size.y;
}

// The release half of a double-click shortcut: remembers a click on the empty space, forgets
// anything else, and records nothing after the release that ends a fired double click.
template <typename IsEmptySpace>
void RecordRelease(const DoubleClickMemory& memory, bool eligible, const MouseEvent& event,
                   IsEmptySpace&& isEmptySpace) {
    if (memory.doubleClicked) {
        memory.doubleClicked = false;
        return;
    }
    if (eligible && isEmptySpace()) {
        memory.clickTime = event.timeMs;
        memory.clickPoint = event.point;
    } else {
        memory.clickTime = 0;
    }
}

}  // namespace

bool AnyAltDrag(const HookState& state) {
    return state.movePending || state.resizePending || state.moving || state.resizing;
}

void EndAllAltDrags(HookState& state, AltShortcutSystem& system) {
    bool ended = false;
    if (state.movePending || state.moving) {
        state.movePending = false;
        state.moving = false;
        ClearMove(state);
        ended = true;
    }
    if (state.resizePending || state.resizing) {
        state.resizePending = false;
        state.resizing = false;
        ClearResize(state);
        ended = true;
    }
    if (ended) {
        system.SetDragCursor(kNormalCursor);
    }
}

MouseStepResult RunAltShortcutsFirst(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (event.message == MouseMessage::MiddleUp && state.muteClickHeld) {
        state.muteClickHeld = false;
        state.altConsumed = true;
        return MouseStepResult::Swallow;
    }
    if (event.message == MouseMessage::MiddleDown && state.altDown && !state.altConsumed && !state.altUsedByDrag &&
        system.ConfigBool(kAltMuteClickKey, true)) {
        system.ToggleMute();
        state.muteClickHeld = true;
        state.altUsedByDrag = true;
        system.SendAltUp();
        return MouseStepResult::Swallow;
    }
    // Each block runs while its state is set; one that does not swallow lets the next one run.
    if (state.movePending && MovePendingStep(state, event, system) == MouseStepResult::Swallow) {
        return MouseStepResult::Swallow;
    }
    if (state.resizePending && ResizePendingStep(state, event, system) == MouseStepResult::Swallow) {
        return MouseStepResult::Swallow;
    }
    if (state.moving && MovingStep(state, event, system) == MouseStepResult::Swallow) {
        return MouseStepResult::Swallow;
    }
    if (state.resizing && ResizingStep(state, event, system) == MouseStepResult::Swallow) {
        return MouseStepResult::Swallow;
    }
    return MouseStepResult::Continue;
}

MouseStepResult RunDoubleClickShortcuts(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (event.message != MouseMessage::LeftDown && event.message != MouseMessage::LeftUp) {
        return MouseStepResult::Continue;
    }
    const bool eligible = !state.altDown && !AnyAltDrag(state);
    const DoubleClickMemory desktop{state.desktopClickTime, state.desktopClickPoint, state.desktopDoubleClicked};
    const DoubleClickMemory taskbar{state.taskbarClickTime, state.taskbarClickPoint, state.taskbarDoubleClicked};

    if (event.message == MouseMessage::LeftDown) {
        if (eligible && system.ConfigBool(kDesktopIconToggleKey, false) && WithinDoubleClick(desktop, event, system) &&
            system.DesktopSpotAt(event.point) != DesktopSpot::None) {
            state.desktopClickTime = 0;
            state.desktopDoubleClicked = true;
            // The icons are toggled on a thread that has COM; a click on an icon is ruled out there.
            if (system.ToggleDesktopIconsLater(state.desktopClickPoint, event.point)) {
                return MouseStepResult::PassOnWithoutPosting;
            }
        }
        if (eligible && system.ConfigBool(kTaskbarShowDesktopKey, false) && WithinDoubleClick(taskbar, event, system) &&
            system.IsEmptyTaskbarAt(event.point)) {
            state.taskbarClickTime = 0;
            state.taskbarDoubleClicked = true;
            system.ShowDesktop();
            return MouseStepResult::PassOnWithoutPosting;
        }
        return MouseStepResult::Continue;
    }

    RecordRelease(desktop, eligible && system.ConfigBool(kDesktopIconToggleKey, false), event,
                  [&] { return system.DesktopSpotAt(event.point) != DesktopSpot::None; });
    RecordRelease(taskbar, eligible && system.ConfigBool(kTaskbarShowDesktopKey, false), event,
                  [&] { return system.IsEmptyTaskbarAt(event.point); });
    return MouseStepResult::Continue;
}

MouseStepResult RunAltShortcutsSecond(HookState& state, const MouseEvent& event, AltShortcutSystem& system) {
    if (!state.altDown) {
        return MouseStepResult::Continue;
    }
    switch (event.message) {
        case MouseMessage::Wheel:
            if (!AnyAltDrag(state) && system.ConfigBool(kAltVolumeKey, true)) {
                const int step = system.ConfigInt(kAltVolumeStepKey, kDefaultAltVolumeStep);
                system.StepVolume(event.wheelDelta > 0 ? step : -step);
                state.altConsumed = true;
                return MouseStepResult::Swallow;
            }
            return MouseStepResult::Track;
        case MouseMessage::LeftDown: {
            ScreenRect rect;
            void* window = system.ConfigBool(kAltMoveKey, true) ? DraggableWindowAt(event, system, rect) : nullptr;
            if (window == nullptr) {
                return MouseStepResult::Track;
            }
            state.movePending = true;
            state.altUsedByDrag = true;
            system.SendAltUp();
            state.moveWindow = window;
            state.dragStart = event.point;
            state.dragStartRect = rect;
            return MouseStepResult::Swallow;
        }
        case MouseMessage::RightDown: {
            ScreenRect rect;
            void* window = system.ConfigBool(kAltMoveKey, true) ? DraggableWindowAt(event, system, rect) : nullptr;
            if (window == nullptr) {
                return MouseStepResult::BeginGesture;
            }
            state.resizePending = true;
            state.altUsedByDrag = true;
            system.SendAltUp();
            state.resizeWindow = window;
            state.dragStart = event.point;
            state.dragStartRect = rect;
            state.resizeFromLeft = event.point.x < (rect.left + rect.right) / 2;
            state.resizeFromTop = event.point.y < (rect.top + rect.bottom) / 2;
            return MouseStepResult::Swallow;
        }
        default:
            return MouseStepResult::Track;
    }
}

ScreenRect ResizeRect(const ScreenRect& start, int dx, int dy, bool fromLeft, bool fromTop) {
    ScreenRect rect = start;
    if (fromLeft) {
        rect.left += dx;
        if (rect.right - rect.left < kMinResizeWidth) {
            rect.left = rect.right - kMinResizeWidth;
        }
    } else {
        rect.right += dx;
        if (rect.right - rect.left < kMinResizeWidth) {
            rect.right = rect.left + kMinResizeWidth;
        }
    }
    if (fromTop) {
        rect.top += dy;
        if (rect.bottom - rect.top < kMinResizeHeight) {
            rect.top = rect.bottom - kMinResizeHeight;
        }
    } else {
        rect.bottom += dy;
        if (rect.bottom - rect.top < kMinResizeHeight) {
            rect.bottom = rect.top + kMinResizeHeight;
        }
    }
    return rect;
}

}  // namespace quorv
