// Paints drawn over a frame's base are gathered into groups whose regions lie apart; every paint that
// shows belongs to exactly one group, and no two groups' regions overlap.

#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/platform/paint_groups.h"

namespace lumo {
namespace {

struct ExpectedGroup {
    PixelBox region;
    std::vector<std::size_t> members;
};

struct GroupCase {
    std::string name;
    std::vector<PixelBox> boxes;
    std::vector<ExpectedGroup> groups;
};

TEST(PaintGroupsTest, BoxesThatOverlapShareAGroupAndGroupsLieApart) {
    const PixelBox a{0, 0, 10, 10};
    const std::vector<GroupCase> cases = {
        {"no paints", {}, {}},
        {"one paint", {a}, {{a, {0}}}},
        {"two apart", {a, {20, 0, 30, 10}}, {{a, {0}}, {{20, 0, 30, 10}, {1}}}},
        {"sharing an edge is apart", {a, {10, 0, 20, 10}}, {{a, {0}}, {{10, 0, 20, 10}, {1}}}},
        {"two overlapping", {a, {9, 9, 15, 12}}, {{{0, 0, 15, 12}, {0, 1}}}},
        {"a chain of overlaps", {a, {8, 0, 18, 4}, {16, 2, 25, 6}}, {{{0, 0, 25, 10}, {0, 1, 2}}}},
        // The third box overlaps the first alone, and their union reaches the second, which lies before
        // the first among the groups.
        {"a union that comes to overlap an earlier group",
         {{20, 0, 30, 5}, a, {8, 8, 30, 12}},
         {{{0, 0, 30, 12}, {0, 1, 2}}}},
        {"empty boxes belong to no group",
         {{}, a, {5, 5, 5, 9}, {40, 40, 50, 50}},
         {{a, {1}}, {{40, 40, 50, 50}, {3}}}},
        {"groups in the order of their first members; a later paint joins an earlier group",
         {{40, 0, 50, 10}, a, {45, 5, 60, 8}},
         {{{40, 0, 60, 10}, {0, 2}}, {a, {1}}}},
        {"a paint over two groups joins them",
         {a, {30, 0, 40, 10}, {5, 5, 35, 6}, {60, 0, 70, 10}},
         {{{0, 0, 40, 10}, {0, 1, 2}}, {{60, 0, 70, 10}, {3}}}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PaintGroup> groups = groupApartBoxes(c.boxes);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const PixelBox& got = groups[g].region;
            const PixelBox& want = c.groups[g].region;
            EXPECT_EQ(got.left, want.left) << "group " << g;
            EXPECT_EQ(got.top, want.top) << "group " << g;
            EXPECT_EQ(got.right, want.right) << "group " << g;
            EXPECT_EQ(got.bottom, want.bottom) << "group " << g;
            EXPECT_EQ(groups[g].members, c.groups[g].members) << "group " << g;
        }
    }
}

}  // namespace
}  // namespace lumo
