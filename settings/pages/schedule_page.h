#pragma once
// The schedule page: the live status card of the schedule, and the list of scheduled tasks (switch, name,
// trigger, action, delete, drag or Ctrl+Up / Ctrl+Down to reorder) with an add button.

#include <cstddef>
#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildSchedule(const Page& page, const std::shared_ptr<lumo::Column>& column);

// Moves task from to index to and asks for a rebuild; nothing for equal or out-of-range indices.
void MoveTask(const Page& page, std::size_t from, std::size_t to);

// The id of a task added now: "schedule_" + 100 ns units since 1970 + "_" + a process-wide count from 1.
std::string NewScheduleTaskId();

}  // namespace quorv::settings
