#include "settings/framework/sortable.h"

#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/interaction_container.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {

void ReorderDraftList(const SortTarget& target, std::size_t from, std::size_t to) {
    nlohmann::json& list = target.draft->config.at(nlohmann::json::json_pointer(target.listPath));
    const std::size_t count = list.is_array() ? list.size() : 0;
    if (from == to || from >= count || to >= count)
        return;
    nlohmann::json moved = std::move(list[from]);
    list.erase(from);
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    if (target.post) {
        target.post(ChangedAt(*target.draft, {target.listPath}));
        target.post(NativeCommand{RefreshPages{}});
    }
}

std::shared_ptr<lumo::Widget> Page::Sortable(const std::shared_ptr<lumo::Widget>& row, const std::string& listPath,
                                             std::size_t index, const std::string& title) const {
    const SortTarget target{draft, post, listPath};
    const Palette palette = MakePalette(dark);
    auto handle = std::make_shared<SettingsGlyph>(mutedColor, 1);
    handle->setSize(18, 36);
    auto draggable = lumo::Draggable::create(SortableItem{listPath, index}, handle);
    draggable->setFeedback(DragChip(title), 220, 64);
    auto content = lumo::Row::create({draggable, lumo::Expanded::create(1, row)});
    content->setSpacing(12);
    content->setCrossAxisAlignment(lumo::kCrossCenter);
    auto box = std::make_shared<lumo::InteractionContainer>();
    box->setChild(content);
    box->hoverColor = {palette.accent.r, palette.accent.g, palette.accent.b, 0.06f};
    box->setPadding(12);
    box->setCornerRadius(12);
    box->setBorder(1, tintColor);
    box->setBackgroundColor(surfaceColor);
    const std::weak_ptr<lumo::Widget> weakBox = box;
    draggable->setOnDragStart([weakBox] {
        if (const auto shown = weakBox.lock())
            shown->setOpacity(0.4f);
    });
    draggable->setOnDragEnd([weakBox](bool) {
        if (const auto shown = weakBox.lock())
            shown->setOpacity(1);
    });

    auto dropTarget = MakeListDropTarget(box);
    dropTarget->bind<SortableItem>(*this, index,
                                   [target](std::size_t from, std::size_t to) { ReorderDraftList(target, from, to); });
    dropTarget->setWillAccept([listPath](const std::any& data) {
        const auto* item = std::any_cast<SortableItem>(&data);
        return item != nullptr && item->listPath == listPath;
    });
    dropTarget->setFocusable(true);
    dropTarget->setSemanticsLabel(title);
    dropTarget->setOnKey([target, index](lumo::KeyEvent& key) {
        if (key.type != lumo::kEventKeyDown || (key.modifiers & lumo::kModCtrl) == 0)
            return;
        if (key.keyCode == lumo::kKeyUp && index > 0) {
            ReorderDraftList(target, index, index - 1);
            key.handled = true;
        } else if (key.keyCode == lumo::kKeyDown) {
            ReorderDraftList(target, index, index + 1);
            key.handled = true;
        }
    });
    return dropTarget;
}

}  // namespace quorv::settings
