#include "settings/framework/post_function.h"

#include "app/util/debug_log.h"

namespace quorv::settings {

std::vector<DraftEdit> TakeDraftEdits(Draft& draft, std::uint64_t generation) {
    if (draft.hostGeneration != generation)
        return {};
    std::vector<DraftEdit> edits = DraftEditsBetween(draft.hostConfig, draft.config);
    ApplyDraftEdits(draft.hostConfig, edits);
    return edits;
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
        const bool invalid = !held->invalidPaths.empty();
        SettingsCommand command = ReadCommand(message, invalid);
        if (auto* changed = std::get_if<DraftChanged>(&command)) {
            changed->edits = TakeDraftEdits(*held, generation);
        } else if (ActsOnTheDraft(command)) {
            std::vector<DraftEdit> edits = TakeDraftEdits(*held, generation);
            if (!edits.empty() && send)
                send(generation, PendingDraftEdits{std::move(edits)});
        }
        if (send)
            send(generation, std::move(command));
    };
}

}  // namespace quorv::settings
