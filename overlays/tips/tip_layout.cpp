#include "overlays/tips/tip_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorv {
namespace {

constexpr float kMaxCardWidth = 380;
constexpr float kMinCardWidth = 180;
constexpr float kMinCardHeight = 48;
constexpr float kWorkAreaInset = 40;     // 20 on each side
constexpr float kHorizontalChrome = 66;  // padding 16 + 16, icon 22, spacing 10, and 2
constexpr float kVerticalPadding = 24;   // 12 + 12
constexpr float kTextHeightSlack = 26;
constexpr float kShadowMargin = 48;  // 24 on each side
constexpr float kEdgeOverhang = 4;   // the shadow margin less the card's 20 from the edge

float ValidScale(float scale) {
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

}  // namespace

TipPlacement ParseTipPlacement(std::string_view name) {
    if (name == "center") {
        return TipPlacement::Center;
    }
    if (name == "fullscreen") {
        return TipPlacement::Fullscreen;
    }
    return TipPlacement::BottomRight;
}

TipLimits ComputeTipLimits(int workWidth, int workHeight, float scale) {
    scale = ValidScale(scale);
    TipLimits limits;
    limits.maxCardWidth =
        std::max(std::min(static_cast<float>(workWidth) / scale - kWorkAreaInset, kMaxCardWidth), 1.0f);
    limits.maxTextWidth = std::max(limits.maxCardWidth - kHorizontalChrome, 1.0f);
    limits.availableHeight = std::max(static_cast<float>(workHeight) / scale - kWorkAreaInset, 1.0f);
    limits.maxTextHeight = std::max(limits.availableHeight - kVerticalPadding, 1.0f);
    return limits;
}

TipCardSize ComputeTipCardSize(const TipLimits& limits, float textWidth, float textHeight) {
    if (!std::isfinite(textWidth) || textWidth < 0) {
        textWidth = 0;
    }
    if (!std::isfinite(textHeight) || textHeight < 0) {
        textHeight = 0;
    }
    TipCardSize card;
    card.width = std::min(std::max(std::ceil(textWidth) + kHorizontalChrome, kMinCardWidth), limits.maxCardWidth);
    card.height = std::max(
        std::min(limits.availableHeight, std::max(std::ceil(textHeight) + kTextHeightSlack, kMinCardHeight)), 1.0f);
    return card;
}

TipWindowBounds PlaceTipWindow(const ScreenRect& work, const TipCardSize& card, float scale, TipPlacement placement) {
    scale = ValidScale(scale);
    const int workWidth = std::max(work.right - work.left, 0);
    const int workHeight = std::max(work.bottom - work.top, 0);
    TipWindowBounds bounds;
    if (placement == TipPlacement::Fullscreen) {
        bounds = {work.left, work.top, workWidth, workHeight};
        return bounds;
    }
    auto physical = [scale](float logical) {
        const double size = std::ceil(static_cast<double>(logical + kShadowMargin) * scale);
        return static_cast<int>(std::min(size, static_cast<double>(std::numeric_limits<int>::max())));
    };
    bounds.width = std::min(physical(card.width), workWidth);
    bounds.height = std::min(physical(card.height), workHeight);
    if (placement == TipPlacement::Center) {
        const ScreenPoint corner = Utils::CenterInWorkArea(bounds.width, bounds.height, work);
        bounds.x = corner.x;
        bounds.y = corner.y;
    } else {
        // A window cut to the work area fills it; otherwise its shadow margin may pass the edge.
        const int overhang = static_cast<int>(std::lround(kEdgeOverhang * scale));
        bounds.x = bounds.width >= workWidth ? work.left : work.right + overhang - bounds.width;
        bounds.y = bounds.height >= workHeight ? work.top : work.bottom + overhang - bounds.height;
    }
    return bounds;
}

unsigned TipTimerMs(long long durationMs) {
    if (durationMs < 2) {
        return 1;
    }
    return static_cast<unsigned>(std::min<long long>(durationMs, std::numeric_limits<unsigned>::max()));
}

}  // namespace quorv
