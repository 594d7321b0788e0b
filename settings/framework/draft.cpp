#include "settings/framework/draft.h"

#include <algorithm>

#include "lumo/core/scroll_controller.h"
#include "lumo/widgets/text_widget.h"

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

void ApplyUpdate(Draft& draft, const SettingsUpdate& update) {
    if (const auto* run = std::get_if<ActionRunState>(&update))
        draft.actionRunning = run->running;
    if (const auto* statuses = std::get_if<HotkeyStatuses>(&update)) {
        for (std::size_t i = 0; i < statuses->texts.size(); ++i) {
            const auto it = draft.hotkeyLabels.find("hotkey/" + std::to_string(i));
            const auto label = it != draft.hotkeyLabels.end() ? it->second.lock() : nullptr;
            if (!label)
                continue;
            label->setText(statuses->texts[i]);
            label->setVisible(!statuses->texts[i].empty());
        }
    }
    const auto it = draft.listeners.find(UpdateName(update));
    if (it != draft.listeners.end() && it->second)
        it->second(update);
}

DraftChanged ChangedAt(const Draft& draft, std::initializer_list<std::string> pointers) {
    DraftChanged changed;
    for (const std::string& pointer : pointers) {
        if (const nlohmann::json* value = FindAt(draft.config, pointer))
            changed.edits.push_back({pointer, *value});
    }
    return changed;
}

bool WriteUnposted(Draft& draft, const std::string& pointer, nlohmann::json value) {
    if (!WriteAt(draft.config, pointer, value))
        return false;
    draft.unposted.push_back({pointer, std::move(value)});
    return true;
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
