#pragma once
// The Page's post function: on the calling (render) thread it fills in the Draft's invalid flag for the
// commands that carry it, puts the Draft's unposted edits ahead of a change's own, and hands the command, with the
// generation of the build that made the page, to the host's UI thread.

#include <cstdint>
#include <functional>
#include <memory>

#include "settings/framework/draft.h"
#include "settings/framework/settings_commands.h"

namespace quorv::settings {

// Crosses to the UI thread; there the command reaches the host only while the same window lives.
using SendFunction = std::function<void(std::uint64_t generation, SettingsCommand command)>;

// A post function holding the Draft weakly. A command posted after the Draft is gone is dropped.
PostFunction MakePostFunction(std::weak_ptr<Draft> draft, std::uint64_t generation, SendFunction send);

}  // namespace quorv::settings
