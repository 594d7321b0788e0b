#pragma once
// What the gesture overlay needs of the program around it, handed over by start-up: the action runner,
// the settings window (for strokes offered as new shapes in add mode) and the tips that tell the user
// when a stroke's window stayed behind.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/context/action_context.h"

namespace quorv {

class GestureActionHost {
public:
    virtual ~GestureActionHost() = default;
    // Queues the action's script with its context; returns without waiting.
    virtual void RunAction(const std::string& script, const ActionContext& context) = 0;
    virtual void ShowSettings() = 0;
    virtual void PostSettingsMessage(const nlohmann::json& message) = 0;
    virtual void ShowTip(const std::string& text, int durationMs, const std::string& placement) = 0;
};

}  // namespace quorv
