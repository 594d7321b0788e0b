#include "input/gestures/default_gesture_shapes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quorv::testing {

namespace {

std::filesystem::path SourceRoot() {
    if (const char* source = std::getenv("QUORV_SOURCE_DIR"); source != nullptr && *source != '\0')
        return source;
    // This file lies in tests/input/gestures/ of the source tree.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

nlohmann::json LoadGestureList() {
    std::ifstream file(SourceRoot() / "resources" / "default_config.json", std::ios::binary);
    const nlohmann::json config = nlohmann::json::parse(file, nullptr, false);
    if (!config.is_object())
        return nlohmann::json::array();
    const auto list = config.find("gesture_list");
    return list != config.end() && list->is_array() ? *list : nlohmann::json::array();
}

}  // namespace

const nlohmann::json& DefaultGestureList() {
    static const nlohmann::json list = LoadGestureList();
    return list;
}

}  // namespace quorv::testing
