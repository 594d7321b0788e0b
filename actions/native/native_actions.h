#pragma once
// Serves the built-in commands scripts call (on the UI thread).

#include <string>

#include "actions/native/native_calls.h"
#include "actions/native/native_services.h"
#include "app/context/action_context.h"

namespace quorv {

class NativeActions {
public:
    // Runs the call through the given handlers on a working copy of the job's context and answers
    // its value; the working copy goes back into `context` when the call succeeds. Failures are
    // raised as std::runtime_error whose text becomes the script's error.
    static NativeValue Run(const NativeCall& call, ActionContext& context, const NativeServices& services);

    // Re-targets a working record: its window while that still exists, else the foreground
    // window; re-reads the window's details and moves the pointer end to the cursor, all through
    // `windows`.
    static void RefreshTarget(ActionContext& context, WindowSystem& windows);
};

// The text "translate" passes as the fallback for an id that no language table has.
std::string MissingTranslationText();

}  // namespace quorv
