#pragma once
// The drop target around one action group's wrapping grid of cards on the actions page. While a card is
// dragged over it, it finds the insertion slot under the pointer in reading order and marks it with a
// vertical bar in the gap beside a card; a drop moves the action in the Draft's "/actions" list and
// gives it the grid's group.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/drag_and_drop.h"
#include "settings/framework/draft.h"

namespace quorv::settings {

// The payload of a dragged action card: the action's position in "/actions" when the page was built.
struct ActionDrag {
    std::size_t index = 0;
};

class ActionDropGrid : public lumo::WidgetOf<ActionDropGrid, lumo::DragTarget> {
public:
    // The pointer may lie this far above, below or beside a card and still count for it.
    static constexpr float kSlotTolerance = 6.0f;

    struct Entry {
        std::size_t index = 0;
        std::weak_ptr<lumo::Widget> card;
    };
    // index: the insertion position in "/actions" before the dragged action is taken out.
    struct Slot {
        std::size_t index = 0;
        std::weak_ptr<lumo::Widget> anchor;
        bool after = false;
    };

    ActionDropGrid(lumo::Color markColor, std::size_t endIndex);
    ~ActionDropGrid() override;
    void onPaint(lumo::Canvas* canvas) override;

    // The slot for the pointer at the details' local position. Hidden or gone cards do not count.
    Slot SlotAt(const lumo::DragDetails& details) const;
    // Accepts only ActionDrag payloads; shows the mark while one moves over the grid and drops it into
    // group. The callbacks hold the grid weakly.
    void Bind(std::shared_ptr<const Page> page, const std::string& group);

    std::vector<Entry> entries;
    std::weak_ptr<lumo::Widget> addAnchor;
    std::weak_ptr<lumo::Widget> markAnchor;
    lumo::Color markColor;
    std::size_t endIndex;
    bool markAfter = false;
};

// Moves the action at from to the insertion position to (counted before its removal) and sets its
// "group"; then posts "draft_changed" and "refresh_native". Nothing, and false, when from is no position
// of the list or the action would keep both its place and its group.
bool DropActionInGroup(const Page& page, const std::string& group, std::size_t from, std::size_t to);

}  // namespace quorv::settings
