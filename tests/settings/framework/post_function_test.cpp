#include "settings/framework/post_function.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

using nlohmann::json;

// A Draft and a post function of build 7 recording what it sends.
struct PostFixture {
    PostFixture() { draft->config = {{"general", {{"theme", "dark"}, {"on", false}}}, {"list", json::array({1, 2})}}; }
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
    post(ChangedAt(*f.draft, {"/general/on"}));
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.generations[0], 7u);
    EXPECT_EQ(f.sent[0], SettingsCommand(DraftChanged{{{"/general/on", true}}, false}));

    f.draft->config["general"]["on"] = false;  // the command carries a copy, not the Draft
    EXPECT_EQ(std::get<DraftChanged>(f.sent[0]).edits[0].value, true);
    post(ChangedAt(*f.draft, {"/general/on"}));
    ASSERT_EQ(f.sent.size(), 2u);
    EXPECT_EQ(f.sent[1], SettingsCommand(DraftChanged{{{"/general/on", false}}, false}));
}

TEST(PostFunction, AChangeCarriesOnlyThePointersItNames) {
    PostFixture f;
    const PostFunction post = f.Post();
    f.draft->config["general"]["theme"] = "light";  // a field that writes without posting
    f.draft->config["list"].push_back(3);
    f.draft->config["general"]["on"] = true;
    post(ChangedAt(*f.draft, {"/list", "/general/on", "/gone/away"}));
    ASSERT_EQ(f.sent.size(), 1u);
    const std::vector<DraftEdit> expected = {{"/list", json::array({1, 2, 3})}, {"/general/on", true}};
    EXPECT_EQ(std::get<DraftChanged>(f.sent[0]).edits, expected)
        << "the unposted theme waits for the host to take the Draft; a pointer that resolves nowhere is left out";
}

TEST(PostFunction, CommandsPassAsPosted) {
    const SettingsCommand commands[] = {
        NativeCommand{RefreshPages{}},
        NativeCommand{ResetSection{"gesture"}},
        WindowClose{},
        DeleteAction{0},
        HotkeyEditing{true},
        LanguagePatch{0, "/a", "b"},
        LanguageChanged{json::array()},
        RunScript{"x()", 1},
        WindowMinimize{},
        NativeCommand{AnswerPairing{"peer", "123 456", true}},
    };
    for (const SettingsCommand& command : commands) {
        PostFixture f;
        f.draft->invalidPaths.insert("/general/size");
        f.Post()(command);
        ASSERT_EQ(f.sent.size(), 1u) << CommandName(command);
        EXPECT_EQ(f.sent[0], command) << CommandName(command);
    }
}

TEST(PostFunction, AnInvalidInputMarksTheCommandsThatCarryIt) {
    PostFixture f;
    const PostFunction post = f.Post();
    post(DraftChanged{});
    post(NavigateTo{"/gesture"});
    post(SaveNow{});
    f.draft->invalidPaths.insert("/general/size");
    post(DraftChanged{});
    post(NavigateTo{"/gesture"});
    post(SaveNow{});
    ASSERT_EQ(f.sent.size(), 6u);
    EXPECT_FALSE(std::get<DraftChanged>(f.sent[0]).invalid);
    EXPECT_FALSE(std::get<NavigateTo>(f.sent[1]).invalid);
    EXPECT_FALSE(std::get<SaveNow>(f.sent[2]).invalid);
    EXPECT_TRUE(std::get<DraftChanged>(f.sent[3]).invalid);
    EXPECT_TRUE(std::get<NavigateTo>(f.sent[4]).invalid);
    EXPECT_TRUE(std::get<SaveNow>(f.sent[5]).invalid);
}

TEST(PostFunction, APostOfAReplacedBuildCarriesItsOwnGeneration) {
    PostFixture f;
    const PostFunction stale = f.Post(7);
    stale(DraftChanged{});
    ASSERT_EQ(f.generations, std::vector<std::uint64_t>{7u}) << "the host drops it when a newer build holds the Draft";
}

TEST(PostFunction, DropsAfterTheDraftIsGone) {
    PostFixture f;
    const PostFunction post = f.Post();
    f.draft.reset();
    post(DraftChanged{});
    EXPECT_TRUE(f.sent.empty());
}

}  // namespace
}  // namespace quorv::settings
