#include "settings/framework/list_drop_target.h"

#include <algorithm>

#include "lumo/core/canvas.h"

namespace quorv::settings {

std::size_t DropDestination(std::size_t from, std::size_t target, float y, float h) {
    if (from == target)
        return from;
    return target + (y >= h * 0.5f ? 1 : 0) - (from < target ? 1 : 0);
}

int DropMarkSide(std::size_t from, std::size_t target, float y, float h) {
    if (from == target || DropDestination(from, target, y, h) == from)
        return 0;
    return y < h * 0.5f ? -1 : 1;
}

ListDropTarget::ListDropTarget(std::shared_ptr<lumo::Widget> row) : WidgetOf(std::move(row)) {
    setDebugName("ListDropTarget");
}

ListDropTarget::~ListDropTarget() = default;

void ListDropTarget::onPaint(lumo::Canvas* canvas) {
    lumo::DragTarget::onPaint(canvas);
    if (side == 0)
        return;
    const float y = side < 0 ? -5.0f : frame().height + 5.0f;
    lumo::Paint bar;
    bar.color = {markColor.r, markColor.g, markColor.b, 0.13f};
    canvas->drawRoundRect(lumo::Rect::fromXYWH(6, y - 4, std::max(frame().width - 12, 0.0f), 8), 4, 4, bar);
    lumo::Paint line;
    line.color = markColor;
    canvas->drawRoundRect(lumo::Rect::fromXYWH(9, y - 1, std::max(frame().width - 18, 0.0f), 2), 1, 1, line);
}

std::shared_ptr<ListDropTarget> MakeListDropTarget(std::shared_ptr<lumo::Widget> row) {
    return std::make_shared<ListDropTarget>(std::move(row));
}

}  // namespace quorv::settings
