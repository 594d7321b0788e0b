#pragma once
// What the features below start-up (actions, input, the settings window, device sharing) ask of the
// program's windows, each through one seam (see seam.h). Start-up owns the one set and hands it to
// the features by reference, and a feature calls only these.

#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/seam.h"

namespace quorv {

// app/context/action_context.h: the record every action runs against.
struct ActionContext;

struct FeatureServices {
    // Pushes the current configuration to the windows.
    Seam<void()> applySettings{"settings push to the windows"};
    Seam<void()> showSettingsWindow{"settings window"};
    Seam<void(const std::string& text, int durationMs, const std::string& placement)> showTip{"tips window"};
    // A QR code window showing the text (the "qrcode" action).
    Seam<void(const std::string& text)> showQrCode{"QR code window"};
    // The target window's action context, as the Lua runtime passes it.
    Seam<void(const ActionContext& target)> showExcludeDialog{"exclusion dialog"};
    // The settings window's message entry (dropped while it has no window).
    Seam<void(const nlohmann::json& message)> postSettingsMessage{"settings window message"};
    // The scheduled tasks' runtime status query.
    Seam<void(std::function<void(nlohmann::json)> callback)> queryScheduleRuntime{"schedule runtime query"};
};

}  // namespace quorv
