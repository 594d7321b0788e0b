#pragma once
// The Page's post function: it completes a page's action message from the Draft on the calling (render)
// thread and hands it, with the generation of the build that made the page, to the host's UI thread.

#include <cstdint>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "settings/framework/draft.h"

namespace quorv::settings {

// Crosses to the UI thread; there the message reaches the host only while the same window lives.
using SendFunction = std::function<void(std::uint64_t generation, nlohmann::json message)>;

// Adds "draft" (a copy of the Draft's configuration; not for "language_patch", "language_changed" and
// "hotkey_editing") and "invalid" (the Draft holds an invalid path) to an action message.
void CompleteActionMessage(const Draft& draft, nlohmann::json& message);

// A post function holding the Draft weakly: a message posted after the Draft is gone, or one that is
// not a JSON object, is dropped.
PostFunction MakePostFunction(std::weak_ptr<Draft> draft, std::uint64_t generation, SendFunction send);

}  // namespace quorv::settings
