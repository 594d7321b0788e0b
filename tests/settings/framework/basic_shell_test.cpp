#include "settings/framework/basic_shell.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumo/widgets/button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

TEST(StepNumber, MovesWithinTheRangeAndStartsAtItsLowEnd) {
    Draft draft;
    draft.config = {{"gesture", {{"width", 4}}}};
    EXPECT_EQ(StepNumber(draft, "/gesture/width", 1, 1, 5), 5);
    EXPECT_EQ(StepNumber(draft, "/gesture/width", 1, 1, 5), 5) << "the high end holds";
    EXPECT_EQ(draft.config["gesture"]["width"], 5);
    draft.config["gesture"]["width"] = 1;
    EXPECT_EQ(StepNumber(draft, "/gesture/width", -1, 1, 5), 1) << "the low end holds";
    draft.config["gesture"]["width"] = "wide";
    EXPECT_EQ(StepNumber(draft, "/gesture/width", 1, 1, 5), 2) << "a value that is no number counts as the low end";
    Draft empty;
    EXPECT_EQ(StepNumber(empty, "/gesture/width", -1, 1, 5), 1);
    EXPECT_EQ(empty.config["gesture"]["width"], 1);
}

// Every widget of a tree, depth first.
void Collect(const std::shared_ptr<lumo::Widget>& widget, std::vector<std::shared_ptr<lumo::Widget>>& out) {
    out.push_back(widget);
    widget->forEachChild([&out](const std::shared_ptr<lumo::Widget>& child) { Collect(child, out); });
}

template <typename T>
std::vector<std::shared_ptr<T>> All(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::shared_ptr<lumo::Widget>> widgets;
    Collect(root, widgets);
    std::vector<std::shared_ptr<T>> found;
    for (const auto& widget : widgets)
        if (auto typed = std::dynamic_pointer_cast<T>(widget))
            found.push_back(typed);
    return found;
}

TEST(BuildBasicShell, ControlsEditTheDraftAndPostLikeEveryPageControl) {
    Page page;
    page.draft = std::make_shared<Draft>();
    page.draft->config = {{"gesture", {{"show_trail", true}, {"width", 4}}}};
    page.tr = [](const std::string& key) { return "<" + key + ">"; };
    std::vector<nlohmann::json> posted;
    page.post = [&posted](nlohmann::json message) { posted.push_back(std::move(message)); };

    const auto root = BuildBasicShell(page, "<native.failed>");
    const auto switches = All<lumo::Switch>(root);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_TRUE(switches[0]->on);
    switches[0]->onChanged(false);
    EXPECT_EQ(page.draft->config["gesture"]["show_trail"], false);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted.back(), (nlohmann::json{{"action", kDraftChanged}}));

    std::vector<std::string> buttons;
    for (const auto& button : All<lumo::Button>(root)) {
        buttons.push_back(button->label);
        if (button->label == "+")
            button->onTap();
    }
    EXPECT_EQ(page.draft->config["gesture"]["width"], 5);
    EXPECT_EQ(posted.back(), (nlohmann::json{{"action", kDraftChanged}}));
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == "<settings.general.export_config_button>")
            button->onTap();
    EXPECT_EQ(posted.back(), (nlohmann::json{{"action", "export_config"}}));
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == "\xC3\x97")
            button->onTap();
    EXPECT_EQ(posted.back(), (nlohmann::json{{"action", kWindowClose}}));
    EXPECT_EQ(buttons.size(), 6u) << "three window buttons, the two steps and export";

    // The pending error shows at once; notices replace it.
    auto texts = All<lumo::Text>(root);
    auto showing = [&texts](const std::string& text) {
        for (const auto& label : texts)
            if (label->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(showing("<native.failed>"));
    EXPECT_TRUE(showing("Quorv \xE2\x80\x94 <menu.settings>"));
    CallListener(*page.draft, std::string(kNotice), {{"text", "Saved"}});
    EXPECT_TRUE(showing("Saved"));
    EXPECT_FALSE(showing("<native.failed>"));
}

}  // namespace
}  // namespace quorv::settings
