#include <gtest/gtest.h>

#include "settings/framework/draft.h"

namespace quorv::settings {
namespace {

using nlohmann::json;

const json kState = {{"toolbar_icons", {{"copy", "<svg/>"}, {"paste", "<svg/>"}}},
                     {"language_order", {"en", "de"}},
                     {"version_info", {{"version", "1.2.0"}}}};

// A page kept by a handler shares the build's data: copying a page copies no JSON.
TEST(SharedJson, PageCopiesShareTheirData) {
    Page page;
    page.config = json{{"general", {{"theme", "auto"}}}};
    page.state = kState;
    page.language = json::array({json{{"metadata", {{"key", "en"}}}}});
    const Page copy = page;
    EXPECT_EQ(&copy.config.get(), &page.config.get());
    EXPECT_EQ(&copy.state.get(), &page.state.get());
    EXPECT_EQ(&copy.language.get(), &page.language.get());
    EXPECT_EQ(copy.state, kState);
}

// Writing makes the value the writer's own; the other copies keep what they had.
TEST(SharedJson, AWriteLeavesOtherCopiesAlone) {
    SharedJson first = kState;
    SharedJson second = first;
    second["version_info"]["version"] = "2.0.0";
    second.Writable()["added"] = true;
    EXPECT_EQ(first, kState);
    EXPECT_EQ(second.at("version_info").at("version"), "2.0.0");
    EXPECT_TRUE(second.contains("added"));
    EXPECT_FALSE(first.contains("added"));

    SharedJson alone = json::object();
    const json* before = &alone.get();
    alone["x"] = 1;  // the only holder writes in place
    EXPECT_EQ(&alone.get(), before);
}

// Read like the value it holds: members, lookups and conversion to a JSON value (not taken for a range).
TEST(SharedJson, ReadsAsTheValue) {
    const SharedJson empty;
    EXPECT_TRUE(empty.is_null());
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.find("x"), empty.end());

    const SharedJson state = kState;
    const json converted = state;
    EXPECT_EQ(converted, kState);
    const json nested = {{"state", state.get()}};
    EXPECT_EQ(nested["state"], kState);
    EXPECT_TRUE(state.is_object());
    EXPECT_EQ(state.size(), 3u);
    ASSERT_NE(state.find("language_order"), state.end());
    EXPECT_EQ(*state.find("language_order"), json::array({"en", "de"}));
    EXPECT_EQ(state["version_info"]["version"], "1.2.0");
    EXPECT_EQ(state->at("toolbar_icons").size(), 2u);
    EXPECT_THROW(state.at("missing"), json::out_of_range);
}

}  // namespace
}  // namespace quorv::settings
