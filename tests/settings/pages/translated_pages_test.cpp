// Every settings page, laid out in each shipped language in the whole settings window: no label loses
// text without an ellipsis.

#include <gtest/gtest.h>

#include <string>

#include "settings/framework/draft.h"
#include "settings/pages/pages_fixture.h"
#include "tests/lumo/widgets/label_fit.h"

namespace quorv::settings {
namespace {

TEST(TranslatedPages, NoLabelIsCutWithoutAnEllipsisInAnyLanguage) {
    lumo::test::ScriptWidthText measurer;
    const char* const pages[] = {"/general",      "/language",    "/schedule",          "/rerevire_dozez",
                                 "/input_stats",  "/gesture",     "/gesture_list",      "/match_global",
                                 "/match_custom", "/global",      "/hotkey_list",       "/key_echo",
                                 "/find_mouse",   "/screen_edge", "/selection_toolbar", "/actions"};
    std::size_t languages = 0;
    for (const auto& table : test::BuiltInLanguages()) {
        ++languages;
        const std::string code = table["metadata"]["key"].get<std::string>();
        for (const char* path : pages) {
            test::PagesFixture f(path);
            f.WithLanguages();  // action names shown in the page's language
            f.page.tr = MakeTextFunction(table);
            f.ShowShell();
            for (const std::string& cut : lumo::test::CutLabels(f.root))
                ADD_FAILURE() << code << " " << path << ": " << cut;
        }
    }
    EXPECT_EQ(languages, 10u);
}

}  // namespace
}  // namespace quorv::settings
