#pragma once
// The Page's post function: on the calling (render) thread it reads a page's message into a command, adds
// what the Draft changed since the host last heard of it, and hands the commands, with the generation of the
// build that made the page, to the host's UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "settings/framework/draft.h"
#include "settings/framework/settings_commands.h"

namespace quorv::settings {

// Crosses to the UI thread; there the command reaches the host only while the same window lives.
using SendFunction = std::function<void(std::uint64_t generation, SettingsCommand command)>;

// The edits from the host's copy (Draft::hostConfig) to the Draft's configuration, written into the copy: the
// host holds them once they are sent. None while the Draft's copy belongs to another build than generation
// (a post of a replaced page, whose commands the host drops).
std::vector<DraftEdit> TakeDraftEdits(Draft& draft, std::uint64_t generation);

// A post function holding the Draft weakly. "draft_changed" carries the Draft's edits; a command that acts on
// the host's copy of the configuration (ActsOnTheDraft) is preceded by the edits (PendingDraftEdits) when
// there are any. A message posted after the Draft is gone, or one that is not a JSON object, is dropped.
PostFunction MakePostFunction(std::weak_ptr<Draft> draft, std::uint64_t generation, SendFunction send);

}  // namespace quorv::settings
