#pragma once
// What the interaction hub hands its input to: one small interface per feature, each implemented by the
// feature's own owner (which makes its window on demand and follows its switch), and the statistics'
// sink and page. The object graph gives the hub the ones the program has; a missing one is logged once
// when input would go to it and the hub carries on. UI thread.

#include <windows.h>

#include "app/util/screen_geometry.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/pointer_moves.h"
#include "input/stats/input_stats_sink.h"

namespace quorv {

// The find-mouse spotlight.
class SpotlightInput {
public:
    virtual ~SpotlightInput() = default;
    // Shown with its popup; hiding (it no longer follows the pointer).
    virtual bool IsShowing() const = 0;
    virtual bool IsClosing() const = 0;
    // Shows the spotlight at the point; hold keeps it for the configured time.
    virtual void ShowAt(POINT point, bool hold) = 0;
    virtual void FollowCursor(POINT point) = 0;
    // One report of plain moves, in order with their ticks, for the shake test (a shake shows the spotlight).
    virtual void TrackShake(const PointerMoves& moves) = 0;
    // Starts hiding the spotlight.
    virtual void Close() = 0;
};

// Key echo: one key message (virtual key, scan code, hook flags) or one mouse message at its point.
class KeyEchoInput {
public:
    virtual ~KeyEchoInput() = default;
    virtual void OnKeyboardEvent(UINT message, UINT virtualKey, UINT scanCode, UINT flags) = 0;
    virtual void OnMouseEvent(UINT message, POINT point) = 0;
};

// The selection toolbar.
class SelectionToolbarInput {
public:
    virtual ~SelectionToolbarInput() = default;
    virtual bool IsShowing() const = 0;
    // Whether the screen point lies on the shown toolbar.
    virtual bool ContainsPoint(POINT point) const = 0;
    // A text was selected (the hooks saw a selection, or the copy chord) with the pointer at the point: the
    // toolbar shows for it, with the text copied first when the settings ask for it.
    virtual void ShowForSelection(POINT point) = 0;
    virtual void Close() = 0;
};

// The long screenshot.
class LongCaptureInput {
public:
    virtual ~LongCaptureInput() = default;
    virtual bool IsCapturing() const = 0;
    // The window whose clicks do not end the capture; null when it has none.
    virtual HWND CaptureSurfaceWindow() const = 0;
    // Finishes the capture with what it has.
    virtual void FinishCapture() = 0;
};

// The gesture overlay: one phase of the mouse hook's gesture with the hook's point.
class GestureInput {
public:
    virtual ~GestureInput() = default;
    virtual void OnGesturePhase(GesturePhase phase, ScreenPoint point) = 0;
};

// The settings window's statistics page.
class InputStatsPage {
public:
    virtual ~InputStatsPage() = default;
    // True while it shows (visible, not minimised).
    virtual bool IsShowing() const = 0;
    // Asks the statistics for a snapshot and hands it to the page if it still shows then.
    virtual void SendSnapshot() = 0;
};

// Where the hub's input goes; null: the program has none (nothing is counted without a sink).
struct HubInputs {
    SpotlightInput* spotlight = nullptr;
    KeyEchoInput* keyEcho = nullptr;
    SelectionToolbarInput* selectionToolbar = nullptr;
    LongCaptureInput* longCapture = nullptr;
    GestureInput* gesture = nullptr;
    InputStatsSink* stats = nullptr;
    InputStatsPage* statsPage = nullptr;
};

}  // namespace quorv
