#include "capture/long_screenshot/long_screenshot_decisions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "input/hooks/window_role.h"

namespace quorv {

double CompareFrames(const Utils::ImageBuffer& a, const Utils::ImageBuffer& b) {
    constexpr double kDifferent = 255.0;
    if (a.width != b.width || a.height != b.height || a.width <= 0 || a.height <= 0 || a.pixels.empty() ||
        b.pixels.empty())
        return kDifferent;
    const auto fits = [](const Utils::ImageBuffer& image) {
        return static_cast<std::int64_t>(image.stride) >= image.width * 4ll &&
               image.pixels.size() >= static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height);
    };
    if (!fits(a) || !fits(b))
        return kDifferent;
    const int columnStep = std::max(1, a.width / 160);
    const int rowStep = std::max(1, a.height / 160);
    std::uint64_t sum = 0;
    std::uint64_t samples = 0;
    for (int y = 0; y < a.height; y += rowStep) {
        const std::uint8_t* rowA = a.pixels.data() + static_cast<std::size_t>(y) * a.stride;
        const std::uint8_t* rowB = b.pixels.data() + static_cast<std::size_t>(y) * b.stride;
        for (int x = 0; x < a.width; x += columnStep) {
            for (int c = 0; c < 3; ++c)
                sum += static_cast<std::uint64_t>(std::abs(rowA[x * 4 + c] - rowB[x * 4 + c]));
            samples += 3;
        }
    }
    return static_cast<double>(sum) / static_cast<double>(samples);
}

namespace {

LongScreenshotTexts WithStop(LongScreenshotTexts texts, LongScreenshotStop stop) {
    switch (stop) {
        case LongScreenshotStop::Unknown:
            break;
        case LongScreenshotStop::EndReached:
            texts.hintKey2 = "long_screenshot.stop_end_reached";
            texts.hintText2 = "the end was reached";
            break;
        case LongScreenshotStop::PageDidNotMove:
            texts.hintKey2 = "long_screenshot.stop_page_still";
            texts.hintText2 = "the page did not move";
            break;
        case LongScreenshotStop::WindowCovers:
            texts.hintKey2 = "long_screenshot.stop_window_covers";
            texts.hintText2 = "a window covers the region";
            break;
    }
    return texts;
}

LongScreenshotTexts ResultTexts(bool finishedByUser, bool reachedBottom) {
    if (reachedBottom)
        return {"long_screenshot.status_finished_bottom",
                "Reached bottom",
                "long_screenshot.hint_auto_scroll_end",
                "Automatically detected scroll end",
                "",
                ""};
    if (finishedByUser)
        return {"long_screenshot.status_finished_success",
                "Screenshot complete",
                "long_screenshot.hint_preview_confirm",
                "Please preview and confirm",
                "",
                ""};
    return {"long_screenshot.status_stopped",
            "Screenshot stopped",
            "long_screenshot.hint_stopped",
            "Scrolling or stitching stopped",
            "",
            ""};
}

}  // namespace

LongScreenshotStop ChooseLongScreenshotStop(bool regionCovered, bool endReached, std::int64_t rowsAppended) {
    if (endReached && rowsAppended > 0)
        return LongScreenshotStop::EndReached;
    if (regionCovered)
        return LongScreenshotStop::WindowCovers;
    return endReached ? LongScreenshotStop::PageDidNotMove : LongScreenshotStop::Unknown;
}

LongScreenshotTexts LongScreenshotStatusTexts(LongScreenshotState state, bool finishedByUser, bool reachedBottom,
                                              LongScreenshotStop stop) {
    if (!IsLongScreenshotResultLayout(state))
        return {"long_screenshot.status_capturing",          "Capturing long screenshot...",
                "long_screenshot.hint_auto_scrolling_line1", "Automatically scrolling",
                "long_screenshot.hint_auto_scrolling_line2", "Click here or press space to stop"};
    return WithStop(ResultTexts(finishedByUser, reachedBottom), stop);
}

int ScaledLength(double logical, double scale) {
    return static_cast<int>(std::lround(logical * (scale > 0 ? scale : 1.0)));
}

PanelGeometry SizeLongPanel(const ScreenRect& currentWindow, int currentMargin, int cardWidth, double scale,
                            const ScreenRect& virtualScreen) {
    PanelGeometry geometry;
    geometry.margin = ScaledLength(kLongPanelShadow, scale);
    const int width = ScaledLength(cardWidth, scale);
    const int height = ScaledLength(kLongPanelHeight, scale);
    const int cardLeft = currentWindow.left + currentMargin;
    const int cardTop = currentWindow.top + currentMargin;
    const int left = std::min(std::max(cardLeft, virtualScreen.left), virtualScreen.right - width);
    const int top = std::min(std::max(cardTop, virtualScreen.top), virtualScreen.bottom - height);
    geometry.window = {left - geometry.margin, top - geometry.margin, left + width + geometry.margin,
                       top + height + geometry.margin};
    return geometry;
}

ScreenPoint PlaceLongPanel(const ScreenRect& region, int innerWidth, int innerHeight, const ScreenRect& virtualScreen) {
    innerWidth = std::max(1, innerWidth);
    innerHeight = std::max(1, innerHeight);
    int x = region.right + 10;
    if (x + innerWidth > virtualScreen.right)
        x = region.left - innerWidth - 10;
    x = std::max(std::min(x, virtualScreen.right - innerWidth), virtualScreen.left);
    const int y = std::max(std::min(region.top, virtualScreen.bottom - innerHeight), virtualScreen.top);
    return {x, y};
}

bool LongScreenshotRoleTargetsDesktop(WindowRole role) {
    // The roles that Alt drags leave alone (service windows, menus, overlays, capture surfaces), and
    // crop-lock windows, which show another window's pixels.
    return !RoleAllowsAltDrag(role) || role == WindowRole::CropLock;
}

}  // namespace quorv
