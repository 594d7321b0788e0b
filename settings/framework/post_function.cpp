#include "settings/framework/post_function.h"

#include "app/util/debug_log.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {

void CompleteActionMessage(const Draft& draft, nlohmann::json& message) {
    const auto action = TextMember(message, "action");
    if (action != kLanguagePatch && action != kLanguageChanged && action != kHotkeyEditing)
        message["draft"] = draft.config;
    message["invalid"] = !draft.invalidPaths.empty();
}

PostFunction MakePostFunction(std::weak_ptr<Draft> draft, std::uint64_t generation, SendFunction send) {
    return [draft = std::move(draft), generation, send = std::move(send)](nlohmann::json message) {
        const auto held = draft.lock();
        if (!held)
            return;
        if (!message.is_object()) {
            Log("[Settings] Dropped a page message that is not an object");
            return;
        }
        CompleteActionMessage(*held, message);
        if (send)
            send(generation, std::move(message));
    };
}

}  // namespace quorv::settings
