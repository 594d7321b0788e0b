#pragma once
// The configuration's schema: the keys of a section with their kinds, defaults and ranges, and the
// reads of a section that never throw. Each section that is described here has one typed
// definition (app/config/sections/) that owns its keys and reads them with a SectionReader; the
// features and the settings pages take defaults and ranges from there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorv {

// A switch.
struct BoolSetting {
    std::string_view name;
    bool fallback;
};

// A whole number, kept within min..max.
struct IntSetting {
    std::string_view name;
    int fallback;
    int min;
    int max;
};

// A number whose fractions count, kept within min..max.
struct NumberSetting {
    std::string_view name;
    double fallback;
    double min;
    double max;
};

// A text (colours, choices, addresses).
struct TextSetting {
    std::string_view name;
    std::string_view fallback;
};

// One key of a section as the tables that walk every key see it.
struct SchemaKey {
    enum class Kind { Bool, Int, Number, Text };

    SchemaKey(const BoolSetting& key, bool inDefaults = true);
    SchemaKey(const IntSetting& key, bool inDefaults = true);
    SchemaKey(const NumberSetting& key, bool inDefaults = true);
    SchemaKey(const TextSetting& key, bool inDefaults = true);

    std::string_view name;
    Kind kind;
    // The default as the configuration file writes it.
    nlohmann::json fallback;
    double min = 0;
    double max = 0;
    // False for a key the program reads but the default configuration file leaves out.
    bool inDefaults = true;
};

struct SectionSchema {
    std::string_view name;
    std::vector<SchemaKey> keys;
};

// Every section on the schema, in the order of the default configuration file.
const std::vector<SectionSchema>& ConfigSchema();

// Whether value is of the JSON kind of key: true or false for a switch, a number for a whole number or a
// number, a text for a text.
bool HoldsSchemaKind(const SchemaKey& key, const nlohmann::json& value);

// The first place in a configuration patch ({section: {key: value}}) where the schema expects another
// kind of value: "section.key" for a key, "section" for a section of the schema given as anything but an
// object; nothing when every value fits. Sections and keys the schema does not describe are not looked at.
std::optional<std::string> MistypedSchemaValue(const nlohmann::json& patch);

// Logs "[Config] section.key is <value>, <problem>; using <used>" unless that key's last logged value
// was the same, so that a bad value read again and again is logged once (again when it changes).
// Thread-safe; never throws.
void LogBadConfigValue(std::string_view section, std::string_view key, const nlohmann::json& value,
                       std::string_view problem, std::string_view used);

// The keys of one section of a configuration document. A missing section or key reads as its
// default. A value of the wrong kind reads as the default, and a number beyond its range as the
// nearest end; either is logged once (again only when the stored value changes). Never throws.
class SectionReader {
public:
    // Keeps a pointer into config, which must outlive the reader.
    SectionReader(const nlohmann::json& config, std::string_view section);
    SectionReader(nlohmann::json&& config, std::string_view section) = delete;

    bool operator()(const BoolSetting& key) const;
    // A fraction is cut toward zero after the range is applied.
    int operator()(const IntSetting& key) const;
    std::string operator()(const TextSetting& key) const;

private:
    const nlohmann::json* Find(std::string_view key) const;

    std::string_view section_;
    const nlohmann::json* values_ = nullptr;
};

}  // namespace quorv
