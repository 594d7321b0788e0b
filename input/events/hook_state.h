#pragma once
// What the two hook procedures remember between events. Every field belongs to the hook thread;
// the procedures run there one event at a time, so nothing here needs a lock.

#include <cstdint>

#include "app/util/utils_window.h"

namespace quorv {

struct HookState {
    // Gesture recording (right button).
    bool gestureActive = false;
    ScreenPoint gestureStart;
    bool gestureMoved = false;
    bool wheelGestureFired = false;

    // Alt window drags and the Alt shortcuts.
    bool movePending = false;
    bool resizePending = false;
    bool moving = false;
    bool resizing = false;
    bool muteClickHeld = false;
    bool altDown = false;
    bool altUsedByDrag = false;
    bool altConsumed = false;
    void* moveWindow = nullptr;
    void* resizeWindow = nullptr;
    ScreenPoint dragStart;
    ScreenRect dragStartRect;
    bool resizeFromLeft = false;
    bool resizeFromTop = false;

    // A right press that closed a running screenshot; its release is swallowed.
    bool swallowRightUp = false;

    // Text selection tracking.
    bool selectionTracking = false;
    bool selectionDragged = false;
    ScreenPoint selectionPress;
    std::uint64_t lastSelectionClickTime = 0;

    // Clicks on empty desktop and taskbar space.
    std::uint64_t desktopClickTime = 0;
    ScreenPoint desktopClickPoint;
    bool desktopDoubleClicked = false;
    std::uint64_t taskbarClickTime = 0;
    ScreenPoint taskbarClickPoint;
    bool taskbarDoubleClicked = false;

    // An Escape press that closed a screenshot; its release is swallowed.
    bool swallowEscapeUp = false;

    // Ends any Alt drag or pending drag and forgets the Alt press.
    void ResetAltDrag() {
        movePending = false;
        resizePending = false;
        moving = false;
        resizing = false;
        muteClickHeld = false;
        altDown = false;
        altUsedByDrag = false;
        altConsumed = false;
        moveWindow = nullptr;
        resizeWindow = nullptr;
        dragStart = {};
        dragStartRect = {};
        resizeFromLeft = false;
        resizeFromTop = false;
    }
};

}  // namespace quorv
