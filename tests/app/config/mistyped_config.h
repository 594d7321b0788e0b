#pragma once
// A configuration in which every key of the schema holds a value of another kind than its own: the
// word for a switch or a number, an array holding it for a text. (The log names each bad value once,
// so tests that count log lines in one program use words of their own.)

#include <nlohmann/json.hpp>

#include "app/config/config_schema.h"

namespace quorv::testing {

inline nlohmann::json MistypedConfig(const char* word = "mistyped") {
    nlohmann::json config = nlohmann::json::object();
    for (const SectionSchema& section : ConfigSchema()) {
        nlohmann::json& values = config[std::string(section.name)];
        for (const SchemaKey& key : section.keys) {
            values[std::string(key.name)] =
                key.kind == SchemaKey::Kind::Text ? nlohmann::json::array({word}) : nlohmann::json(word);
        }
    }
    return config;
}

}  // namespace quorv::testing
