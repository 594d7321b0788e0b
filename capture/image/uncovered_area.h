#pragma once
// Whether the screen shows what lay under windows that were hidden for a capture. A window that goes does not
// take its pixels with it at once: the windows beneath draw themselves again a little later (another
// program's, whenever it runs). The screen counts as uncovered once, inside the hidden windows' rectangles,
// it differs from what it showed while they were there and stands still between two captures.

#include <span>

#include "app/util/screen_geometry.h"
#include "capture/image/image_buffer.h"

namespace quorv {

// Whether the two images (of one size) hold the same pixels inside every rectangle (image pixels, clipped
// to the image). Images of different sizes or invalid ones are never the same.
bool SamePixelsIn(const PixelImage& a, const PixelImage& b, std::span<const ScreenRect> rects);

// shown: the capture while the windows showed; last and now: the two latest captures after hiding them.
bool AreaUncovered(const PixelImage& shown, const PixelImage& last, const PixelImage& now,
                   std::span<const ScreenRect> rects);

}  // namespace quorv
