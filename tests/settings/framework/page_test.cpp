#include <gtest/gtest.h>

#include "lumo/core/scroll_controller.h"
#include "settings/framework/draft.h"
#include "settings/framework/post_function.h"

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

struct Sent {
    std::uint64_t generation = 0;
    json message;
};

TEST(PostFunction, AddsDraftAndInvalid) {
    auto draft = std::make_shared<Draft>();
    draft->config = {{"general", {{"theme", "dark"}}}};
    std::vector<Sent> sent;
    const auto post = MakePostFunction(draft, 7, [&](std::uint64_t g, json m) { sent.push_back({g, std::move(m)}); });

    post({{"action", "hotkey_editing"}, {"enabled", true}});
    post({{"action", "draft_changed"}});
    post({{"action", "language_patch"}, {"index", 0}});
    post({{"action", "language_changed"}, {"content", "[]"}});
    post({{"action", "navigate_native"}, {"path", "/gesture"}});
    post(json::object());
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].generation, 7u);
    EXPECT_FALSE(sent[0].message.contains("draft"));
    EXPECT_EQ(sent[0].message["invalid"], false);
    EXPECT_EQ(sent[1].message["draft"], draft->config);
    EXPECT_FALSE(sent[2].message.contains("draft"));
    EXPECT_FALSE(sent[3].message.contains("draft"));
    EXPECT_TRUE(sent[4].message.contains("draft"));
    EXPECT_TRUE(sent[5].message.contains("draft"));  // no action: an empty action text

    // One invalid input marks every message, navigation included.
    draft->invalidPaths.insert("/gesture/size");
    sent.clear();
    for (const char* action : {"hotkey_editing", "draft_changed", "navigate_native", "language_patch", "save_native"})
        post({{"action", action}});
    ASSERT_EQ(sent.size(), 5u);
    for (const auto& s : sent)
        EXPECT_EQ(s.message["invalid"], true) << s.message["action"];
}

TEST(PostFunction, CopiesTheDraftAtPosting) {
    auto draft = std::make_shared<Draft>();
    draft->config = {{"n", 1}};
    json got;
    const auto post = MakePostFunction(draft, 1, [&](std::uint64_t, json m) { got = std::move(m); });
    post({{"action", "draft_changed"}});
    draft->config["n"] = 2;
    EXPECT_EQ(got["draft"]["n"], 1);
}

TEST(PostFunction, DropsAfterTheDraftIsGoneAndNonObjects) {
    auto draft = std::make_shared<Draft>();
    int sends = 0;
    const auto post = MakePostFunction(draft, 1, [&](std::uint64_t, json) { ++sends; });
    post(json::array({1}));
    EXPECT_EQ(sends, 0);
    draft.reset();
    post({{"action", "draft_changed"}});
    EXPECT_EQ(sends, 0);
}

}  // namespace
}  // namespace quorv::settings
