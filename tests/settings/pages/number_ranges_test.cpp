// Every number a settings page offers takes exactly the range of its key in the configuration schema,
// the range the feature reading that key applies.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/page_routes.h"

namespace quorv::settings {
namespace {

using test::All;
using test::PageFixture;

// The pointer each text field of the column writes, found by typing its own text again.
std::map<std::string, std::shared_ptr<lumo::TextField>> FieldsByPointer(PageFixture& f,
                                                                        const std::shared_ptr<lumo::Column>& column) {
    std::map<std::string, std::shared_ptr<lumo::TextField>> fields;
    for (const auto& field : All<lumo::TextField>(column)) {
        std::set<std::string> before;
        for (const auto& [key, text] : f.page.draft->texts)
            before.insert(key);
        test::TypeInto(*field, field->text);
        for (const auto& [key, text] : f.page.draft->texts)
            if (!before.count(key))
                fields[key] = field;
    }
    return fields;
}

TEST(NumberRanges, EveryPageNumberTakesTheRangeOfItsSchemaKey) {
    const PageRouter router = SettingsPageRouter();
    std::set<std::string> checked;
    for (const SectionSchema& section : ConfigSchema()) {
        const auto builder = router.pages.find(section.name);
        if (builder == router.pages.end())
            continue;
        PageFixture f("/" + std::string(section.name));
        auto column = f.Column();
        builder->second(f.page, column);
        const auto fields = FieldsByPointer(f, column);
        for (const SchemaKey& key : section.keys) {
            const std::string pointer = ConfigPointer(section.name, key.name);
            const auto field = fields.find(pointer);
            if (field == fields.end())
                continue;
            ASSERT_NE(key.kind, SchemaKey::Kind::Bool) << pointer << " is a switch but has a text field";
            if (key.kind != SchemaKey::Kind::Int)
                continue;
            checked.insert(pointer);
            const auto low = static_cast<std::int64_t>(key.min);
            const auto high = static_cast<std::int64_t>(key.max);
            const std::pair<std::int64_t, bool> cases[] = {
                {low - 1, false}, {low, true}, {high, true}, {high + 1, false}, {low, true}};
            for (const auto& [number, accepted] : cases) {
                test::TypeInto(*field->second, std::to_string(number));
                EXPECT_EQ(f.page.draft->invalidPaths.count(pointer) == 0, accepted) << pointer << " " << number;
            }
        }
        // Every field bound to a plain key of the section is one of its schema's keys.
        for (const auto& [pointer, field] : fields) {
            const std::string prefix = "/" + std::string(section.name) + "/";
            if (pointer.rfind(prefix, 0) != 0 || pointer.find('/', prefix.size()) != std::string::npos)
                continue;
            bool described = false;
            for (const SchemaKey& key : section.keys)
                described = described || ConfigPointer(section.name, key.name) == pointer;
            EXPECT_TRUE(described) << pointer << " is on a page but not in the schema";
        }
    }
    // Every whole number of the default file is offered on its section's page.
    std::set<std::string> expected;
    for (const SectionSchema& section : ConfigSchema())
        for (const SchemaKey& key : section.keys)
            if (key.kind == SchemaKey::Kind::Int && key.inDefaults)
                expected.insert(ConfigPointer(section.name, key.name));
    EXPECT_EQ(checked, expected);
    EXPECT_GE(checked.size(), 10u);
}

}  // namespace
}  // namespace quorv::settings
