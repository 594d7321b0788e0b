// The tray menu laid out in every shipped language: it grows to its longest row, so no row is shortened.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/i18n/language_manager.h"
#include "lumo/core/headless_window.h"
#include "overlays/posted_messages.h"
#include "overlays/tray/tray_layout.h"
#include "overlays/tray/tray_menu_content.h"
#include "tests/lumo/widgets/label_fit.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

class TableTranslator final : public Translator {
public:
    explicit TableTranslator(const nlohmann::json& table) : table_(table) {}
    std::string Translate(const std::string& key, const std::string& fallback) const override {
        std::string text;
        return LookupTranslation(table_, key, text) ? text : fallback;
    }

private:
    const nlohmann::json& table_;
};

nlohmann::json ShippedLanguages() {
    const test_support::LoadedResources resources;
    const auto entry = resources.Get(kBuiltinLanguageResource);
    return entry ? nlohmann::json::parse(entry->text()) : nlohmann::json::array();
}

void Lay(const TrayMenuTexts& texts, lumo::HeadlessWindow& window, TrayMenuTree& tree, float& width) {
    width = MeasureTrayMenuWidth(texts);
    tree = BuildTrayMenu(MenuTheme(ThemePalette::Of(false)), texts, {true, true}, width, WindowMessageTarget(),
                         TrayMenuReplies{[](int, std::uint64_t) {}}, WindowMessageTarget(), 1, false);
    window.onSizeChanged(static_cast<int>(width + 2 * kTrayMenuMargin + 1),
                         static_cast<int>(kTrayMenuHeight + 2 * kTrayMenuMargin + 1));
    window.setRootWidget(tree.root);
    window.renderFrame(nullptr);
}

TEST(TrayMenuLanguages, EveryRowIsShownWholeInEveryShippedLanguage) {
    lumo::test::ScriptWidthText measurer;
    const nlohmann::json languages = ShippedLanguages();
    ASSERT_EQ(languages.size(), 10u);
    for (const auto& table : languages) {
        const TableTranslator language(table);
        const TrayMenuTexts texts = TranslateTrayMenuTexts(language);
        lumo::HeadlessWindow window;
        TrayMenuTree tree;
        float width = 0;
        Lay(texts, window, tree, width);
        EXPECT_LT(width, kTrayMenuMaxWidth) << LanguageCodeOf(table) << ": the rows fit below the limit";
        for (const std::string& cut : lumo::test::LabelsNotWhole(tree.root))
            ADD_FAILURE() << LanguageCodeOf(table) << " " << cut;
    }
}

TEST(TrayMenuLanguages, ARowLongerThanTheLimitEndsInAnEllipsisAndKeepsItsName) {
    lumo::test::ScriptWidthText measurer;
    TrayMenuTexts texts{"Settings", std::string(80, 'w'), "Run on Startup", "Open Website", "Exit"};
    lumo::HeadlessWindow window;
    TrayMenuTree tree;
    float width = 0;
    Lay(texts, window, tree, width);
    EXPECT_EQ(width, kTrayMenuMaxWidth);
    EXPECT_EQ(lumo::test::CutLabels(tree.root), std::vector<std::string>{}) << "cut with an ellipsis";
    EXPECT_EQ(lumo::test::LabelsNotWhole(tree.root).size(), 1u);
    EXPECT_EQ(tree.rows[1]->semantics().label, texts[1]) << "the whole text as the row's name";
}

}  // namespace
}  // namespace quorv
