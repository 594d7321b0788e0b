#pragma once
// The gesture shapes the program ships with, for tests of recognition.

#include <nlohmann/json.hpp>

namespace quorv::testing {

// The "gesture_list" array of resources/default_config.json (found through QUORV_SOURCE_DIR, else
// next to this test's sources); an empty array when the file cannot be read.
const nlohmann::json& DefaultGestureList();

}  // namespace quorv::testing
