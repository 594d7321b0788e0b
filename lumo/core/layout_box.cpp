#include "lumo/core/layout_box.h"

#include <algorithm>
#include <cmath>

#include <yoga/Yoga.h>

namespace lumo {

namespace {

// The one process-wide configuration: point scale factor 0, so results are not snapped to pixels. Never freed:
// nodes may outlive every other static.
YGConfigRef sharedConfig() {
    static const YGConfigRef config = [] {
        YGConfigRef raw = YGConfigNew();
        YGConfigSetPointScaleFactor(raw, 0.0f);
        return raw;
    }();
    return config;
}

float lengthOrUndefined(float v) {
    return std::isfinite(v) ? v : YGUndefined;
}

YGEdge yogaEdge(LayoutEdge edge) {
    switch (edge) {
        case LayoutEdge::Left:
            return YGEdgeLeft;
        case LayoutEdge::Top:
            return YGEdgeTop;
        case LayoutEdge::Right:
            return YGEdgeRight;
        case LayoutEdge::Bottom:
            return YGEdgeBottom;
        case LayoutEdge::Horizontal:
            return YGEdgeHorizontal;
        case LayoutEdge::Vertical:
            return YGEdgeVertical;
        case LayoutEdge::All:
            break;
    }
    return YGEdgeAll;
}

YGGutter yogaGutter(LayoutGutter gutter) {
    switch (gutter) {
        case LayoutGutter::Row:
            return YGGutterRow;
        case LayoutGutter::Column:
            return YGGutterColumn;
        case LayoutGutter::All:
            break;
    }
    return YGGutterAll;
}

YGAlign yogaAlign(LayoutAlign align) {
    switch (align) {
        case LayoutAlign::Auto:
            return YGAlignAuto;
        case LayoutAlign::FlexStart:
            return YGAlignFlexStart;
        case LayoutAlign::Center:
            return YGAlignCenter;
        case LayoutAlign::FlexEnd:
            return YGAlignFlexEnd;
        case LayoutAlign::Stretch:
            return YGAlignStretch;
        case LayoutAlign::Baseline:
            return YGAlignBaseline;
        case LayoutAlign::SpaceBetween:
            return YGAlignSpaceBetween;
        case LayoutAlign::SpaceAround:
            return YGAlignSpaceAround;
        case LayoutAlign::SpaceEvenly:
            return YGAlignSpaceEvenly;
    }
    return YGAlignAuto;
}

YGJustify yogaJustify(LayoutJustify justify) {
    switch (justify) {
        case LayoutJustify::FlexStart:
            return YGJustifyFlexStart;
        case LayoutJustify::Center:
            return YGJustifyCenter;
        case LayoutJustify::FlexEnd:
            return YGJustifyFlexEnd;
        case LayoutJustify::SpaceBetween:
            return YGJustifySpaceBetween;
        case LayoutJustify::SpaceAround:
            return YGJustifySpaceAround;
        case LayoutJustify::SpaceEvenly:
            return YGJustifySpaceEvenly;
    }
    return YGJustifyFlexStart;
}

LayoutLength fromYoga(YGValue v) {
    switch (v.unit) {
        case YGUnitPoint:
            return {v.value, LayoutUnit::Point};
        case YGUnitPercent:
            return {v.value, LayoutUnit::Percent};
        case YGUnitAuto:
            return {v.value, LayoutUnit::Auto};
        default:
            return {v.value, LayoutUnit::Undefined};
    }
}

// True when a style length already holds what a setter would store for `v` in `unit`: the value, or no value
// when `v` is not finite.
bool holdsLength(YGValue current, float v, YGUnit unit) {
    if (!std::isfinite(v))
        return current.unit == YGUnitUndefined;
    return current.unit == unit && current.value == v;
}

MeasureMode fromYoga(YGMeasureMode mode) {
    switch (mode) {
        case YGMeasureModeExactly:
            return MeasureMode::Exactly;
        case YGMeasureModeAtMost:
            return MeasureMode::AtMost;
        default:
            return MeasureMode::Undefined;
    }
}

}  // namespace

// The engine's measure callback: hands the measuring to the box's measure function.
struct LayoutBoxAccess {
    static YGSize measure(YGNodeConstRef node, float width, YGMeasureMode widthMode, float height,
                          YGMeasureMode heightMode) {
        const auto* box = static_cast<const LayoutBox*>(YGNodeGetContext(node));
        if (!box || !box->measure_ || !box->owner_)
            return {0.0f, 0.0f};
        const Size s = box->measure_(*box->owner_, width, fromYoga(widthMode), height, fromYoga(heightMode));
        return {s.width, s.height};
    }
};

LayoutBox::LayoutBox(Widget* owner) : node_(YGNodeNewWithConfig(sharedConfig())), owner_(owner) {
    YGNodeSetContext(node_, this);
}

LayoutBox::~LayoutBox() {
    children_.clear();
    while (YGNodeGetChildCount(node_) > 0)
        YGNodeRemoveChild(node_, YGNodeGetChild(node_, 0));
    if (YGNodeRef owner = YGNodeGetOwner(node_))
        YGNodeRemoveChild(owner, node_);
    YGNodeFree(node_);
}

// ---- children ----

bool LayoutBox::hasChild(const LayoutBox* child) const {
    return std::find(children_.begin(), children_.end(), child) != children_.end();
}

void LayoutBox::addChild(LayoutBox* child) {
    if (!child || hasChild(child))
        return;
    children_.push_back(child);
    YGNodeInsertChild(node_, child->node_, YGNodeGetChildCount(node_));
}

void LayoutBox::insertChildAtFront(LayoutBox* child) {
    if (!child || hasChild(child))
        return;
    children_.insert(children_.begin(), child);
    YGNodeInsertChild(node_, child->node_, 0);
}

void LayoutBox::removeChild(LayoutBox* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    children_.erase(it);
    YGNodeRemoveChild(node_, child->node_);
}

size_t LayoutBox::childCount() const {
    return YGNodeGetChildCount(node_);
}

const LayoutBox* LayoutBox::childAt(size_t index) const {
    if (index >= YGNodeGetChildCount(node_))
        return nullptr;
    return static_cast<const LayoutBox*>(YGNodeGetContext(YGNodeGetChild(node_, index)));
}

const LayoutBox* LayoutBox::parentBox() const {
    YGNodeRef owner = YGNodeGetOwner(node_);
    return owner ? static_cast<const LayoutBox*>(YGNodeGetContext(owner)) : nullptr;
}

// ---- size ----

bool LayoutBox::setWidth(float w) {
    if (holdsLength(YGNodeStyleGetWidth(node_), w, YGUnitPoint))
        return false;
    YGNodeStyleSetWidth(node_, lengthOrUndefined(w));
    return true;
}

bool LayoutBox::setHeight(float h) {
    if (holdsLength(YGNodeStyleGetHeight(node_), h, YGUnitPoint))
        return false;
    YGNodeStyleSetHeight(node_, lengthOrUndefined(h));
    return true;
}

bool LayoutBox::setWidthPercent(float p) {
    if (holdsLength(YGNodeStyleGetWidth(node_), p, YGUnitPercent))
        return false;
    YGNodeStyleSetWidthPercent(node_, lengthOrUndefined(p));
    return true;
}

bool LayoutBox::setHeightPercent(float p) {
    if (holdsLength(YGNodeStyleGetHeight(node_), p, YGUnitPercent))
        return false;
    YGNodeStyleSetHeightPercent(node_, lengthOrUndefined(p));
    return true;
}

bool LayoutBox::setMinWidth(float w) {
    if (holdsLength(YGNodeStyleGetMinWidth(node_), w, YGUnitPoint))
        return false;
    YGNodeStyleSetMinWidth(node_, lengthOrUndefined(w));
    return true;
}

bool LayoutBox::setMinHeight(float h) {
    if (holdsLength(YGNodeStyleGetMinHeight(node_), h, YGUnitPoint))
        return false;
    YGNodeStyleSetMinHeight(node_, lengthOrUndefined(h));
    return true;
}

bool LayoutBox::setMaxWidth(float w) {
    if (holdsLength(YGNodeStyleGetMaxWidth(node_), w, YGUnitPoint))
        return false;
    YGNodeStyleSetMaxWidth(node_, lengthOrUndefined(w));
    return true;
}

bool LayoutBox::setMaxHeight(float h) {
    if (holdsLength(YGNodeStyleGetMaxHeight(node_), h, YGUnitPoint))
        return false;
    YGNodeStyleSetMaxHeight(node_, lengthOrUndefined(h));
    return true;
}

void LayoutBox::setAspectRatio(float ratio) {
    YGNodeStyleSetAspectRatio(node_, lengthOrUndefined(ratio));
}

LayoutLength LayoutBox::width() const {
    return fromYoga(YGNodeStyleGetWidth(node_));
}

LayoutLength LayoutBox::height() const {
    return fromYoga(YGNodeStyleGetHeight(node_));
}

// ---- flex ----

void LayoutBox::setFlexDirection(int direction) {
    YGFlexDirection d = YGFlexDirectionColumn;
    if (direction == kFlexRow)
        d = YGFlexDirectionRow;
    else if (direction == kFlexRowReverse)
        d = YGFlexDirectionRowReverse;
    else if (direction == kFlexColumnReverse)
        d = YGFlexDirectionColumnReverse;
    YGNodeStyleSetFlexDirection(node_, d);
}

int LayoutBox::flexDirection() const {
    switch (YGNodeStyleGetFlexDirection(node_)) {
        case YGFlexDirectionRow:
            return kFlexRow;
        case YGFlexDirectionRowReverse:
            return kFlexRowReverse;
        case YGFlexDirectionColumnReverse:
            return kFlexColumnReverse;
        default:
            return kFlexColumn;
    }
}

bool LayoutBox::setFlexGrow(float f) {
    if (YGNodeStyleGetFlexGrow(node_) == f)
        return false;
    YGNodeStyleSetFlexGrow(node_, f);
    return true;
}

bool LayoutBox::setFlexShrink(float f) {
    if (YGNodeStyleGetFlexShrink(node_) == f)
        return false;
    YGNodeStyleSetFlexShrink(node_, f);
    return true;
}

void LayoutBox::setFlexBasis(float basis) {
    YGNodeStyleSetFlexBasis(node_, lengthOrUndefined(basis));
}

void LayoutBox::setFlexWrap(bool wrap) {
    YGNodeStyleSetFlexWrap(node_, wrap ? YGWrapWrap : YGWrapNoWrap);
}

void LayoutBox::setGap(LayoutGutter gutter, float gap) {
    YGNodeStyleSetGap(node_, yogaGutter(gutter), gap);
}

void LayoutBox::setJustifyContent(LayoutJustify justify) {
    YGNodeStyleSetJustifyContent(node_, yogaJustify(justify));
}

void LayoutBox::setAlignItems(LayoutAlign align) {
    YGNodeStyleSetAlignItems(node_, yogaAlign(align));
}

float LayoutBox::flexGrow() const {
    return YGNodeStyleGetFlexGrow(node_);
}

float LayoutBox::flexShrink() const {
    return YGNodeStyleGetFlexShrink(node_);
}

bool LayoutBox::setDisplayed(bool displayed) {
    if ((YGNodeStyleGetDisplay(node_) == YGDisplayFlex) == displayed)
        return false;
    YGNodeStyleSetDisplay(node_, displayed ? YGDisplayFlex : YGDisplayNone);
    return true;
}

// ---- edges ----

void LayoutBox::setMargin(LayoutEdge edge, float v) {
    YGNodeStyleSetMargin(node_, yogaEdge(edge), lengthOrUndefined(v));
}

bool LayoutBox::setPadding(LayoutEdge edge, float v) {
    if (holdsLength(YGNodeStyleGetPadding(node_, yogaEdge(edge)), v, YGUnitPoint))
        return false;
    YGNodeStyleSetPadding(node_, yogaEdge(edge), lengthOrUndefined(v));
    return true;
}

void LayoutBox::setPaddingPercent(LayoutEdge edge, float p) {
    YGNodeStyleSetPaddingPercent(node_, yogaEdge(edge), lengthOrUndefined(p));
}

LayoutLength LayoutBox::padding(LayoutEdge edge) const {
    return fromYoga(YGNodeStyleGetPadding(node_, yogaEdge(edge)));
}

bool LayoutBox::setPositionType(LayoutPosition type) {
    const YGPositionType yogaType = type == LayoutPosition::Absolute   ? YGPositionTypeAbsolute
                                    : type == LayoutPosition::Relative ? YGPositionTypeRelative
                                                                       : YGPositionTypeStatic;
    if (YGNodeStyleGetPositionType(node_) == yogaType)
        return false;
    YGNodeStyleSetPositionType(node_, yogaType);
    return true;
}

LayoutPosition LayoutBox::positionType() const {
    switch (YGNodeStyleGetPositionType(node_)) {
        case YGPositionTypeAbsolute:
            return LayoutPosition::Absolute;
        case YGPositionTypeRelative:
            return LayoutPosition::Relative;
        default:
            return LayoutPosition::Static;
    }
}

bool LayoutBox::setPosition(LayoutEdge edge, float v) {
    if (holdsLength(YGNodeStyleGetPosition(node_, yogaEdge(edge)), v, YGUnitPoint))
        return false;
    YGNodeStyleSetPosition(node_, yogaEdge(edge), lengthOrUndefined(v));
    return true;
}

LayoutLength LayoutBox::position(LayoutEdge edge) const {
    return fromYoga(YGNodeStyleGetPosition(node_, yogaEdge(edge)));
}

// ---- measuring and computing ----

void LayoutBox::setMeasureFunc(MeasureFunc measure) {
    measure_ = measure;
    YGNodeSetMeasureFunc(node_, measure ? &LayoutBoxAccess::measure : nullptr);
}

bool LayoutBox::hasMeasureFunc() const {
    return YGNodeHasMeasureFunc(node_);
}

void LayoutBox::markDirty() {
    YGNodeMarkDirty(node_);
}

bool LayoutBox::isDirty() const {
    return YGNodeIsDirty(node_);
}

void LayoutBox::calculate(float width, float height, bool rightToLeft) {
    YGNodeCalculateLayout(node_, width, height, rightToLeft ? YGDirectionRTL : YGDirectionLTR);
}

LayoutFrame LayoutBox::frame() const {
    return {YGNodeLayoutGetLeft(node_), YGNodeLayoutGetTop(node_), YGNodeLayoutGetWidth(node_),
            YGNodeLayoutGetHeight(node_)};
}

float LayoutBox::computedPadding(LayoutEdge edge) const {
    return YGNodeLayoutGetPadding(node_, yogaEdge(edge));
}

}  // namespace lumo
