#include "settings/framework/post_function.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

using nlohmann::json;

// A Draft whose host copy is its configuration, and a post function of build 7 recording what it sends.
struct PostFixture {
    PostFixture() {
        draft->config = {{"general", {{"theme", "dark"}, {"on", false}}}, {"list", json::array({1, 2})}};
        draft->hostConfig = draft->config;
        draft->hostGeneration = 7;
    }
    PostFunction Post(std::uint64_t generation = 7) {
        return MakePostFunction(draft, generation, [this](std::uint64_t g, SettingsCommand command) {
            generations.push_back(g);
            sent.push_back(std::move(command));
        });
    }

    std::shared_ptr<Draft> draft = std::make_shared<Draft>();
    std::vector<std::uint64_t> generations;
    std::vector<SettingsCommand> sent;
};

TEST(PostFunction, AFlipSendsExactlyThePointerItChanged) {
    PostFixture f;
    const PostFunction post = f.Post();
    f.draft->config["general"]["on"] = true;
    post({{"action", "draft_changed"}});
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.generations[0], 7u);
    EXPECT_EQ(f.sent[0], SettingsCommand(DraftChanged{{{"/general/on", true}}, false}));
    EXPECT_EQ(f.draft->hostConfig, f.draft->config) << "the host copy holds what was sent";

    f.draft->config["general"]["on"] = false;  // the command carries a copy, not the Draft
    EXPECT_EQ(std::get<DraftChanged>(f.sent[0]).edits[0].value, true);
    post({{"action", "draft_changed"}});
    post({{"action", "draft_changed"}});
    ASSERT_EQ(f.sent.size(), 3u);
    EXPECT_EQ(f.sent[1], SettingsCommand(DraftChanged{{{"/general/on", false}}, false}));
    EXPECT_EQ(f.sent[2], SettingsCommand(DraftChanged{{}, false})) << "nothing new: a change without edits";
}

TEST(PostFunction, AnEditNotPostedGoesWithTheNextPost) {
    PostFixture f;
    const PostFunction post = f.Post();
    f.draft->config["general"]["theme"] = "light";  // a field that writes without posting
    f.draft->config["list"].push_back(3);
    f.draft->config["general"]["on"] = true;
    post({{"action", "draft_changed"}});
    ASSERT_EQ(f.sent.size(), 1u);
    const std::vector<DraftEdit> expected = {
        {"/general/on", true}, {"/general/theme", "light"}, {"/list", json::array({1, 2, 3})}};
    EXPECT_EQ(std::get<DraftChanged>(f.sent[0]).edits, expected);
}

TEST(PostFunction, CommandsOnTheHostCopyFollowThePendingEdits) {
    struct Case {
        json message;
        bool edits_first;
    };
    const Case cases[] = {
        {{{"action", "navigate_native"}, {"path", "/gesture"}}, true},
        {{{"action", "save_native"}}, true},
        {{{"action", "refresh_native"}}, true},
        {{{"action", "reset_config"}, {"section", "gesture"}}, true},
        {{{"action", "window_close"}}, true},
        {{{"action", "delete_action_native"}, {"index", 0}}, true},
        {{{"action", "hotkey_editing"}, {"enabled", true}}, false},
        {{{"action", "language_patch"}, {"index", 0}, {"path", "/a"}, {"value", "b"}}, false},
        {{{"action", "language_changed"}, {"content", "[]"}}, false},
        {{{"action", "run_native"}, {"script", "x()"}, {"editor_serial", 1}}, false},
        {{{"action", "window_minimize"}}, false},
        {{{"action", "hotkey_editing"}}, false},  // refused: no edits go with it
    };
    for (const Case& c : cases) {
        PostFixture f;
        const PostFunction post = f.Post();
        f.draft->config["general"]["on"] = true;
        post(c.message);
        const SettingsCommand command = ReadCommand(c.message, false);
        if (c.edits_first) {
            ASSERT_EQ(f.sent.size(), 2u) << c.message;
            EXPECT_EQ(f.sent[0], SettingsCommand(PendingDraftEdits{{{"/general/on", true}}})) << c.message;
        } else {
            ASSERT_EQ(f.sent.size(), 1u) << c.message;
            post({{"action", "draft_changed"}});
            EXPECT_EQ(f.sent.back(), SettingsCommand(DraftChanged{{{"/general/on", true}}, false}))
                << c.message << ": the edit waits for the next post";
        }
        EXPECT_EQ(f.sent[c.edits_first ? 1 : 0], command) << c.message;
    }
}

TEST(PostFunction, AnInvalidInputMarksTheCommandsThatCarryIt) {
    PostFixture f;
    const PostFunction post = f.Post();
    f.draft->invalidPaths.insert("/general/size");
    post({{"action", "draft_changed"}});
    post({{"action", "navigate_native"}, {"path", "/gesture"}});
    post({{"action", "save_native"}});
    ASSERT_EQ(f.sent.size(), 3u);
    EXPECT_TRUE(std::get<DraftChanged>(f.sent[0]).invalid);
    EXPECT_TRUE(std::get<NavigateTo>(f.sent[1]).invalid);
    EXPECT_TRUE(std::get<SaveNow>(f.sent[2]).invalid);
}

TEST(PostFunction, APostOfAReplacedBuildTakesNoEdits) {
    PostFixture f;
    f.draft->hostGeneration = 8;  // a newer build holds the Draft
    const PostFunction stale = f.Post(7);
    f.draft->config["general"]["on"] = true;
    stale({{"action", "draft_changed"}});
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0], SettingsCommand(DraftChanged{{}, false}));
    EXPECT_EQ(f.draft->hostConfig["general"]["on"], false) << "the edit is left for the current build's posts";
}

TEST(PostFunction, DropsAfterTheDraftIsGoneAndNonObjects) {
    PostFixture f;
    const PostFunction post = f.Post();
    post(json::array({1}));
    EXPECT_TRUE(f.sent.empty());
    f.draft.reset();
    post({{"action", "draft_changed"}});
    EXPECT_TRUE(f.sent.empty());
}

}  // namespace
}  // namespace quorv::settings
