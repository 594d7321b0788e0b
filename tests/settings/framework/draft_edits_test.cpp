#include "settings/framework/draft_edits.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

using nlohmann::json;

TEST(DraftEdits, EachChangeAtTheDeepestValueThatChanged) {
    const json base = {{"a", {{"on", false}, {"n", 1}, {"x/y", "t"}}}, {"list", json::array({1, {{"k", 1}}})}};
    struct Case {
        const char* name;
        json after;
        std::vector<DraftEdit> edits;
    };
    auto with = [&](const char* pointer, json value) {
        json after = base;
        after[json::json_pointer(pointer)] = std::move(value);
        return after;
    };
    json added = base;
    added["a"]["new"] = 1;
    json grown = base;
    grown["list"].push_back(3);
    json twoPlaces = with("/a/on", true);
    twoPlaces["list"][0] = 2;
    const Case cases[] = {
        {"equal", base, {}},
        {"switch", with("/a/on", true), {{"/a/on", true}}},
        {"escaped member", with("/a/x~1y", "u"), {{"/a/x~1y", "u"}}},
        {"element of a list", with("/list/1/k", 2), {{"/list/1/k", 2}}},
        {"whole to fractional", with("/a/n", 1.0), {{"/a/n", 1.0}}},
        {"another type", with("/a", json::array()), {{"/a", json::array()}}},
        {"member added", added, {{"/a", added["a"]}}},
        {"list grown", grown, {{"/list", grown["list"]}}},
        {"root replaced", json::array(), {{"", json::array()}}},
        {"two places", twoPlaces, {{"/a/on", true}, {"/list/0", 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<DraftEdit> edits = DraftEditsBetween(base, c.after);
        EXPECT_EQ(edits, c.edits) << c.name;
        json applied = base;
        EXPECT_TRUE(ApplyDraftEdits(applied, edits)) << c.name;
        EXPECT_EQ(applied, c.after) << c.name;
    }
}

TEST(DraftEdits, AnEditThatCannotBeWrittenIsSkipped) {
    json config = {{"list", json::array({1})}};
    EXPECT_FALSE(ApplyDraftEdits(config, {{"/list/5", 2}, {"/list/0", 3}}));
    EXPECT_EQ(config, (json{{"list", json::array({3})}}));
}

}  // namespace
}  // namespace quorv::settings
