#include "app/config/config_section_listeners.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorv {
namespace {

TEST(ConfigSectionListenersTest, EachListenerHearsItsChangedSectionsOnce) {
    ConfigSectionListeners listeners;
    std::vector<std::string> heard;
    auto record = [&heard](std::string name) {
        return [&heard, name](const ConfigSections& changed) {
            std::string line = name + ":";
            for (const std::string& section : changed)
                line += " " + section;
            heard.push_back(line);
        };
    };
    const ConfigSubscription a = listeners.Listen({"general", "gesture"}, record("a"));
    const ConfigSubscription b = listeners.Listen({"key_echo"}, record("b"));

    listeners.Notify({"gesture", "hotkey_list", "general", "gesture"});
    listeners.Notify({"hotkey_list"});
    listeners.Notify({});
    EXPECT_EQ(heard, std::vector<std::string>{"a: gesture general"});
}

TEST(ConfigSectionListenersTest, AFailingOrRemovedListenerLeavesTheOthersTold) {
    ConfigSectionListeners listeners;
    std::vector<std::string> heard;
    std::optional<ConfigSubscription> third;
    const ConfigSubscription first = listeners.Listen({"general"}, [&](const ConfigSections&) {
        heard.push_back("first");
        third.reset();  // drops the third listener during the notification
    });
    const ConfigSubscription failing =
        listeners.Listen({"general"}, [](const ConfigSections&) { throw std::runtime_error("broken"); });
    third = listeners.Listen({"general"}, [&](const ConfigSections&) { heard.push_back("third"); });
    ConfigSubscription moved = listeners.Listen({"general"}, [&](const ConfigSections&) { heard.push_back("last"); });
    ConfigSubscription kept = std::move(moved);
    EXPECT_FALSE(moved.Active());
    EXPECT_TRUE(kept.Active());

    listeners.Notify({"general"});
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "last"}));

    heard.clear();
    kept.Reset();
    listeners.Notify({"general"});
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace quorv
