#pragma once
// The long screenshot's small decisions, kept apart from the windows: the stand-still comparison of
// two captures, the panel's status texts, the panel's size and place on the virtual screen, and which
// of the program's own windows may receive the scroll wheel.

#include <cstdint>
#include <string>

#include "app/runtime/window_role.h"
#include "app/util/utils_window.h"
#include "capture/image/image_buffer.h"

namespace quorv {

// Mean |dB|, |dG| and |dR| of about 160 x 160 sampled pixels (every max(1, width / 160)-th column and
// max(1, height / 160)-th row from 0); 255 unless both images have the same positive size and pixels.
double CompareFrames(const Utils::ImageBuffer& a, const Utils::ImageBuffer& b);

// Captures after a scroll step differing by at most this much mean the page stands still.
inline constexpr double kStandStillDifference = 1.2;

enum class LongScreenshotState : int {
    Idle = 0,
    Capturing = 1,
    Finishing = 2,
    Finished = 3,
    Saving = 4,
    OpeningEditor = 5
};

// The panel's status and hint: language keys with their English texts.
struct LongScreenshotTexts {
    std::string statusKey;
    std::string statusText;
    // Capture layout: two lines, each a key and text; the result layout uses the first only.
    std::string hintKey;
    std::string hintText;
    std::string hintKey2;
    std::string hintText2;
};
// Why a capture the user did not end has stopped, as the result layout says in its second hint line.
enum class LongScreenshotStop {
    Unknown,         // no reason known (a failed capture, an elevated window, a frame not placed)
    EndReached,      // the page stopped moving after rows were added
    PageDidNotMove,  // the page never moved
    WindowCovers,    // another window lies over the region (and took the wheel)
};

// The end of a page that added rows; otherwise a window over the region (the page beneath then neither
// moves nor matches), or else a page that never moved. endReached: the last frames showed no movement;
// rowsAppended: the rows added since the start.
LongScreenshotStop ChooseLongScreenshotStop(bool regionCovered, bool endReached, std::int64_t rowsAppended);

// stop: in the result layout, a known reason fills the second hint line.
LongScreenshotTexts LongScreenshotStatusTexts(LongScreenshotState state, bool finishedByUser, bool reachedBottom,
                                              LongScreenshotStop stop = LongScreenshotStop::Unknown);

// Whether the panel shows its result layout (states Finishing to OpeningEditor).
constexpr bool IsLongScreenshotResultLayout(LongScreenshotState state) {
    return state >= LongScreenshotState::Finishing;
}

enum class LongScreenshotCommand : std::uintptr_t { Cancel = 0, Complete = 1, Save = 2, Drag = 3, Edit = 4 };

// The panel's card widths (logical pixels) for the capture and result layouts, its height, and the
// transparent shadow margin around it.
inline constexpr int kLongPanelCaptureWidth = 260;
inline constexpr int kLongPanelResultWidth = 312;
inline constexpr int kLongPanelHeight = 500;
inline constexpr int kLongPanelShadow = 16;

struct PanelGeometry {
    ScreenRect window;  // the panel window, shadow margin included
    int margin = 0;
};

// SetPanelSize: the card of the given logical width at the scale, kept where the card of the current
// window (with its margin) was and clamped into the virtual screen.
PanelGeometry SizeLongPanel(const ScreenRect& currentWindow, int currentMargin, int cardWidth, double scale,
                            const ScreenRect& virtualScreen);

// The card's top-left corner beside the region: right of it by 10, else left of it, clamped into the
// virtual screen; innerWidth and innerHeight are the card's size (at least 1).
ScreenPoint PlaceLongPanel(const ScreenRect& region, int innerWidth, int innerHeight, const ScreenRect& virtualScreen);

// Whether a window of this program with the role gives way to the desktop as the wheel's target:
// service windows, menus, overlays and capture surfaces do; documents, dialogs and pins do not.
bool LongScreenshotRoleTargetsDesktop(WindowRole role);

// A length in logical pixels at the scale, rounded to physical pixels.
int ScaledLength(double logical, double scale);

}  // namespace quorv
