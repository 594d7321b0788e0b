#pragma once
// Delivery of schedule runtime documents to the settings window, on the UI thread.

#include <functional>

#include <nlohmann/json.hpp>

namespace quorv {

// The settings window's message entry for runtime documents, called on the UI thread. The settings
// side installs it (and clears it when its window goes); while none is installed documents are dropped.
using ScheduleRuntimeReceiver = std::function<void(const nlohmann::json& document)>;
void SetScheduleRuntimeReceiver(ScheduleRuntimeReceiver receiver);

// A runtime-status callback for the schedule manager: moves the document into a UI task, which hands
// it to the receiver. A document that cannot be posted (no dispatch window) is dropped.
void PostScheduleRuntime(nlohmann::json document);

}  // namespace quorv
