// Every page of the settings window with one setting of the user's file holding a value of another kind
// ("enabled": "yes", "theme": 7): the page still builds and draws, so the user can see and repair it, and
// the setting shows as its default.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/core/recording_canvas.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/navigation_table.h"
#include "settings/pages/pages_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PagesFixture;

struct Mistyped {
    std::string section;
    std::string key;
    json value;
};

// Each key of each section of the defaults with a value of another kind: a word for a switch, a number,
// a list or a group, a number for a text.
std::vector<Mistyped> EveryKeyMistyped(const json& defaults) {
    std::vector<Mistyped> cases;
    for (const auto& [section, values] : defaults.items()) {
        if (!values.is_object())
            continue;
        for (const auto& [key, value] : values.items())
            cases.push_back({section, key, value.is_string() ? json(7) : json("yes")});
    }
    return cases;
}

// The texts the settings shell shows in its error colour (a page whose builder threw shows its error so).
std::vector<std::string> ErrorTexts(const std::shared_ptr<lumo::Widget>& root) {
    const lumo::ColorSpec red = lumo::ColorSpec::fromColor(lumo::Color::fromRgb(0xEF4444));
    std::vector<std::string> texts;
    for (const auto& text : All<lumo::Text>(root))
        if (text->color() == red)
            texts.push_back(text->text());
    return texts;
}

TEST(MistypedSettings, EveryPageBuildsAndDrawsWithAnyOneKeyOfAnotherKind) {
    PagesFixture defaults;
    const std::vector<Mistyped> cases = EveryKeyMistyped(defaults.page.config);
    ASSERT_GT(cases.size(), 60u) << "every key of every section";
    for (const NavEntry& entry : NavEntries()) {
        const std::string path = "/" + std::string(entry.id);
        PagesFixture f(path);
        f.WithLanguages();
        for (const Mistyped& c : cases) {
            const std::string what = path + " with " + c.section + "." + c.key + " = " + c.value.dump();
            f.Config() = f.page.config.get();
            f.Config()[c.section][c.key] = c.value;
            std::shared_ptr<lumo::Widget> column;
            ASSERT_NO_THROW(column = f.Show()) << what;
            EXPECT_EQ(ErrorTexts(column), std::vector<std::string>{}) << what;
            lumo::test::RecordingCanvas canvas;
            f.window.requestRepaint(lumo::Rect{});
            ASSERT_NO_THROW(f.window.renderFrame(&canvas)) << what;
            EXPECT_FALSE(canvas.draws().empty()) << what;
        }
    }
}

// A switch, a drop-down and a number field of a mistyped setting show its default; the next edit writes a
// value of the right kind.
TEST(MistypedSettings, AControlShowsTheDefaultAndItsEditWritesTheRightKind) {
    PagesFixture f("/find_mouse");
    f.Config()["find_mouse"]["enabled"] = "yes";
    f.Show();
    const auto switches = All<lumo::Switch>(f.root);
    ASSERT_FALSE(switches.empty());
    EXPECT_EQ(switches[0]->on, f.page.config["find_mouse"]["enabled"].get<bool>()) << "the default";
    f.Tap(*switches[0]);
    EXPECT_TRUE(f.Config()["find_mouse"]["enabled"].is_boolean());
    EXPECT_EQ(f.hostDraft["find_mouse"]["enabled"], f.Config()["find_mouse"]["enabled"]) << "and the host has it";
}

}  // namespace
}  // namespace quorv::settings
