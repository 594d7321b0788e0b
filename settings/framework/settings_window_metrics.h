#pragma once
// The settings window's size and its frameless hit test, in device-independent pixels (DIP: pixels
// times 96 / the window's DPI).

#include "app/util/screen_geometry.h"

namespace quorv::settings {

inline constexpr int kInitialWidthDip = 1240;
inline constexpr int kInitialHeightDip = 860;
inline constexpr int kMinimumWidthDip = 1000;
inline constexpr int kMinimumHeightDip = 640;
// The least the window ever is, also on a work area smaller than the minimum or one reported empty.
inline constexpr int kSmallestWidthDip = 480;
inline constexpr int kSmallestHeightDip = 320;
// The resize border on every side of a window that is not maximised.
inline constexpr float kResizeBorderDip = 22.0f;
// The caption strip, and the margin around the drawn frame of a window that is not maximised.
inline constexpr float kCaptionHeightDip = 48.0f;
inline constexpr float kFrameMarginDip = 16.0f;
// The end of the strip that holds the title bar's buttons.
inline constexpr float kCaptionButtonZoneDip = 128.0f;

enum class HitZone {
    Client,
    Caption,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The zone of a client point (x, y) of a window w by h, all in DIP.
HitZone SettingsHitZone(float x, float y, float w, float h, bool maximized);

// A DIP length in pixels at a DPI, rounded.
int DipToPixels(int dip, unsigned dpi);

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The smallest size the window keeps, in pixels: the minimum at the DPI, cut to the work area so that the
// window can still fit it, but never below the smallest size at the DPI.
WindowSize MinimumWindowSize(int workWidth, int workHeight, unsigned dpi);

// The window's first size in pixels: the initial size at the DPI, cut to the work area it opens in, and
// never below MinimumWindowSize.
WindowSize InitialWindowSize(int workWidth, int workHeight, unsigned dpi);

// The window's first bounds in virtual-screen pixels: InitialWindowSize centred in the work area it opens
// in (the pointer's monitor's), its top-left corner kept inside the work area.
ScreenRect InitialWindowBounds(const ScreenRect& workArea, unsigned dpi);

}  // namespace quorv::settings
