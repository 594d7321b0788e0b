// The configuration schema: it agrees with the shipped defaults key by key, and its reads never throw.
#include "app/config/config_schema.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/config/sections/find_mouse_config.h"
#include "app/config/sections/gesture_config.h"
#include "app/config/sections/key_echo_config.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "tests/app/config/mistyped_config.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

using nlohmann::json;

json ShippedDefaults() {
    const test_support::LoadedResources resources;
    const auto view = resources.Get("default_config.json");
    return view ? json::parse(view->text(), nullptr, false) : json();
}

bool HasSchemaKind(const json& value, SchemaKey::Kind kind) {
    switch (kind) {
        case SchemaKey::Kind::Bool:
            return value.is_boolean();
        case SchemaKey::Kind::Int:
            return value.is_number_integer();
        case SchemaKey::Kind::Number:
            return value.is_number();
        case SchemaKey::Kind::Text:
            return value.is_string();
    }
    return false;
}

// The raw log lines written while it lives.
class SchemaLogCapture final : public LogSink {
public:
    SchemaLogCapture() { InstallLogSink(*this); }
    ~SchemaLogCapture() override { UninstallLogSink(*this); }
    void Write(std::string_view text) override { lines.emplace_back(text); }
    const std::vector<std::string>& Lines() const { return lines; }

private:
    std::vector<std::string> lines;
};

TEST(ConfigSchemaTest, EveryKeyAndDefaultAgreesWithTheDefaultFile) {
    const json defaults = ShippedDefaults();
    ASSERT_TRUE(defaults.is_object());
    std::set<std::string_view> sections;
    for (const SectionSchema& section : ConfigSchema()) {
        EXPECT_TRUE(sections.insert(section.name).second) << section.name << " described twice";
        const std::string name(section.name);
        ASSERT_TRUE(defaults.contains(name) && defaults[name].is_object()) << name;
        const json& values = defaults[name];
        std::set<std::string_view> keys;
        for (const SchemaKey& key : section.keys) {
            const std::string where = name + "." + std::string(key.name);
            EXPECT_TRUE(keys.insert(key.name).second) << where << " described twice";
            EXPECT_TRUE(HasSchemaKind(key.fallback, key.kind)) << where;
            if (key.kind == SchemaKey::Kind::Int || key.kind == SchemaKey::Kind::Number) {
                EXPECT_LE(key.min, key.max) << where;
                EXPECT_LE(key.min, key.fallback.get<double>()) << where;
                EXPECT_LE(key.fallback.get<double>(), key.max) << where;
            }
            const auto stored = values.find(key.name);
            if (!key.inDefaults) {
                EXPECT_EQ(stored, values.end()) << where << " is in the default file";
                continue;
            }
            ASSERT_NE(stored, values.end()) << where << " is missing from the default file";
            EXPECT_TRUE(HasSchemaKind(*stored, key.kind)) << where << " " << stored->dump();
            EXPECT_EQ(*stored, key.fallback) << where;
        }
        // Every value of the section but its lists and groups is described.
        for (const auto& [key, value] : values.items()) {
            if (!value.is_array() && !value.is_object()) {
                EXPECT_TRUE(keys.count(key)) << name << "." << key << " is not in the schema";
            }
        }
    }
    EXPECT_GE(sections.size(), 11u);
}

TEST(ConfigSchemaTest, ASectionReadsItsKeysWithinTheirKindsAndRanges) {
    constexpr IntSetting size{"size", 200, 1, 2000};
    constexpr BoolSetting on{"on", true};
    constexpr TextSetting color{"color", "#8b5cf6"};
    struct Case {
        const char* name;
        json section;
        int size;
        bool on;
        const char* color;
    };
    const Case cases[] = {
        {"missing keys", json::object(), 200, true, "#8b5cf6"},
        {"stored values", {{"size", 64}, {"on", false}, {"color", "#102030"}}, 64, false, "#102030"},
        {"at the ends", {{"size", 1}}, 1, true, "#8b5cf6"},
        {"beyond the ends", {{"size", 2001}}, 2000, true, "#8b5cf6"},
        {"below the ends", {{"size", -5}}, 1, true, "#8b5cf6"},
        {"a fraction is cut", {{"size", 250.7}}, 250, true, "#8b5cf6"},
        {"huge numbers", {{"size", 1e300}}, 2000, true, "#8b5cf6"},
        {"unsigned", {{"size", std::numeric_limits<std::uint64_t>::max()}}, 2000, true, "#8b5cf6"},
        {"wrong kinds", {{"size", "huge"}, {"on", 1}, {"color", 5}}, 200, true, "#8b5cf6"},
        {"a switch is no number, null no switch", {{"size", true}, {"on", nullptr}}, 200, true, "#8b5cf6"},
    };
    for (const Case& c : cases) {
        const json config{{"s", c.section}};
        const SectionReader read(config, "s");
        EXPECT_EQ(read(size), c.size) << c.name;
        EXPECT_EQ(read(on), c.on) << c.name;
        EXPECT_EQ(read(color), c.color) << c.name;
    }
    for (const json& config : {json::array(), json{{"s", 3}}, json(nullptr)}) {
        const SectionReader read(config, "s");
        EXPECT_EQ(read(size), 200) << config.dump();
        EXPECT_EQ(read(on), true) << config.dump();
    }
}

TEST(ConfigSchemaTest, EveryKeyMistypedReadsAsItsDefaultWithOneLogLineEach) {
    const json config = testing::MistypedConfig();
    SchemaLogCapture log;
    FindMouseConfig findMouse;
    GestureConfig gesture;
    KeyEchoConfig keyEcho;
    ASSERT_NO_THROW(findMouse = FindMouseConfig::Read(config));
    ASSERT_NO_THROW(gesture = GestureConfig::Read(config));
    ASSERT_NO_THROW(keyEcho = KeyEchoConfig::Read(config));
    EXPECT_EQ(findMouse, FindMouseConfig{});
    EXPECT_EQ(gesture, GestureConfig{});
    EXPECT_EQ(keyEcho, KeyEchoConfig{});
    // The key echo reads its fine position itself: 14 of its 16 keys.
    const std::size_t read = FindMouseConfig::Schema().keys.size() + GestureConfig::Schema().keys.size() + 14;
    ASSERT_EQ(log.Lines().size(), read);
    EXPECT_NE(log.Lines()[0].find("find_mouse.enabled is \"mistyped\""), std::string::npos) << log.Lines()[0];

    // The same values read again are not logged again; a changed value is.
    FindMouseConfig::Read(config);
    EXPECT_EQ(log.Lines().size(), read);
    json changed = config;
    changed["find_mouse"]["size"] = "larger";
    FindMouseConfig::Read(changed);
    ASSERT_EQ(log.Lines().size(), read + 1);
    EXPECT_NE(log.Lines().back().find("find_mouse.size is \"larger\", not a number; using 200"), std::string::npos)
        << log.Lines().back();
}

TEST(ConfigSchemaTest, TheStoreReadsEveryMistypedKeyAsItsDefaultWithOneLogLineEach) {
    ConfigManager config;
    ASSERT_TRUE(config.Set("", testing::MistypedConfig("misread")));
    SchemaLogCapture log;
    std::size_t keys = 0;
    const auto readAll = [&config, &keys] {
        for (const SectionSchema& section : ConfigSchema()) {
            for (const SchemaKey& key : section.keys) {
                const std::string where = std::string(section.name) + "." + std::string(key.name);
                ++keys;
                switch (key.kind) {
                    case SchemaKey::Kind::Bool:
                        EXPECT_EQ(config.GetBool(section.name, key.name, key.fallback.get<bool>()),
                                  key.fallback.get<bool>())
                            << where;
                        break;
                    case SchemaKey::Kind::Int:
                        EXPECT_EQ(config.GetInt(section.name, key.name, key.fallback.get<int>()),
                                  key.fallback.get<int>())
                            << where;
                        break;
                    case SchemaKey::Kind::Number:
                        EXPECT_FLOAT_EQ(config.GetFloat(section.name, key.name, key.fallback.get<float>()),
                                        key.fallback.get<float>())
                            << where;
                        break;
                    case SchemaKey::Kind::Text:
                        EXPECT_EQ(config.GetString(section.name, key.name, key.fallback.get<std::string>()),
                                  key.fallback.get<std::string>())
                            << where;
                        break;
                }
            }
        }
    };
    ASSERT_NO_THROW(readAll());
    const std::size_t read = keys;
    ASSERT_EQ(log.Lines().size(), read);
    EXPECT_NE(log.Lines()[0].find("find_mouse.enabled is \"misread\", not true or false; using true"),
              std::string::npos)
        << log.Lines()[0];
    // Read again, nothing new is logged.
    ASSERT_NO_THROW(readAll());
    EXPECT_EQ(log.Lines().size(), read);
    EXPECT_GE(read, 60u);
}

}  // namespace
}  // namespace quorv
