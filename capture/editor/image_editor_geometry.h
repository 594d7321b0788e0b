#pragma once
// The arithmetic of the image editor's window: its opening size and place on the work area, the hit
// test of its borderless frame, its minimum size, what each result of the image surface does there, and
// the private copy of a local resource an editor opens. Physical pixels unless said otherwise.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/util/utils_window.h"
#include "capture/surface/native_image_result.h"

namespace quorv {

// The frame, in logical units: resize borders, the surface's transparent margin around its card (none
// while maximised), the draggable title strip inside it and the title buttons' strip at its right end.
inline constexpr int kEditorResizeBorder = 22;
inline constexpr int kEditorCardInset = 16;
inline constexpr int kEditorCaptionHeight = 40;
inline constexpr int kEditorTitleButtonsWidth = 120;
// The smallest window, in logical units before the system frame is added.
inline constexpr int kEditorMinWidth = 640;
inline constexpr int kEditorMinHeight = 400;
// The smallest opening size and the room around the image, in logical units.
inline constexpr int kEditorDefaultWidth = 680;
inline constexpr int kEditorDefaultHeight = 440;
// Around the image: the card's margin on each side, the bars above it (toolbar and options bar).
inline constexpr int kEditorImageMarginX = 48;
inline constexpr int kEditorImageMarginY = 194;
inline constexpr unsigned kEditorThemeTimerMs = 500;

// The window that opens for an image of width x height at the scale, centred in the work area: at least
// the default size, the image with its margin when larger, never larger than the work area.
ScreenRect EditorOpeningRect(int width, int height, float scale, const ScreenRect& workArea);

// What a point of the editor's window is for. Values are the system's hit-test codes.
enum class EditorHit : int {
    Client = 1,
    Caption = 2,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
};

// The point (x, y) in logical units of a client area of width x height logical units. A maximised
// window has no resize borders and its title strip starts at the top edge.
EditorHit EditorHitTest(double x, double y, double width, double height, bool maximized);

// 640 x 400 at the DPI (the system's MulDiv rounding), before the frame of the window's style.
ScreenPoint EditorMinimumClientSize(unsigned dpi);

// What the editor does with a result of its surface.
enum class EditorResultAction { Ignore, Minimize, ToggleMaximize, Close, Copy, Save };
// Copy and save are ignored while a save dialog of the editor is open.
EditorResultAction DecideEditorResult(ImageResultKind kind, bool savePending);

// The name of an editor's private copy of the resource: a fixed stem, the tick and the extension of the
// original name (from its first '.'; none without one).
std::string EditorPrivateResourceName(std::string_view original, std::uint64_t tick);

}  // namespace quorv
