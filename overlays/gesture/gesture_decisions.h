#pragma once
// The gesture overlay's decisions, free of the window system: the settings it reads, when a stroke point is
// stored and when the stroke starts, the refresh throttle, the stationary time-out, the trail colour, where
// the result card goes, how far the popup reaches, the path offered to the settings in add mode and the region of the
// action context.

#include <cstdint>
#include <string>
#include <vector>

#include "app/config/sections/gesture_config.h"
#include "app/util/screen_geometry.h"
#include "lumo/core/color.h"

namespace quorv {

class ConfigManager;

struct GestureRectI {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const GestureRectI&) const = default;
};

enum class ResultPosition { Top, Middle, Bottom };

// The "gesture" section as the overlay uses it, with the section's defaults and ranges
// (app/config/sections/gesture_config.h). Never throws.
struct GestureSettings {
    int startDistance = GestureConfig::kStartDistance.fallback;  // as configured
    int stationaryTimeoutMs = GestureConfig::kStationaryTimeout.fallback;
    lumo::Color color = lumo::Color::fromRgb(0x8b5cf6, 1.0f);
    lumo::Color matchColor = lumo::Color::fromRgb(0x10b981, 1.0f);
    bool addMode = GestureConfig::kAddMode.fallback;
    bool showTrail = GestureConfig::kShowTrail.fallback;
    bool showResult = GestureConfig::kShowResult.fallback;
    float width = GestureConfig::kWidth.fallback;
    ResultPosition resultPosition = ResultPosition::Middle;

    // The store's current configuration.
    static GestureSettings Read(const ConfigManager& config);
};

// "width" clamped to its range (1..64); a value that is not a finite number gives its default (4).
float ClampTrailWidth(double width);
ResultPosition ParseResultPosition(const std::string& text);

inline constexpr int kStoreDistanceSquared = 64;         // a point is stored 8 px from the last stored one
inline constexpr std::uint64_t kRefreshIntervalMs = 16;  // refreshes are more than 16 ms apart

// One stroke, in screen pixels, as the controller tracks it on the UI thread.
class GestureStroke {
public:
    struct MoveOutcome {
        bool stored = false;   // the point joined the trail
        bool started = false;  // this point started the stroke (show the overlay)
        bool refresh = false;  // hand the new points over and recognise (throttle passed)
    };

    // startDistance as configured: the stroke starts at the first point GestureConfig::LeftStart takes.
    void Begin(ScreenPoint point, std::uint64_t nowMs, int startDistance);
    MoveOutcome AddPoint(ScreenPoint point, std::uint64_t nowMs);
    // Stationary check: the time left until the stroke counts as stationary, or 0 when it is (cancel).
    std::uint64_t StationaryRemaining(std::uint64_t nowMs, int timeoutMs) const;
    void MarkRefreshed(std::uint64_t nowMs) { lastUiUpdate_ = nowMs; }
    void End() {
        active_ = false;
        started_ = false;
    }

    bool Active() const { return active_; }
    bool Started() const { return started_; }
    ScreenPoint StartPoint() const { return start_; }
    ScreenPoint LastPoint() const { return last_; }
    const std::vector<ScreenPoint>& Trail() const { return trail_; }
    std::size_t RecognisedCount() const { return recognised_; }
    void SetRecognisedCount(std::size_t count) { recognised_ = count; }

private:
    bool active_ = false;
    bool started_ = false;
    int startDistance_ = GestureConfig::kStartDistance.fallback;
    ScreenPoint start_;
    ScreenPoint lastAdded_;
    ScreenPoint last_;
    std::uint64_t lastUiUpdate_ = 0;
    std::uint64_t lastMove_ = 0;
    std::vector<ScreenPoint> trail_;
    std::size_t recognised_ = 0;
};

// The trail colour: the match colour for a shape with an action, the colour for a shape without one or
// an unrecognised stroke in add mode, red otherwise.
lumo::Color GestureTrailColor(bool shapeRecognised, bool hasAction, const GestureSettings& settings);

struct CardPlacement {
    float centerX = 0;
    float centerY = 0;
    float width = 256;
};
// The card on the work area of a monitor (screen pixels), in the overlay's logical pixels. It is 256 wide,
// wider for a text (`textWidth`, logical) that needs more with the card's 16 on each side, at most 480 and
// the work area less 32; a text wider still ends in an ellipsis.
inline constexpr float kResultCardMaxWidth = 480.0f;
CardPlacement PlaceResultCard(const GestureRectI& work, ScreenPoint overlayOrigin, float scale,
                              ResultPosition position, float textWidth = 0.0f);

// The stroke scaled to 0..100 on each axis on its own, rounded half away from zero: "0,0 50,0 100,0".
std::string AddModePath(const std::vector<ScreenPoint>& trail);

// The rectangle covering both (an empty one, right <= left or bottom <= top, counts as none).
GestureRectI UniteRects(const GestureRectI& a, const GestureRectI& b);
// The popup's rectangle while a stroke is drawn, in screen pixels: `current` while it covers `needed`,
// else `needed` with `margin` to spare on every side united with `current`, so that the popup grows
// seldom and never shrinks under the stroke; always within `screen`. An empty `current` stands for no popup.
GestureRectI GrowOverlayRect(const GestureRectI& current, const GestureRectI& needed, int margin,
                             const GestureRectI& screen);

// The bounding rectangle of the start, every trail point, the last point and the release point.
GestureRectI StrokeRegion(ScreenPoint start, const std::vector<ScreenPoint>& trail, ScreenPoint last, ScreenPoint end);

}  // namespace quorv
