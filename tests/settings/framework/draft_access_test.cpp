#include "settings/framework/draft_access.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

using nlohmann::json;

TEST(WriteAt, CreatesWhatIsMissing) {
    struct Case {
        const char* pointer;
        json before;
        json after;
    };
    const Case cases[] = {
        {"/a/b", json(nullptr), {{"a", {{"b", 7}}}}},
        {"/a/b", {{"a", {{"c", 1}}}}, {{"a", {{"b", 7}, {"c", 1}}}}},
        {"/list/0", json::object(), {{"list", {7}}}},
        {"/list/-", json::object(), {{"list", {7}}}},
        {"/list/0/name", json::object(), {{"list", {{{"name", 7}}}}}},
        {"/list/1", {{"list", {1}}}, {{"list", {1, 7}}}},
        {"/list/-", {{"list", {1}}}, {{"list", {1, 7}}}},
        {"/list/0", {{"list", {1, 2}}}, {{"list", {7, 2}}}},
        {"/m/01", json::object(), {{"m", {{"01", 7}}}}},
        {"/a~1b/~0", json::object(), {{"a/b", {{"~", 7}}}}},
        {"", {{"x", 1}}, json(7)},
    };
    for (const auto& c : cases) {
        json root = c.before;
        EXPECT_TRUE(WriteAt(root, c.pointer, 7)) << c.pointer;
        EXPECT_EQ(root, c.after) << c.pointer;
    }
}

TEST(WriteAt, RefusesGapsAndWritesNothing) {
    const json start = {{"list", {1, 2}}, {"n", 3}, {"s", "text"}};
    const char* refused[] = {
        "/list/3",    // past the end: a write from an older, longer view of the list
        "/list/9/x",  // the same, deeper
        "/list/x",    // no index in a list
        "/list/01",   // leading zero
        "/new/5",     // a new list takes only its first element
        "/new/deep/1",
        "/n/x",      // through a number
        "/s/0",      // through a text
        "no-slash",  // malformed pointer
        "/a~2",      // malformed escape
    };
    for (const char* pointer : refused) {
        json root = start;
        EXPECT_FALSE(WriteAt(root, pointer, 7)) << pointer;
        EXPECT_EQ(root, start) << pointer;
    }
}

TEST(ReadAt, StrictReads) {
    const json root = {{"a", {{"b", 2}}}, {"list", {10, 20}}};
    EXPECT_EQ(ReadAt(root, "/a/b"), 2);
    EXPECT_EQ(ReadAs<int>(root, "/list/1"), 20);
    EXPECT_THROW(ReadAt(root, "/a/c"), json::out_of_range);
    EXPECT_THROW(ReadAt(root, "/list/2"), json::out_of_range);
    EXPECT_THROW(ReadAs<std::string>(root, "/a/b"), json::type_error);
    EXPECT_THROW(ReadAt(root, "bad"), json::parse_error);
}

TEST(FindAt, NeverThrows) {
    const json root = {{"a", {{"b", 2}}}, {"list", {10}}};
    ASSERT_NE(FindAt(root, "/a/b"), nullptr);
    EXPECT_EQ(*FindAt(root, "/list/0"), 10);
    EXPECT_EQ(FindAt(root, "/a/c"), nullptr);
    EXPECT_EQ(FindAt(root, "/list/x"), nullptr);
    EXPECT_EQ(FindAt(root, "/list/1"), nullptr);
    EXPECT_EQ(FindAt(root, "bad"), nullptr);
    EXPECT_EQ(FindAt(root, ""), &root);
}

}  // namespace
}  // namespace quorv::settings
