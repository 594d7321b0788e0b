#include <gtest/gtest.h>

#include "lumo/core/scroll_controller.h"
#include "settings/framework/draft.h"

namespace quorv::settings {
namespace {

using nlohmann::json;

TEST(Draft, InitialValues) {
    const Draft draft;
    EXPECT_TRUE(draft.config.is_null());
    EXPECT_TRUE(draft.languages.is_null());
    EXPECT_EQ(draft.editIndex, -2);
    EXPECT_TRUE(draft.editAction.is_null());
    EXPECT_FALSE(draft.actionRunning);
    EXPECT_EQ(draft.editorSerial, 0u);
    EXPECT_TRUE(draft.invalidPaths.empty());
}

TEST(Draft, ScrollControllerMadeOnceAndEditingEnds) {
    Draft draft;
    const auto first = ScrollControllerFor(draft, "/general");
    EXPECT_EQ(ScrollControllerFor(draft, "/general"), first);
    EXPECT_NE(ScrollControllerFor(draft, "navigation"), first);
    EXPECT_EQ(first->offset(), 0.0f);

    draft.editIndex = 3;
    draft.editAction = {{"name", "x"}};
    draft.saveError = "e";
    draft.runError = "r";
    EndActionEditing(draft);
    EXPECT_EQ(draft.editIndex, kEditorClosed);
    EXPECT_TRUE(draft.editAction.is_null());
    EXPECT_TRUE(draft.saveError.empty());
    EXPECT_TRUE(draft.runError.empty());
    EXPECT_EQ(draft.editorSerial, 1u);
}

TEST(TextFunction, FoundMissingAndGroup) {
    const auto tr = MakeTextFunction({{"a", {{"b", "x"}}}, {"top", "t"}});
    EXPECT_EQ(tr("a.b"), "x");
    EXPECT_EQ(tr("top"), "t");
    EXPECT_EQ(tr("a.c"), "a.c");
    EXPECT_EQ(tr("missing.key"), "missing.key");
    EXPECT_EQ(tr("odd~key"), "odd~key");
    EXPECT_THROW(tr("a"), json::type_error);
    EXPECT_EQ(MakeTextFunction(nullptr)("a.b"), "a.b");
}

}  // namespace
}  // namespace quorv::settings
