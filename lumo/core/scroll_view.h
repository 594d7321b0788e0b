#pragma once

#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/render_object.h"
#include "lumo/core/reveal.h"
#include "lumo/core/scroll_controller.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

// Thumb length and position along a track.
struct ThumbGeometry {
    float length = 0.0f;
    float position = 0.0f;
};
ThumbGeometry thumbGeometry(float viewport, float content, float offset, float maxOffset, float minLength);

// Shows one child that may be larger than the view and scrolls it by wheel, thumb drag, a controller and
// focus reveal. Paints its child through its own render-object tree, culled to the viewport.
class SingleChildScrollView : public WidgetOf<SingleChildScrollView>, public ScrollContainer {
public:
    static constexpr float kPixelsPerNotch = 40.0f;
    static constexpr float kThumbThickness = 6.0f;
    static constexpr float kThumbInset = 2.0f;
    static constexpr float kThumbMinLength = 20.0f;

    SingleChildScrollView();
    ~SingleChildScrollView() override;
    static std::shared_ptr<SingleChildScrollView> create(std::shared_ptr<Widget> child);

    SingleChildScrollView* setController(std::shared_ptr<ScrollController> c);
    SingleChildScrollView* setHorizontal();
    SingleChildScrollView* setScrollbarColors(Color idle, Color active);
    // Throws std::invalid_argument "Invalid scroll offset" for NaN or infinity; clamps otherwise.
    void jumpTo(float newOffset);
    static float revealDelta(float start, float end, float viewport) { return revealDistance(start, end, viewport); }

    void onMount() override;
    void onUnmount() override;
    void paint(Canvas* canvas) override;
    bool hasOwnLayer() const override { return true; }
    void onEvent(Event& e) override;
    bool answersPointerLeave() const override { return thumbHovered || dragging || Widget::answersPointerLeave(); }
    Widget* hitTestChildren(float x, float y) override;
    void didUpdateWidget(Widget* old) override;
    void didLayout(float w, float h) override;
    void afterLayout() override;
    void onPaint(Canvas* canvas) override;

    // ScrollContainer.
    bool scrollsHorizontally() const override { return horizontal; }
    float currentScrollOffset() const override { return offset; }
    float maximumScrollOffset() const override { return maxOffset; }
    float viewportExtent() const override { return horizontal ? frame().width : frame().height; }
    void jumpToScrollOffset(float o) override { jumpTo(o); }
    bool offsetsChildCoordinates() const override { return true; }

    // Stops a smooth scroll started through the controller.
    void stopScrollAnimation();

    std::shared_ptr<RenderObject> childLayer;
    std::shared_ptr<ScrollController> controller;
    bool inTree = false;
    bool horizontal = false;
    float offset = 0.0f;
    float maxOffset = 0.0f;
    float contentExtent = 0.0f;
    bool thumbHovered = false;
    bool dragging = false;
    bool customColors = false;
    Color scrollbarColor{0, 0, 0, 1};
    Color scrollbarActiveColor{0, 0, 0, 1};
    float dragStartPosition = 0.0f;
    float dragStartOffset = 0.0f;
    Rect thumbRect;
    std::unique_ptr<AnimationController> scrollAnimation;

private:
    void updateThumb();
};

}  // namespace lumo
