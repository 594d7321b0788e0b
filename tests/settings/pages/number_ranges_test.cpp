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
    // Every key of the schema by its pointer: a page may show keys of other sections too (the general
    // page shows the "ocr" and "telemetry" keys).
    std::map<std::string, const SchemaKey*> schemaKeys;
    std::set<std::string> sectionPrefixes;
    for (const SectionSchema& section : ConfigSchema()) {
        sectionPrefixes.insert("/" + std::string(section.name) + "/");
        for (const SchemaKey& key : section.keys)
            schemaKeys[ConfigPointer(section.name, key.name)] = &key;
    }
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
        for (const auto& [pointer, field] : fields) {
            const auto found = schemaKeys.find(pointer);
            if (found == schemaKeys.end()) {
                // Every field bound to a plain key of a described section is one of its schema's keys.
                const std::size_t slash = pointer.find('/', 1);
                const bool plainKey = slash != std::string::npos && pointer.find('/', slash + 1) == std::string::npos;
                EXPECT_FALSE(plainKey && sectionPrefixes.count(pointer.substr(0, slash + 1)))
                    << pointer << " is on a page but not in the schema";
                continue;
            }
            const SchemaKey& key = *found->second;
            ASSERT_NE(key.kind, SchemaKey::Kind::Bool) << pointer << " is a switch but has a text field";
            if (key.kind != SchemaKey::Kind::Int)
                continue;
            checked.insert(pointer);
            const auto low = static_cast<std::int64_t>(key.min);
            const auto high = static_cast<std::int64_t>(key.max);
            const std::pair<std::int64_t, bool> cases[] = {
                {low - 1, false}, {low, true}, {high, true}, {high + 1, false}, {low, true}};
            for (const auto& [number, accepted] : cases) {
                test::TypeInto(*field, std::to_string(number));
                EXPECT_EQ(f.page.draft->invalidPaths.count(pointer) == 0, accepted) << pointer << " " << number;
            }
        }
    }
    // Every whole number of the default file is offered on a page.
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
