#include "settings/framework/json_utilities.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorv::settings {
namespace {

using nlohmann::json;

struct MergeCase {
    const char* name;
    json draft;
    json base;
    json next;
    std::set<std::string> held;
    json expected;
};

TEST(MergeConfig, KeepsEditsAndTakesOutsideChanges) {
    const MergeCase cases[] = {
        {"three-way object",
         {{"x", {{"a", 1}, {"b", 9}}}},
         {{"x", {{"a", 1}, {"b", 2}}}},
         {{"x", {{"a", 7}, {"b", 2}, {"c", 0}}}},
         {},
         {{"x", {{"a", 7}, {"b", 9}, {"c", 0}}}}},
        {"untouched draft becomes new", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}, {{"a", 5}}, {}, {{"a", 5}}},
        {"user's scalar wins", {{"a", 3}}, {{"a", 1}}, {{"a", 2}}, {}, {{"a", 3}}},
        {"deleted outside, untouched",
         {{"a", 1}, {"b", 2}, {"c", 3}},
         {{"a", 1}, {"b", 2}, {"c", 0}},
         {{"a", 1}, {"c", 0}},
         {},
         {{"a", 1}, {"c", 3}}},
        {"deleted outside, changed here",
         {{"a", 1}, {"b", 5}},
         {{"a", 1}, {"b", 2}},
         {{"a", 1}},
         {},
         {{"a", 1}, {"b", 5}}},
        {"deleted outside, held",
         {{"a", 1}, {"b", {{"n", 2}}}, {"z", 0}},
         {{"a", 1}, {"b", {{"n", 2}}}, {"z", 1}},
         {{"a", 1}, {"z", 1}},
         {"/b/n"},
         {{"a", 1}, {"b", {{"n", 2}}}, {"z", 0}}},
        {"held value keeps the draft",
         {{"x", {{"a", 1}}}, {"y", 0}},
         {{"x", {{"a", 1}}}, {"y", 1}},
         {{"x", {{"a", 4}}}, {"y", 1}},
         {"/x/a"},
         {{"x", {{"a", 1}}}, {"y", 0}}},
        {"array changed here stays",
         {{"list", {1, 2, 3}}},
         {{"list", {1, 2}}},
         {{"list", {9}}},
         {},
         {{"list", {1, 2, 3}}}},
        {"array untouched takes new",
         {{"list", {1, 2}}, {"k", 0}},
         {{"list", {1, 2}}, {"k", 1}},
         {{"list", {9}}, {"k", 1}},
         {},
         {{"list", {9}}, {"k", 0}}},
        {"user deleted, outside kept", {{"a", 1}}, {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 3}}, {}, {{"a", 1}}},
        {"user added wins",
         {{"a", 1}, {"b", "mine"}},
         {{"a", 1}},
         {{"a", 1}, {"b", "theirs"}},
         {},
         {{"a", 1}, {"b", "mine"}}},
        {"escaped member names",
         {{"a/b", {{"k", 1}}}, {"m", 0}},
         {{"a/b", {{"k", 1}}}, {"m", 1}},
         {{"a/b", {{"k", 2}}}, {"m", 1}},
         {"/a~1b/k"},
         {{"a/b", {{"k", 1}}}, {"m", 0}}},
    };
    for (const auto& c : cases) {
        json draft = c.draft;
        MergeConfig(draft, c.base, c.next, "", c.held);
        EXPECT_EQ(draft, c.expected) << c.name;
    }
}

TEST(MergeConfig, HeldRootKeepsEqualDraftMerging) {
    // The root is held as soon as any path is: the draft is merged member by member, not replaced.
    json draft = {{"a", 1}, {"b", 2}};
    MergeConfig(draft, json{{"a", 1}, {"b", 2}}, json{{"a", 5}, {"b", 6}}, "", {"/b"});
    EXPECT_EQ(draft, (json{{"a", 5}, {"b", 2}}));
}

TEST(EscapePointerToken, EscapesTildeFirst) {
    EXPECT_EQ(EscapePointerToken("a/b~c"), "a~1b~0c");
    EXPECT_EQ(EscapePointerToken("~1"), "~01");
    EXPECT_EQ(EscapePointerToken("plain"), "plain");
    EXPECT_EQ(EscapePointerToken(""), "");
}

TEST(IsPathFree, HeldByEqualOrBelowOnly) {
    const std::set<std::string> held = {"/a/b"};
    EXPECT_FALSE(IsPathFree(held, "/a"));
    EXPECT_FALSE(IsPathFree(held, "/a/b"));
    EXPECT_FALSE(IsPathFree(held, ""));
    EXPECT_TRUE(IsPathFree(held, "/a/bc"));
    EXPECT_TRUE(IsPathFree(held, "/a/b/c"));
    EXPECT_TRUE(IsPathFree(held, "/b"));
    EXPECT_TRUE(IsPathFree({}, ""));
    // An element sorting between the path and its children ("/a!" < "/a/") does not hide them.
    EXPECT_FALSE(IsPathFree({"/a!", "/a/x"}, "/a"));
}

TEST(RenameActionReferences, OnlyTheFourKeysChange) {
    json value = json::array({{{"action", "copy"}}, {{"click", "copy"}, {"x", "copy"}}});
    RenameActionReferences(value, "copy", "none");
    EXPECT_EQ(value, json::parse(R"([{"action":"none"},{"click":"none","x":"copy"}])"));

    json nested = json::parse(R"({"rules":{"scroll_up":"copy","scroll_down":"paste","action":{"click":"copy"}},
                                  "name":"copy","list":[["copy"],{"action":"copy"}]})");
    RenameActionReferences(nested, "copy", "clip");
    EXPECT_EQ(nested, json::parse(R"({"rules":{"scroll_up":"clip","scroll_down":"paste","action":{"click":"clip"}},
                                      "name":"copy","list":[["copy"],{"action":"clip"}]})"));
}

TEST(ChangedSections, OnlyDifferingTopLevelMembers) {
    const json saved = {{"a", {{"x", 1}}}, {"b", 2}, {"gone", 3}};
    EXPECT_EQ(ChangedSections(saved, saved), json::object());
    EXPECT_EQ(ChangedSections(json{{"a", {{"x", 2}}}, {"b", 2}, {"new", 0}}, saved),
              (json{{"a", {{"x", 2}}}, {"new", 0}}));
    EXPECT_EQ(ChangedSections(json{{"a", 1}}, nullptr), (json{{"a", 1}}));
}

}  // namespace
}  // namespace quorv::settings
