#pragma once
// The drop target around one row of a list the user reorders by dragging: while a row of the same list
// is dragged over it, it marks above or below itself where the row would land; a drop hands (from, to)
// to the list's owner. to is the moved element's final index after its removal from from.

#include <any>
#include <cstddef>
#include <memory>

#include "lumo/core/widget_of.h"
#include "lumo/widgets/drag_and_drop.h"
#include "settings/framework/draft.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {

// Where the element dragged from index from lands when dropped at height y of the row at index target
// (h high): the lower half (from h / 2 on) puts it after the row.
std::size_t DropDestination(std::size_t from, std::size_t target, float y, float h);
// The mark for that pointer: 0 when the drop would change nothing, -1 above the row, +1 below it.
int DropMarkSide(std::size_t from, std::size_t target, float y, float h);

class ListDropTarget : public lumo::WidgetOf<ListDropTarget, lumo::DragTarget> {
public:
    explicit ListDropTarget(std::shared_ptr<lumo::Widget> row);
    ~ListDropTarget() override;
    void onPaint(lumo::Canvas* canvas) override;

    // Connects the move, leave and drop callbacks for payloads of type Drag (holding `index`) dragged
    // over the row at index; moveItem(from, to) moves the element. The owner sets the accept test.
    template <typename Drag, typename F>
    void bind(const Page& page, std::size_t index, F moveItem) {
        markColor = MakePalette(page.dark).accent;
        std::weak_ptr<ListDropTarget> self = std::static_pointer_cast<ListDropTarget>(shared_from_this());
        setOnMove([self, index](const lumo::DragDetails& details) {
            if (const auto target = self.lock()) {
                target->side = DropMarkSide(std::any_cast<const Drag&>(details.data).index, index, details.localY,
                                            target->frame().height);
                target->markNeedsRepaint();
            }
        });
        setOnLeave([self] {
            if (const auto target = self.lock()) {
                target->side = 0;
                target->markNeedsRepaint();
            }
        });
        setOnAccept([self, index, moveItem = std::move(moveItem)](const lumo::DragDetails& details) {
            if (const auto target = self.lock()) {
                const std::size_t from = std::any_cast<const Drag&>(details.data).index;
                moveItem(from, DropDestination(from, index, details.localY, target->frame().height));
            }
        });
    }

    int side = 0;
    lumo::Color markColor{0, 0, 0, 1};
};

std::shared_ptr<ListDropTarget> MakeListDropTarget(std::shared_ptr<lumo::Widget> row);

}  // namespace quorv::settings
