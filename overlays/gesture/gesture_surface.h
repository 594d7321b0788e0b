#pragma once
// The root widget of the gesture overlay's popup: the live trail with its arrow head and start dot, and a
// result card with the recognised shape's icon and one line of text, both placed in the overlay's logical
// pixels (the virtual screen's) and drawn shifted to the popup, which covers only what they need. It lives on the
// popup's render thread; the controller hands it points and view models through posted tasks. Failures on that
// thread close the host window through the render guard instead of touching it. New points and the live pointer ask the window to
// repaint the end of the trail alone (its pixels elsewhere stay); the card, the colours and the placement
// repaint all of it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/animation.h"
#include "lumo/core/color.h"
#include "lumo/core/geometry.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"

namespace quorv {

struct GestureOverlaySnapshot {
    std::vector<lumo::Point> iconPoints;
    lumo::Point cardCenter{0, 0};
    lumo::Color trailColor = lumo::Color::fromRgb(0x8b5cf6, 1.0f);
    lumo::Color cardBackground{1, 1, 1, 1};
    lumo::Color textColor{0, 0, 0, 1};
    float width = 4.0f;
    float cardWidth = 256.0f;
    float textScale = 1.0f;
    bool showTrail = true;
    bool showResult = true;
    bool dark = false;
    bool strong = false;
    std::string text;
    friend bool operator==(const GestureOverlaySnapshot&, const GestureOverlaySnapshot&) = default;
};

class GestureSurface : public lumo::WidgetOf<GestureSurface, lumo::Container> {
public:
    static constexpr int kLabelDurationMs = 80;
    // The width of the card's text in logical pixels, in the font the card draws it with.
    static float MeasureCardText(const std::string& text, bool strong, float textScale);
    static constexpr float kCardHeight = 144.0f;

    // guard: the card animation's failures (the host window closes); origin: the overlay's top-left in
    // screen pixels; scale: physical per logical.
    GestureSurface(FeatureGuard guard, lumo::Point origin, float scale);
    ~GestureSurface() override;

    // A snapshot the same as the shown one changes nothing and repaints nothing.
    void Update(GestureOverlaySnapshot snapshot, bool animate);
    // Points from the controller (logical pixels): replace the live point and join the trail.
    void AppendPoints(const std::vector<lumo::Point>& points);
    // The live pointer (screen pixels) as the trail's last entry until the next hand-over.
    void FollowPointer(int screenX, int screenY);
    void SetOriginAndScale(lumo::Point origin, float scale);
    // Where the popup's top-left lies in the overlay's logical pixels: the popup covers only the part of
    // the screen the stroke and the card need, and the drawing is shifted by this much.
    void SetViewOffset(lumo::Point offset);
    lumo::Point ViewOffset() const { return viewOffset_; }

    void onUnmount() override;
    void onPaint(lumo::Canvas* canvas) override;

    const GestureOverlaySnapshot& Snapshot() const { return state_; }
    const std::vector<lumo::Point>& TrailPoints() const { return trail_; }
    float CardOpacity() const { return cardOpacity_; }
    float TextAlpha() const { return textAlpha_; }

protected:
    // One step of the card animation; may throw (the failure closes the overlay).
    virtual void LabelTick(float t, float from0, float from1, bool wasShown);

private:
    void OnLabelValue(float t, float from0, float from1, bool wasShown);
    // The drawing of the trail's points from `changed` on, in the overlay's logical pixels.
    lumo::Rect TrailTail(std::size_t changed) const;
    // Asks for the part of the popup where the trail changed from `changed` on: `before`, the same part
    // before the change, and the part now.
    void RepaintTrail(const lumo::Rect& before, std::size_t changed);
    void PaintContent(lumo::Canvas* canvas);

    FeatureGuard guard_;
    GestureOverlaySnapshot state_;
    std::vector<lumo::Point> trail_;
    std::size_t submitted_ = 0;
    lumo::Point origin_;
    lumo::Point viewOffset_{0, 0};
    float scale_;
    float cardOpacity_ = 0.0f;
    float textAlpha_ = 1.0f;
    std::shared_ptr<lumo::AnimationController> animation_;
    bool animationBound_ = false;
};

}  // namespace quorv
