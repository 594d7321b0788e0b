#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

// Cross-axis alignment of rows.
enum CrossAxisAlignment : int {
    kCrossStart = 0,
    kCrossEnd = 1,
    kCrossCenter = 2,
    kCrossStretch = 3,
    kCrossBaseline = 4,
};

// A widget with an ordered child list, in paint order (the last child is painted on top and hit first).
// The Yoga child list of its node always holds the children's nodes in the same order.
class MultiChildWidget : public WidgetOf<MultiChildWidget> {
public:
    MultiChildWidget();
    ~MultiChildWidget() override;

    void addChild(std::shared_ptr<Widget> c);
    void insertChild(std::shared_ptr<Widget> c);
    void removeChild(const std::shared_ptr<Widget>& c) override;
    void removeAllChildren();

    void attach(Window* w) override;
    void applyChildLayout() override;
    void onPaint(Canvas* canvas) override;
    Widget* hitTestChildren(float x, float y) override;
    std::string debugDescription(int depth) const override;
    void forEachChild(const std::function<void(const std::shared_ptr<Widget>&)>& f) const override;

    std::vector<std::shared_ptr<Widget>> children;

private:
    void adopt(const std::shared_ptr<Widget>& c, bool atFront);
};

class Row : public WidgetOf<Row, MultiChildWidget> {
public:
    Row();
    static std::shared_ptr<Row> create(std::initializer_list<std::shared_ptr<Widget>> children = {});
    Row* setSpacing(float s);
    Row* setCrossAxisAlignment(int alignment);
    Row* setFlexDirection(int direction);

    float spacing = 0.0f;
};

class Column : public WidgetOf<Column, MultiChildWidget> {
public:
    Column();
    static std::shared_ptr<Column> create(std::initializer_list<std::shared_ptr<Widget>> children = {});
    Column* setSpacing(float s);
    // Stretch is the only cross-axis alignment a column takes.
    Column* setCrossAxisAlignment();
    Column* setFlexDirection(int direction);

    float spacing = 0.0f;
};

}  // namespace lumo
