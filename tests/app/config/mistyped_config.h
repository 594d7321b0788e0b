#pragma once
// A configuration in which every key of the schema holds a value of another kind than its own.

#include <nlohmann/json.hpp>

#include "app/config/config_schema.h"

namespace quorv::testing {

inline nlohmann::json MistypedConfig() {
    nlohmann::json config = nlohmann::json::object();
    for (const SectionSchema& section : ConfigSchema()) {
        nlohmann::json& values = config[std::string(section.name)];
        for (const SchemaKey& key : section.keys) {
            values[std::string(key.name)] =
                key.kind == SchemaKey::Kind::Text ? nlohmann::json::array({"mistyped"}) : nlohmann::json("mistyped");
        }
    }
    return config;
}

}  // namespace quorv::testing
