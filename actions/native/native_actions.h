#pragma once
// Serves every script request whose method name has no "." (on the UI thread).

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "actions/native/native_services.h"
#include "app/context/action_context.h"

namespace quorv {

class NativeActions {
public:
    // Runs the method through the given handlers on a working copy of the job's context and answers
    // {"ok": true, "value": v}; the working copy goes back into `context` when the method succeeds.
    // Failures are raised as std::runtime_error (or the JSON library's errors) whose text becomes the
    // script's error.
    static nlohmann::json Dispatch(const std::string& method, const nlohmann::json& args, ActionContext& context,
                                   const NativeServices& services);

    // Re-targets a working record: its window while that still exists, else the foreground
    // window; re-reads the window's details and moves the pointer end to the cursor, all through
    // `windows`.
    static void RefreshTarget(ActionContext& context, WindowSystem& windows);
};

// The text "translate" passes as the fallback for an id that no language table has.
std::string MissingTranslationText();

}  // namespace quorv
