#pragma once
// An action's context inside the runner: the JSON object a trigger queues (see
// ActionContext::ToJson) and the `context` table the script sees.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/context/action_context.h"

struct lua_State;

namespace quorv {

// Rebuilds a record from the queued form. The window details are read from the live window
// named by "hwnd" (read through `windows`), never taken from the sender. Throws the JSON library's
// type error for a value that is not an object or members of the wrong type.
ActionContext ActionContextFromQueuedJson(const nlohmann::json& queued, WindowSystem& windows);

// The id of "__schedule_task" when the queued context carries one, else empty.
std::string ScheduleTaskIdOf(const nlohmann::json& queued);

// Pushes the script's `context` table: window_handle, process_id, window_title, window_class,
// process_name, process_path, window_region, pointer_start, pointer_end, selected_text and, with a
// selection, selection_region (regions as {x, y, width, height}, points as {x, y}, text in
// UTF-8). Raises a Lua error when memory runs out.
void PushScriptContext(lua_State* state, const ActionContext& context);

}  // namespace quorv
