// Paints drawn over a frame's base are gathered into groups whose regions lie apart; every paint that
// shows belongs to exactly one group, and no two groups' regions overlap. A group is drawn in runs of
// consecutive members where its box is mostly pixels none of them reach.

#include <algorithm>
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

// Each group's region and members as expected; `what` names a group in the failure ("group", "run").
void expectGroups(const std::vector<PaintGroup>& got, const std::vector<ExpectedGroup>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t g = 0; g < got.size(); ++g) {
        EXPECT_EQ(got[g].region.left, want[g].region.left) << what << " " << g;
        EXPECT_EQ(got[g].region.top, want[g].region.top) << what << " " << g;
        EXPECT_EQ(got[g].region.right, want[g].region.right) << what << " " << g;
        EXPECT_EQ(got[g].region.bottom, want[g].region.bottom) << what << " " << g;
        EXPECT_EQ(got[g].members, want[g].members) << what << " " << g;
    }
}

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
        expectGroups(groupApartBoxes(c.boxes), c.groups, "group");
    }
}

struct RunCase {
    std::string name;
    std::vector<PixelBox> boxes;  // every one a member of the group, in order
    long long runPixels;
    std::vector<ExpectedGroup> runs;
};

TEST(PaintGroupsTest, AGroupSplitsIntoRunsOfConsecutivePaintsWhereThatDrawsFewerPixels) {
    // A ruler: a long line across, one down, and a panel over where they cross, drawn after them.
    const PixelBox across{0, 98, 400, 103};
    const PixelBox down{198, 0, 203, 300};
    const PixelBox panel{180, 80, 260, 160};
    const PixelBox label{190, 150, 250, 170};
    std::vector<PixelBox> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(i % 2 == 0 ? across : down);
    const std::vector<RunCase> cases = {
        {"one paint", {panel}, 100, {{panel, {0}}}},
        {"the lines and the panel each in a region of their own",
         {across, down, panel},
         100,
         {{across, {0}}, {down, {1}}, {panel, {2}}}},
        {"paints that overlap mostly share a run", {across, down, panel, label}, 100,
         {{across, {0}}, {down, {1}}, {{180, 80, 260, 170}, {2, 3}}}},
        {"a run costing more than the pixels it spares keeps the group whole",
         {across, down, panel},
         200000,
         {{{0, 0, 400, 300}, {0, 1, 2}}}},
        // Three runs would draw 9,900 pixels, two (the line across, then the line down with the panel)
        // 26,000: at 20,000 a run, two cost the least.
        {"the cost of a run decides how many runs",
         {across, down, panel},
         20000,
         {{across, {0}}, {{180, 0, 260, 300}, {1, 2}}}},
        {"the runs follow the drawing order: the panel before the lines stays first",
         {panel, across, down},
         100,
         {{panel, {0}}, {across, {1}}, {down, {2}}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaintGroup group{c.boxes.front(), {}};
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            group.members.push_back(i);
            group.region = {std::min(group.region.left, c.boxes[i].left), std::min(group.region.top, c.boxes[i].top),
                            std::max(group.region.right, c.boxes[i].right),
                            std::max(group.region.bottom, c.boxes[i].bottom)};
        }
        expectGroups(splitIntoRuns(group, c.boxes, c.runPixels), c.runs, "run");
    }

    // A group of members drawn from a subset of the boxes keeps their indices; one of very many stays whole.
    const std::vector<PixelBox> boxes = {panel, across, label, down};
    const std::vector<PaintGroup> subset = splitIntoRuns({{0, 0, 400, 300}, {1, 3}}, boxes, 100);
    ASSERT_EQ(subset.size(), 2u);
    EXPECT_EQ(subset[0].members, std::vector<std::size_t>{1});
    EXPECT_EQ(subset[1].members, std::vector<std::size_t>{3});
    PaintGroup crowd{{0, 0, 400, 300}, {}};
    for (std::size_t i = 0; i < many.size(); ++i)
        crowd.members.push_back(i);
    const std::vector<PaintGroup> whole = splitIntoRuns(crowd, many, 100);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].members.size(), many.size());
}

}  // namespace
}  // namespace lumo
