// The action library's edits from the action editor: add, replace or remove an action, keep every
// reference to it in step, close the editor and save.

#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_host.h"

namespace quorv::settings {

void SettingsHost::EditAction(std::int64_t index, const nlohmann::json* value) {
    if (!f_.draftConfig.is_object())
        f_.draftConfig = nlohmann::json::object();
    nlohmann::json& actions = f_.draftConfig["actions"];
    if (!actions.is_array())
        actions = nlohmann::json::array();
    const auto count = static_cast<std::int64_t>(actions.size());

    if (value == nullptr) {
        if (index < 0 || index >= count)
            return;
        RenameActionReferences(f_.draftConfig, TextMember(actions[index], "name"), "none");
        actions.erase(static_cast<std::size_t>(index));
    } else {
        const std::string name = TextMember(*value, "name");
        std::string error = services_.ValidateScript(TextMember(*value, "script"));
        bool taken = false;
        for (std::int64_t i = 0; i < count; ++i)
            taken = taken || (i != index && TextMember(actions[i], "name") == name);
        if (name.empty() || taken)
            error = Text("native.invalid_value");
        if (!error.empty()) {
            if (f_.draft)
                f_.draft->saveError = error;
            return;
        }
        if (index == -1) {
            actions.push_back(*value);
        } else if (index < 0 || index >= count) {
            return;
        } else {
            RenameActionReferences(f_.draftConfig, TextMember(actions[index], "name"), name);
            actions[index] = *value;
        }
    }
    if (f_.draft) {
        f_.draft->config = f_.draftConfig;
        EndActionEditing(*f_.draft);
    }
    f_.path = "/actions";
    f_.dirty = true;
    f_.invalid = false;
    SaveSettings();
}

}  // namespace quorv::settings
