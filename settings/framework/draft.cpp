#include "settings/framework/draft.h"

#include <algorithm>

#include "lumo/core/scroll_controller.h"

namespace quorv::settings {

std::shared_ptr<lumo::ScrollController> ScrollControllerFor(Draft& draft, const std::string& key) {
    auto& slot = draft.scrollControllers[key];
    if (!slot)
        slot = std::make_shared<lumo::ScrollController>();
    return slot;
}

void EndActionEditing(Draft& draft) {
    draft.editorSerial += 1;
    draft.saveError.clear();
    draft.runError.clear();
    draft.editIndex = kEditorClosed;
    draft.editAction = nullptr;
}

void CallListener(const Draft& draft, const std::string& type, const nlohmann::json& message) {
    const auto it = draft.listeners.find(type);
    if (it != draft.listeners.end() && it->second)
        it->second(message);
}

TextFunction MakeTextFunction(nlohmann::json languageTable) {
    auto table = std::make_shared<const nlohmann::json>(std::move(languageTable));
    return [table](const std::string& key) -> std::string {
        std::string pointer = "/" + key;
        std::replace(pointer.begin() + 1, pointer.end(), '.', '/');
        nlohmann::json::json_pointer parsed;
        try {
            parsed = nlohmann::json::json_pointer(pointer);
        } catch (const nlohmann::json::exception&) {
            return key;  // "~" not followed by 0 or 1: no such text
        }
        if (!table->contains(parsed))
            return key;
        return table->at(parsed).get<std::string>();
    };
}

}  // namespace quorv::settings
