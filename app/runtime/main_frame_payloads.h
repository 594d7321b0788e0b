#pragma once
// Payloads of the main window's private messages and the registries they wait in between the post
// and the handling (see payload_registry.h).

#include <cstdint>
#include <string>

#include "app/runtime/lua_runner.h"
#include "app/runtime/payload_registry.h"

namespace quorv {

// A due scheduled task, as the schedule worker hands it over: id, name, action and trigger.
struct ScheduleTaskContext {
    std::string id;
    std::string name;
    std::string action;
    std::string trigger;
};

struct TipRequest {
    std::string text;  // UTF-8
    std::int32_t durationMs = 0;
    std::string placement;
};

struct ActionRunRequest {
    std::string script;
    // The target window of the action (a window handle as an integer; 0 for none).
    std::uintptr_t window = 0;
    // What the action runs against, handed to the Lua runner as it is.
    ActionTarget context;
};

struct MainFramePayloads {
    PayloadRegistry<TipRequest> tips;
    PayloadRegistry<std::string> actionTexts;
    PayloadRegistry<ActionRunRequest> actionRuns;
    PayloadRegistry<ScheduleTaskContext> scheduleTasks;
};

}  // namespace quorv
