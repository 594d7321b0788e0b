#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "lumo/core/geometry.h"

struct YGNode;  // the flex layout engine's node, known only to layout_box.cpp

namespace lumo {

class Widget;

// The toolkit's flex-direction numbering.
enum FlexDirection : int { kFlexRow = 0, kFlexColumn = 1, kFlexRowReverse = 2, kFlexColumnReverse = 3 };

// A length left to the layout (no value).
inline constexpr float kLayoutUndefined = std::numeric_limits<float>::quiet_NaN();

enum class LayoutEdge { Left, Top, Right, Bottom, Horizontal, Vertical, All };
enum class LayoutGutter { All, Row, Column };
enum class LayoutUnit { Undefined, Point, Percent, Auto };
enum class LayoutAlign { Auto, FlexStart, Center, FlexEnd, Stretch, Baseline, SpaceBetween, SpaceAround, SpaceEvenly };
enum class LayoutJustify { FlexStart, Center, FlexEnd, SpaceBetween, SpaceAround, SpaceEvenly };
enum class LayoutPosition { Static, Relative, Absolute };
enum class MeasureMode { Undefined, Exactly, AtMost };

// Where the layout put a box, relative to its parent box.
struct LayoutFrame {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const LayoutFrame&, const LayoutFrame&) = default;
};

// A style length as the layout holds it.
struct LayoutLength {
    float value = kLayoutUndefined;
    LayoutUnit unit = LayoutUnit::Undefined;
};

// Measures a widget's content for the layout: the size it takes within the given width and height.
using MeasureFunc = Size (*)(Widget& widget, float width, MeasureMode widthMode, float height, MeasureMode heightMode);

// A widget's layout: its flex style (the inputs) and the frame the layout computed. Its child list always equals
// the children given, in order. The style setters set the style alone; the widget's own setters also mark it for
// layout. Lengths that are not finite are left to the layout. The setters that return bool tell whether the style
// value changed.
class LayoutBox {
public:
    explicit LayoutBox(Widget* owner);
    ~LayoutBox();
    LayoutBox(const LayoutBox&) = delete;
    LayoutBox& operator=(const LayoutBox&) = delete;

    // Appends a child; nothing when it is null or already linked.
    void addChild(LayoutBox* child);
    // Inserts a child at the front; nothing when it is null or already linked.
    void insertChildAtFront(LayoutBox* child);
    // Unlinks a child; nothing when it is not linked.
    void removeChild(LayoutBox* child);
    bool hasChild(const LayoutBox* child) const;
    // The children in the layout's own order.
    size_t childCount() const;
    const LayoutBox* childAt(size_t index) const;
    // The box this one is a child of; null for a root.
    const LayoutBox* parentBox() const;
    Widget* owner() const { return owner_; }

    // Size.
    bool setWidth(float w);
    bool setHeight(float h);
    bool setWidthPercent(float p);
    bool setHeightPercent(float p);
    bool setMinWidth(float w);
    bool setMinHeight(float h);
    bool setMaxWidth(float w);
    bool setMaxHeight(float h);
    void setAspectRatio(float ratio);
    LayoutLength width() const;
    LayoutLength height() const;

    // Flex.
    void setFlexDirection(int direction);  // a FlexDirection; any other value is a column
    int flexDirection() const;
    bool setFlexGrow(float f);
    bool setFlexShrink(float f);
    void setFlexBasis(float basis);
    void setFlexWrap(bool wrap);
    void setGap(LayoutGutter gutter, float gap);
    void setJustifyContent(LayoutJustify justify);
    void setAlignItems(LayoutAlign align);
    float flexGrow() const;
    float flexShrink() const;
    // False takes the box out of the layout (it gets no room).
    bool setDisplayed(bool displayed);

    // Edges.
    void setMargin(LayoutEdge edge, float v);
    bool setPadding(LayoutEdge edge, float v);
    void setPaddingPercent(LayoutEdge edge, float p);
    LayoutLength padding(LayoutEdge edge) const;
    bool setPositionType(LayoutPosition type);
    LayoutPosition positionType() const;
    bool setPosition(LayoutEdge edge, float v);
    LayoutLength position(LayoutEdge edge) const;

    // Content measuring: a box with a measure function has no children of its own in the layout. Null removes it.
    void setMeasureFunc(MeasureFunc measure);
    bool hasMeasureFunc() const;
    // Tells the layout the measured content changed (only for a box with a measure function).
    void markDirty();
    bool isDirty() const;

    // Lays out this box and everything under it within the given size (kLayoutUndefined: as large as it needs).
    void calculate(float width, float height, bool rightToLeft);
    // The frame the last layout gave this box, relative to its parent box.
    LayoutFrame frame() const;
    float computedPadding(LayoutEdge edge) const;

private:
    YGNode* node_;
    Widget* owner_;
    MeasureFunc measure_ = nullptr;
    std::vector<LayoutBox*> children_;

    friend struct LayoutBoxAccess;
};

}  // namespace lumo
