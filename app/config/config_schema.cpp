#include "app/config/config_schema.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "app/config/sections/find_mouse_config.h"
#include "app/config/sections/general_config.h"
#include "app/config/sections/gesture_config.h"
#include "app/config/sections/key_echo_config.h"
#include "app/config/sections/switch_sections.h"
#include "app/config/sections/telemetry_config.h"
#include "app/util/debug_log.h"

namespace quorv {

using nlohmann::json;

SchemaKey::SchemaKey(const BoolSetting& key, bool inDefaults)
    : name(key.name), kind(Kind::Bool), fallback(key.fallback), inDefaults(inDefaults) {}

SchemaKey::SchemaKey(const IntSetting& key, bool inDefaults)
    : name(key.name), kind(Kind::Int), fallback(key.fallback), min(key.min), max(key.max), inDefaults(inDefaults) {}

SchemaKey::SchemaKey(const NumberSetting& key, bool inDefaults)
    : name(key.name), kind(Kind::Number), fallback(key.fallback), min(key.min), max(key.max), inDefaults(inDefaults) {}

SchemaKey::SchemaKey(const TextSetting& key, bool inDefaults)
    : name(key.name), kind(Kind::Text), fallback(std::string(key.fallback)), inDefaults(inDefaults) {}

const std::vector<SectionSchema>& ConfigSchema() {
    static const std::vector<SectionSchema> schema = {
        FindMouseConfig::Schema(),     GeneralConfig::Schema(),          OcrConfig::Schema(),
        TelemetryConfig::Schema(),     GestureConfig::Schema(),          GlobalConfig::Schema(),
        InputStatsConfig::Schema(),    KeyEchoConfig::Schema(),          ScreenEdgeConfig::Schema(),
        DeviceSharingConfig::Schema(), SelectionToolbarConfig::Schema(),
    };
    return schema;
}

bool HoldsSchemaKind(const SchemaKey& key, const json& value) {
    switch (key.kind) {
        case SchemaKey::Kind::Bool:
            return value.is_boolean();
        case SchemaKey::Kind::Int:
        case SchemaKey::Kind::Number:
            return value.is_number();
        case SchemaKey::Kind::Text:
            return value.is_string();
    }
    return false;
}

std::optional<std::string> MistypedSchemaValue(const json& patch) {
    if (!patch.is_object()) {
        return std::nullopt;
    }
    for (const SectionSchema& section : ConfigSchema()) {
        const auto values = patch.find(section.name);
        if (values == patch.end()) {
            continue;
        }
        if (!values->is_object()) {
            return std::string(section.name);
        }
        for (const SchemaKey& key : section.keys) {
            const auto value = values->find(key.name);
            if (value != values->end() && !HoldsSchemaKind(key, *value)) {
                return std::string(section.name) + "." + std::string(key.name);
            }
        }
    }
    return std::nullopt;
}

SectionReader::SectionReader(const json& config, std::string_view section) : section_(section) {
    if (!config.is_object()) {
        return;
    }
    const auto found = config.find(section);
    if (found != config.end() && found->is_object()) {
        values_ = &*found;
    }
}

const json* SectionReader::Find(std::string_view key) const {
    if (values_ == nullptr) {
        return nullptr;
    }
    const auto found = values_->find(key);
    return found == values_->end() ? nullptr : &*found;
}

void LogBadConfigValue(std::string_view section, std::string_view key, const json& value, std::string_view problem,
                       std::string_view used) {
    // The last value logged for each key: a bad value read again and again is logged once.
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> logged;
    try {
        std::string path = std::string(section) + "." + std::string(key);
        std::string stored = value.dump(-1, ' ', false, json::error_handler_t::replace);
        {
            std::lock_guard<std::mutex> lock(mutex);
            std::string& last = logged[path];
            if (last == stored) {
                return;
            }
            last = stored;
        }
        // A long value is shown by its beginning.
        constexpr std::size_t kShown = 80;
        if (stored.size() > kShown) {
            stored.resize(kShown);
            stored += "...";
        }
        LogFormat("[Config] {} is {}, {}; using {}", path, stored, problem, used);
    } catch (...) {
        // Out of memory: the value is still read as its default, only the line is lost.
    }
}

bool SectionReader::operator()(const BoolSetting& key) const {
    const json* value = Find(key.name);
    if (value == nullptr) {
        return key.fallback;
    }
    if (!value->is_boolean()) {
        LogBadConfigValue(section_, key.name, *value, "not true or false", key.fallback ? "true" : "false");
        return key.fallback;
    }
    return value->get<bool>();
}

int SectionReader::operator()(const IntSetting& key) const {
    const json* value = Find(key.name);
    if (value == nullptr) {
        return key.fallback;
    }
    const double number = value->is_number() ? value->get<double>() : NAN;
    if (!std::isfinite(number)) {
        LogBadConfigValue(section_, key.name, *value, "not a number", std::to_string(key.fallback));
        return key.fallback;
    }
    const double kept = std::clamp(number, static_cast<double>(key.min), static_cast<double>(key.max));
    const int result = static_cast<int>(kept);
    if (kept != number) {
        LogBadConfigValue(section_, key.name, *value, fmt::format("outside {}..{}", key.min, key.max),
                          std::to_string(result));
    }
    return result;
}

std::string SectionReader::operator()(const TextSetting& key) const {
    const json* value = Find(key.name);
    if (value == nullptr) {
        return std::string(key.fallback);
    }
    if (!value->is_string()) {
        LogBadConfigValue(section_, key.name, *value, "not a text", json(std::string(key.fallback)).dump());
        return std::string(key.fallback);
    }
    return value->get<std::string>();
}

}  // namespace quorv
