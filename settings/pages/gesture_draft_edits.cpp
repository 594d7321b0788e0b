#include "settings/pages/gesture_draft_edits.h"

#include "lumo/core/widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/json_utilities.h"

namespace quorv::settings {

void ConfirmOnTap(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Widget>& button,
                  const std::string& titleKey, const std::string& descKey, std::function<void()> onConfirm) {
    button->setOnTap([page, weak = std::weak_ptr<lumo::Widget>(button), titleKey, descKey, onConfirm] {
        if (const auto anchor = weak.lock())
            page->Confirm(anchor, page->tr(titleKey), page->tr(descKey), onConfirm);
    });
}

bool WriteMember(nlohmann::json& root, const std::string& objectPointer, const std::string& key, nlohmann::json value) {
    const nlohmann::json* target = FindAt(root, objectPointer);
    if (!target || !target->is_object())
        return false;
    return WriteAt(root, objectPointer + "/" + EscapePointerToken(key), std::move(value));
}

nlohmann::json* EditableList(nlohmann::json& root, const std::string& pointer) {
    if (!FindAt(root, pointer))
        return nullptr;
    nlohmann::json& list = root.at(nlohmann::json::json_pointer(pointer));
    if (list.is_null())
        list = nlohmann::json::array();
    return list.is_array() ? &list : nullptr;
}

}  // namespace quorv::settings
