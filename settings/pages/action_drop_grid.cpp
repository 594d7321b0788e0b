#include "settings/pages/action_drop_grid.h"

#include <algorithm>

#include "lumo/core/canvas.h"
#include "settings/framework/settings_messages.h"
#include "settings/pages/action_picker.h"

namespace quorv::settings {

ActionDropGrid::ActionDropGrid(lumo::Color color, std::size_t end) : markColor(color), endIndex(end) {
    setDebugName("ActionDropGrid");
}

ActionDropGrid::~ActionDropGrid() = default;

ActionDropGrid::Slot ActionDropGrid::SlotAt(const lumo::DragDetails& details) const {
    const float x = details.localX;
    const float y = details.localY;
    const lumo::Point origin = localToGlobal({0, 0});
    bool haveCandidate = false;
    Slot candidate;
    float candidateTop = 0;
    for (const Entry& entry : entries) {
        const auto card = entry.card.lock();
        if (!card || !card->isVisible())
            continue;
        const lumo::Point corner = card->localToGlobal({0, 0});
        const float left = corner.x - origin.x;
        const float top = corner.y - origin.y;
        if (y > top + card->frame().height + kSlotTolerance)
            continue;
        if (haveCandidate && top > candidateTop + kSlotTolerance)
            return candidate;
        if (left + card->frame().width * 0.5f > x || top - kSlotTolerance > y)
            return Slot{entry.index, card, false};
        candidate = Slot{entry.index + 1, card, true};
        candidateTop = top;
        haveCandidate = true;
    }
    if (haveCandidate)
        return candidate;
    return Slot{entries.empty() ? endIndex : entries.back().index + 1, addAnchor, false};
}

void ActionDropGrid::Bind(std::shared_ptr<const Page> page, const std::string& group) {
    std::weak_ptr<ActionDropGrid> self = std::static_pointer_cast<ActionDropGrid>(shared_from_this());
    setWillAccept([](const std::any& data) { return data.type() == typeid(ActionDrag); });
    setOnMove([self](const lumo::DragDetails& details) {
        const auto grid = self.lock();
        if (!grid)
            return;
        const Slot slot = grid->SlotAt(details);
        const std::size_t from = std::any_cast<const ActionDrag&>(details.data).index;
        grid->markAnchor = slot.anchor;
        grid->markAfter = slot.after;
        const bool inGrid =
            std::any_of(grid->entries.begin(), grid->entries.end(), [from](const Entry& e) { return e.index == from; });
        if (inGrid && (slot.index == from || slot.index == from + 1))
            grid->markAnchor.reset();
        grid->markNeedsRepaint();
    });
    setOnLeave([self] {
        if (const auto grid = self.lock()) {
            grid->markAnchor.reset();
            grid->markNeedsRepaint();
        }
    });
    setOnAccept([page = std::move(page), group, self](const lumo::DragDetails& details) {
        if (const auto grid = self.lock())
            DropActionInGroup(*page, group, std::any_cast<const ActionDrag&>(details.data).index,
                              grid->SlotAt(details).index);
    });
}

void ActionDropGrid::onPaint(lumo::Canvas* canvas) {
    lumo::DragTarget::onPaint(canvas);
    const auto anchor = markAnchor.lock();
    if (!anchor)
        return;
    const lumo::Point origin = localToGlobal({0, 0});
    const lumo::Point corner = anchor->localToGlobal({0, 0});
    const float ax = corner.x - origin.x;
    const float ay = corner.y - origin.y;
    float x = markAfter ? ax + anchor->frame().width + kSlotTolerance : ax - kSlotTolerance;
    x = std::clamp(x, 3.0f, std::max(frame().width - 3.0f, 3.0f));
    lumo::Paint paint;
    paint.color = markColor;
    paint.style = lumo::Paint::kStroke;
    paint.strokeWidth = 3;
    const float top = ay + kSlotTolerance;
    const float bottom = ay + anchor->frame().height - kSlotTolerance;
    canvas->drawLine(x, top, x, bottom, paint);
    lumo::Paint dot;
    dot.color = markColor;
    canvas->drawCircle(x, top, 3, dot);
    canvas->drawCircle(x, bottom, 3, dot);
}

bool DropActionInGroup(const Page& page, const std::string& group, std::size_t from, std::size_t to) {
    nlohmann::json& actions = page.draft->config["actions"];
    if (!actions.is_array() || from >= actions.size())
        return false;
    const std::size_t dest = std::min(from < to ? to - 1 : to, actions.size() - 1);
    if (dest == from && ActionGroupOf(actions[from]) == group)
        return false;
    nlohmann::json moved = std::move(actions[from]);
    actions.erase(from);
    moved["group"] = group;
    actions.insert(actions.begin() + static_cast<std::ptrdiff_t>(dest), std::move(moved));
    page.post(ChangedAt(*page.draft, {"/actions"}));
    page.post(NativeCommand{RefreshPages{}});
    return true;
}

}  // namespace quorv::settings
