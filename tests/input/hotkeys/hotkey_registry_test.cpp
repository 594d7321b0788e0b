#include "input/hotkeys/hotkey_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace quorv {
namespace {

using json = nlohmann::json;

// Holds combinations like the system does: a second registration of one combination fails.
class FakeHotkeySystem : public HotkeySystem {
public:
    bool Register(void*, int id, std::uint32_t modifiers, std::uint32_t vk, std::uint32_t& error) override {
        registrations.emplace_back(id, modifiers, vk);
        if (!held.insert({modifiers & ~0x4000u, vk}).second) {
            error = 1409;  // hotkey already registered
            return false;
        }
        return true;
    }
    void Unregister(void*, int id) override { unregistered.push_back(id); }

    std::vector<std::tuple<int, std::uint32_t, std::uint32_t>> registrations;
    std::vector<int> unregistered;
    std::set<std::pair<std::uint32_t, std::uint32_t>> held;
};

json Entry(const char* keys, const char* action, bool enabled = true) {
    return {{"keys", keys}, {"action", action}, {"enabled", enabled}};
}

std::vector<std::string> States(const HotkeyRegistry& registry) {
    std::vector<std::string> states;
    for (const json& status : registry.status) states.push_back(status.at("state").get<std::string>());
    return states;
}

TEST(HotkeyRegistryTest, EntriesAreCheckedInOrderAndOnlyRegistrationsTakeIds) {
    const json config{{"hotkey_list",
                       json::array({
                           Entry("Ctrl+Alt+E", "locate"),       // 1000
                           Entry("Win+N", "notepad", false),    // disabled
                           Entry("", "nothing"),                // no keys
                           Entry("Ctrl+Alt", ""),               // missing action wins over the bad keys
                           Entry("Ctrl+Alt", "broken"),         // parse failed
                           Entry("ctrl + alt + e", "again"),    // 1001, refused by the system
                           Entry("Alt+PageUp", "brighter"),     // 1002
                           Entry("Ctrl+Alt+Q", "disabled bad keys", false),
                       })}};
    HotkeyRegistry registry;
    FakeHotkeySystem system;
    ReloadHotkeyRegistry(registry, config, system);

    EXPECT_EQ(States(registry), (std::vector<std::string>{"registered", "disabled", "no_keys", "missing_action",
                                                          "parse_failed", "register_failed", "registered",
                                                          "disabled"}));
    ASSERT_EQ(registry.status.size(), config["hotkey_list"].size());
    EXPECT_EQ(registry.status[5].at("error_code"), 1409u);
    EXPECT_FALSE(registry.status[5].value("message", "").empty());
    EXPECT_FALSE(registry.status[0].contains("error_code"));
    EXPECT_FALSE(registry.status[4].value("message", "").empty());

    using Call = std::tuple<int, std::uint32_t, std::uint32_t>;
    EXPECT_EQ(system.registrations, (std::vector<Call>{{1000, 0x4003, 69}, {1001, 0x4003, 69}, {1002, 0x4001, 33}}));
    ASSERT_EQ(registry.registered.size(), 2u);
    EXPECT_EQ(registry.registered.at(1000).action, "locate");
    EXPECT_EQ(registry.registered.at(1002).keys, "Alt+PageUp");
    EXPECT_EQ(registry.nextId, 1003);
}

TEST(HotkeyRegistryTest, ReloadUnregistersEverythingAndRestartsIdsAt1000) {
    HotkeyRegistry registry;
    FakeHotkeySystem system;
    ReloadHotkeyRegistry(registry, {{"hotkey_list", {Entry("Ctrl+A", "a"), Entry("Ctrl+B", "b")}}}, system);
    system.held.clear();  // the system forgets what was unregistered

    ReloadHotkeyRegistry(registry, {{"hotkey_list", {Entry("Ctrl+C", "c")}}}, system);
    EXPECT_EQ(system.unregistered, (std::vector<int>{1000, 1001}));
    ASSERT_EQ(registry.registered.size(), 1u);
    EXPECT_EQ(registry.registered.begin()->first, 1000);
    EXPECT_EQ(registry.status.size(), 1u);

    // A configuration without a list leaves nothing behind.
    ReloadHotkeyRegistry(registry, {{"general", json::object()}}, system);
    EXPECT_TRUE(registry.registered.empty());
    EXPECT_TRUE(registry.status.is_array());
    EXPECT_TRUE(registry.status.empty());
}

TEST(HotkeyRegistryTest, MalformedEntriesGetAStatusAndNeverThrow) {
    const json config{{"hotkey_list", json::array({
                                          42,
                                          {{"keys", 7}, {"action", "a"}},
                                          {{"keys", "Ctrl+A"}, {"action", json::array()}},
                                          {{"keys", "Ctrl+B"}, {"action", "b"}, {"enabled", "yes"}},
                                          {{"action", "no keys field"}},
                                      })}};
    HotkeyRegistry registry;
    FakeHotkeySystem system;
    ASSERT_NO_THROW(ReloadHotkeyRegistry(registry, config, system));
    EXPECT_EQ(States(registry), (std::vector<std::string>{"parse_failed", "parse_failed", "missing_action",
                                                          "registered", "no_keys"}));
    EXPECT_NO_THROW(ReloadHotkeyRegistry(registry, json::array(), system));
    EXPECT_TRUE(registry.status.empty());
}

TEST(HotkeyRegistryTest, ThePressedHotkeyRunsTheScriptOfItsActionAsConfiguredNow) {
    HotkeyRegistry registry;
    FakeHotkeySystem system;
    ReloadHotkeyRegistry(registry, {{"hotkey_list", {Entry("Ctrl+A", "greet"), Entry("Ctrl+B", "silent")}}}, system);

    const json actions = json::array({
        "not an object",
        {{"name", "greet"}, {"script", "print('first')"}},
        {{"name", "greet"}, {"script", "print('second')"}},
        {{"name", "silent"}, {"script", ""}},
    });
    const json config{{"actions", actions}};
    EXPECT_EQ(ResolveHotkeyScript(registry, 1000, config), "print('first')");
    EXPECT_EQ(ResolveHotkeyScript(registry, 1001, config), std::nullopt) << "empty script";
    EXPECT_EQ(ResolveHotkeyScript(registry, 999, config), std::nullopt) << "unknown id";
    EXPECT_EQ(ResolveHotkeyScript(registry, 1000, json::object()), std::nullopt) << "no actions";
    EXPECT_EQ(ResolveHotkeyScript(registry, 1000, {{"actions", {{{"name", "other"}, {"script", "x"}}}}}),
              std::nullopt);

    // An edited script is used by the next press without a reload.
    json edited = config;
    edited["actions"][1]["script"] = "print('edited')";
    EXPECT_EQ(ResolveHotkeyScript(registry, 1000, edited), "print('edited')");
}

}  // namespace
}  // namespace quorv
