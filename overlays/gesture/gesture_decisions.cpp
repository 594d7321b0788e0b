#include "overlays/gesture/gesture_decisions.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/config/config_manager.h"
#include "overlays/shared/hex_color.h"

namespace quorv {
float ClampTrailWidth(double width) {
    constexpr IntSetting key = GestureConfig::kWidth;
    if (!std::isfinite(width)) {
        return static_cast<float>(key.fallback);
    }
    return static_cast<float>(std::clamp(width, static_cast<double>(key.min), static_cast<double>(key.max)));
}

ResultPosition ParseResultPosition(const std::string& text) {
    if (text == "top")
        return ResultPosition::Top;
    if (text == "bottom")
        return ResultPosition::Bottom;
    return ResultPosition::Middle;
}

GestureSettings GestureSettings::Read(const ConfigManager& config) {
    const GestureConfig section = GestureConfig::Read(*config.GetSnapshot());
    GestureSettings s;
    s.startDistance = section.startDistance;
    s.stationaryTimeoutMs = section.stationaryTimeoutMs;
    s.color = ParseHexColor(section.color, s.color);
    s.matchColor = ParseHexColor(section.matchColor, s.matchColor);
    s.addMode = section.addMode;
    s.showTrail = section.showTrail;
    s.showResult = section.showResult;
    s.width = ClampTrailWidth(section.width);
    s.resultPosition = ParseResultPosition(section.resultPosition);
    return s;
}

void GestureStroke::Begin(ScreenPoint point, std::uint64_t nowMs, int startDistance) {
    active_ = true;
    started_ = false;
    start_ = lastAdded_ = last_ = point;
    trail_.assign(1, point);
    lastUiUpdate_ = lastMove_ = nowMs;
    startDistance_ = startDistance;
    recognised_ = 0;
}

GestureStroke::MoveOutcome GestureStroke::AddPoint(ScreenPoint point, std::uint64_t nowMs) {
    MoveOutcome outcome;
    if (!active_) {
        return outcome;
    }
    last_ = point;
    const long long dx = point.x - lastAdded_.x;
    const long long dy = point.y - lastAdded_.y;
    // The point that starts the stroke joins the trail however near the last stored one it is: the hook
    // decided on this very point that the drag is a stroke and keeps the right click.
    const bool starts = !started_ && GestureConfig::LeftStart(static_cast<long long>(point.x) - start_.x,
                                                              static_cast<long long>(point.y) - start_.y,
                                                              startDistance_);
    if (starts || dx * dx + dy * dy >= kStoreDistanceSquared) {
        trail_.push_back(point);
        lastAdded_ = point;
        lastMove_ = nowMs;
        outcome.stored = true;
    }
    if (starts) {
        started_ = true;
        outcome.started = true;
        lastUiUpdate_ = nowMs;
    }
    if (!started_) {
        return outcome;
    }
    outcome.refresh = nowMs - lastUiUpdate_ > kRefreshIntervalMs;
    return outcome;
}

std::uint64_t GestureStroke::StationaryRemaining(std::uint64_t nowMs, int timeoutMs) const {
    if (!active_ || timeoutMs <= 0) {
        return 0;
    }
    const std::uint64_t idle = nowMs - lastMove_;
    const auto timeout = static_cast<std::uint64_t>(timeoutMs);
    return idle < timeout ? timeout - idle : 0;
}

lumo::Color GestureTrailColor(bool shapeRecognised, bool hasAction, const GestureSettings& settings) {
    if (shapeRecognised) {
        return hasAction ? settings.matchColor : settings.color;
    }
    return settings.addMode ? settings.color : lumo::Color::fromRgb(0xF43F5E, 1.0f);
}

CardPlacement PlaceResultCard(const GestureRectI& work, ScreenPoint overlayOrigin, float scale,
                              ResultPosition position, float textWidth) {
    const float s = scale > 0 ? scale : 1.0f;
    const int offset = static_cast<int>(168 * s);
    int y = (work.top + work.bottom) / 2;
    if (position == ResultPosition::Top)
        y = work.top + offset;
    if (position == ResultPosition::Bottom)
        y = work.bottom - offset;
    const int lo = work.top + static_cast<int>(72 * s);
    const int hi = work.bottom - static_cast<int>(72 * s);
    y = std::min(std::max(y, lo), std::max(lo, hi));
    CardPlacement card;
    card.centerX = static_cast<float>((work.left + work.right) / 2 - overlayOrigin.x) / s;
    card.centerY = static_cast<float>(y - overlayOrigin.y) / s;
    const float limit =
        std::max(std::min(static_cast<float>(work.right - work.left) / s - 32.0f, kResultCardMaxWidth), 1.0f);
    const float wanted = std::isfinite(textWidth) ? std::max(256.0f, std::ceil(textWidth) + 32.0f) : 256.0f;
    card.width = std::min(wanted, limit);
    return card;
}

namespace {

bool IsEmpty(const GestureRectI& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

GestureRectI Clip(const GestureRectI& r, const GestureRectI& bounds) {
    return {std::max(r.left, bounds.left), std::max(r.top, bounds.top), std::min(r.right, bounds.right),
            std::min(r.bottom, bounds.bottom)};
}

bool Covers(const GestureRectI& outer, const GestureRectI& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

GestureRectI UniteRects(const GestureRectI& a, const GestureRectI& b) {
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

GestureRectI GrowOverlayRect(const GestureRectI& current, const GestureRectI& needed, int margin,
                             const GestureRectI& screen) {
    const GestureRectI want = Clip(needed, screen);
    if (IsEmpty(want) || (!IsEmpty(current) && Covers(current, want)))
        return current;
    const int m = std::max(margin, 0);
    const GestureRectI spare{want.left - m, want.top - m, want.right + m, want.bottom + m};
    return Clip(UniteRects(current, spare), screen);
}

std::string AddModePath(const std::vector<ScreenPoint>& trail) {
    if (trail.empty()) {
        return {};
    }
    int minX = trail[0].x, maxX = trail[0].x, minY = trail[0].y, maxY = trail[0].y;
    for (const ScreenPoint& p : trail) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double spanX = std::max(1, maxX - minX);
    const double spanY = std::max(1, maxY - minY);
    std::string path;
    for (const ScreenPoint& p : trail) {
        if (!path.empty())
            path += ' ';
        path += fmt::format("{},{}", static_cast<long long>(std::round((p.x - minX) / spanX * 100.0)),
                            static_cast<long long>(std::round((p.y - minY) / spanY * 100.0)));
    }
    return path;
}

GestureRectI StrokeRegion(ScreenPoint start, const std::vector<ScreenPoint>& trail, ScreenPoint last, ScreenPoint end) {
    GestureRectI r{start.x, start.y, start.x, start.y};
    auto grow = [&r](ScreenPoint p) {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x);
        r.bottom = std::max(r.bottom, p.y);
    };
    for (const ScreenPoint& p : trail)
        grow(p);
    grow(last);
    grow(end);
    return r;
}

}  // namespace quorv
