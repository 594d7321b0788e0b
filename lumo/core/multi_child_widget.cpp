#include "lumo/core/multi_child_widget.h"

#include <algorithm>

#include <fmt/format.h>

namespace lumo {

MultiChildWidget::MultiChildWidget() {
    setDebugName("MultiChildWidget");
}

MultiChildWidget::~MultiChildWidget() {
    children.clear();
}

void MultiChildWidget::forEachChild(const std::function<void(const std::shared_ptr<Widget>&)>& f) const {
    for (const auto& c : children)
        f(c);
}

void MultiChildWidget::adopt(const std::shared_ptr<Widget>& c, bool atFront) {
    if (!c)
        return;
    c->removeFromParent();
    if (atFront) {
        children.insert(children.begin(), c);
    } else {
        children.push_back(c);
    }
    std::weak_ptr<Widget> self = weak_from_this();
    if (!self.expired())
        c->setParentInternal(self);
    c->attach(window());
    if (atFront) {
        layoutBox().insertChildAtFront(&c->layoutBox());
    } else {
        layoutBox().addChild(&c->layoutBox());
    }
    markSemanticsDirty();
    markNeedsLayout();
}

void MultiChildWidget::addChild(std::shared_ptr<Widget> c) {
    adopt(c, false);
}

void MultiChildWidget::insertChild(std::shared_ptr<Widget> c) {
    adopt(c, true);
}

void MultiChildWidget::removeChild(const std::shared_ptr<Widget>& c) {
    auto it = std::find(children.begin(), children.end(), c);
    if (!c || it == children.end())
        return;
    std::shared_ptr<Widget> keep = *it;
    keep->setParentInternal({});
    keep->attach(nullptr);
    layoutBox().removeChild(&keep->layoutBox());
    children.erase(std::find(children.begin(), children.end(), keep));
    markSemanticsDirty();
    markNeedsLayout();
}

void MultiChildWidget::removeAllChildren() {
    const auto old = children;
    for (const auto& c : old) {
        c->setParentInternal({});
        c->attach(nullptr);
        layoutBox().removeChild(&c->layoutBox());
    }
    children.clear();
    markSemanticsDirty();
    markNeedsLayout();
}

void MultiChildWidget::attach(Window* w) {
    Widget::attach(w);
    std::weak_ptr<Widget> self = weak_from_this();
    const auto list = children;
    for (const auto& c : list) {
        if (!c)
            continue;
        if (w && !self.expired() && c->parentRef().expired())
            c->setParentInternal(self);
        c->attach(w);
    }
}

void MultiChildWidget::applyChildLayout() {
    for (const auto& c : children) {
        if (c)
            c->applyLayout();
    }
}

void MultiChildWidget::onPaint(Canvas* canvas) {
    for (const auto& c : children) {
        if (c)
            c->paint(canvas);
    }
}

Widget* MultiChildWidget::hitTestChildren(float x, float y) {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (*it) {
            if (Widget* hit = (*it)->hitTest(x, y))
                return hit;
        }
    }
    return nullptr;
}

std::string MultiChildWidget::debugDescription(int depth) const {
    const Point g = localToGlobal({0, 0});
    std::string out =
        fmt::format("{}[{}] (Multi) pos:({:.1f}, {:.1f}) global:({:.1f}, {:.1f}) size:({:.1f}x{:.1f}) children:{}",
                    std::string(static_cast<size_t>(2 * depth), ' '), debugName(), frame().left, frame().top, g.x, g.y,
                    frame().width, frame().height, children.size());
    for (const auto& c : children) {
        if (c)
            out += "\n" + c->debugDescription(depth + 1);
    }
    return out;
}

// ---- Row / Column ----

namespace {

LayoutAlign alignFor(int alignment) {
    switch (alignment) {
        case kCrossEnd:
            return LayoutAlign::FlexEnd;
        case kCrossCenter:
            return LayoutAlign::Center;
        case kCrossStretch:
            return LayoutAlign::Stretch;
        case kCrossBaseline:
            return LayoutAlign::Baseline;
        default:
            return LayoutAlign::FlexStart;
    }
}

}  // namespace

Row::Row() {
    layoutBox().setFlexDirection(kFlexRow);
    layoutBox().setAlignItems(LayoutAlign::Center);
    setDebugName("Row");
}

std::shared_ptr<Row> Row::create(std::initializer_list<std::shared_ptr<Widget>> kids) {
    auto row = std::make_shared<Row>();
    for (const auto& c : kids)
        row->addChild(c);
    return row;
}

// The three layout setters below change the layout, so they mark it like every other layout setter does
// (otherwise a window would not know a frame is needed).
Row* Row::setSpacing(float s) {
    spacing = s;
    layoutBox().setGap(LayoutGutter::Column, s);
    markNeedsLayout();
    return this;
}

Row* Row::setCrossAxisAlignment(int alignment) {
    layoutBox().setAlignItems(alignFor(alignment));
    markNeedsLayout();
    return this;
}

Row* Row::setFlexDirection(int direction) {
    layoutBox().setFlexDirection(direction);
    markNeedsLayout();
    return this;
}

Column::Column() {
    layoutBox().setFlexDirection(kFlexColumn);
    layoutBox().setAlignItems(LayoutAlign::Stretch);
    setDebugName("Column");
}

std::shared_ptr<Column> Column::create(std::initializer_list<std::shared_ptr<Widget>> kids) {
    auto column = std::make_shared<Column>();
    for (const auto& c : kids)
        column->addChild(c);
    return column;
}

Column* Column::setSpacing(float s) {
    spacing = s;
    layoutBox().setGap(LayoutGutter::Row, s);
    markNeedsLayout();
    return this;
}

Column* Column::setCrossAxisAlignment() {
    layoutBox().setAlignItems(LayoutAlign::Stretch);
    markNeedsLayout();
    return this;
}

Column* Column::setFlexDirection(int direction) {
    layoutBox().setFlexDirection(direction);
    markNeedsLayout();
    return this;
}

}  // namespace lumo
