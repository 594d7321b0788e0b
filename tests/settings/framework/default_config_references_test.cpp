// The embedded default configuration refers to actions only by names its action library defines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "settings/framework/json_utilities.h"

namespace quorv::settings {
namespace {

namespace fs = std::filesystem;

fs::path SourceFolder() {
    if (const char* dir = std::getenv("QUORV_SOURCE_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

void CollectReferences(const nlohmann::json& value, const std::string& path,
                       std::vector<std::pair<std::string, nlohmann::json>>& out) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            const std::string at = path + "/" + EscapePointerToken(key);
            if (IsActionReferenceKey(key) && !member.is_structured())
                out.emplace_back(at, member);
            else
                CollectReferences(member, at, out);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CollectReferences(value[i], path + "/" + std::to_string(i), out);
    }
}

TEST(DefaultConfig, EveryActionReferenceNamesAnAction) {
    std::ifstream in(SourceFolder() / "resources" / "default_config.json");
    ASSERT_TRUE(in.is_open());
    const auto config = nlohmann::json::parse(in);
    std::set<std::string> names;
    for (const auto& action : config.at("actions"))
        names.insert(action.at("name").get<std::string>());
    ASSERT_FALSE(names.empty());

    std::vector<std::pair<std::string, nlohmann::json>> references;
    CollectReferences(config, "", references);
    EXPECT_FALSE(references.empty());
    for (const auto& [path, value] : references) {
        ASSERT_TRUE(value.is_string()) << path;
        const auto name = value.get<std::string>();
        EXPECT_TRUE(name == "none" || names.count(name) == 1) << path << " = " << name;
    }
}

}  // namespace
}  // namespace quorv::settings
