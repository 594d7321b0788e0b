#include "settings/framework/post_function.h"

namespace quorv::settings {

PostFunction MakePostFunction(std::weak_ptr<Draft> draft, std::uint64_t generation, SendFunction send) {
    return [draft = std::move(draft), generation, send = std::move(send)](SettingsCommand command) {
        const auto held = draft.lock();
        if (!held || !send)
            return;
        const bool invalid = !held->invalidPaths.empty();
        if (auto* changed = std::get_if<DraftChanged>(&command)) {
            changed->invalid = invalid;
            if (!held->unposted.empty()) {
                changed->edits.insert(changed->edits.begin(), held->unposted.begin(), held->unposted.end());
                held->unposted.clear();
            }
        } else if (auto* navigate = std::get_if<NavigateTo>(&command))
            navigate->invalid = invalid;
        else if (auto* save = std::get_if<SaveNow>(&command))
            save->invalid = invalid;
        send(generation, std::move(command));
    };
}

}  // namespace quorv::settings
