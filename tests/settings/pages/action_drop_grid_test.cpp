#include "settings/pages/action_drop_grid.h"

#include <gtest/gtest.h>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::PageFixture;

// Names of the actions in list order.
std::vector<std::string> DropGridNames(const json& actions) {
    std::vector<std::string> names;
    for (const auto& a : actions)
        names.push_back(a["name"].get<std::string>());
    return names;
}

struct DropGridList {
    DropGridList() {
        json list = json::array();
        for (const char* group : {"g1", "g1", "g1", "g2", "g1", "g1", "g2"})
            list.push_back({{"name", "a" + std::to_string(list.size())}, {"group", group}, {"script", ""}});
        f.Config()["actions"] = list;
    }
    PageFixture f{"/actions"};
};

TEST(ActionDrop, MovesWithinAndBetweenGroups) {
    struct {
        const char* what;
        std::size_t from, to;
        const char* group;
        std::vector<std::string> order;
        const char* movedGroup;
    } cases[] = {
        {"after a later card: to 6, dest 5", 2, 6, "g1", {"a0", "a1", "a3", "a4", "a5", "a2", "a6"}, "g1"},
        {"before an earlier card", 5, 2, "g1", {"a0", "a1", "a5", "a2", "a3", "a4", "a6"}, "g1"},
        {"same place, other group: only the group", 3, 3, "g1", {"a0", "a1", "a2", "a3", "a4", "a5", "a6"}, "g1"},
        {"right after itself, other group", 2, 3, "g2", {"a0", "a1", "a2", "a3", "a4", "a5", "a6"}, "g2"},
        {"empty group: to the end", 1, 7, "g3", {"a0", "a2", "a3", "a4", "a5", "a6", "a1"}, "g3"},
    };
    for (const auto& c : cases) {
        DropGridList l;
        EXPECT_TRUE(DropActionInGroup(l.f.page, c.group, c.from, c.to)) << c.what;
        const json& actions = l.f.Config()["actions"];
        EXPECT_EQ(DropGridNames(actions), c.order) << c.what;
        for (const auto& a : actions)
            if (a["name"] == "a" + std::to_string(c.from))
                EXPECT_EQ(a["group"], c.movedGroup) << c.what;
        EXPECT_EQ(l.f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"})) << c.what;
    }
}

TEST(ActionDrop, NothingWhenTheActionStaysOrIsGone) {
    struct {
        std::size_t from, to;
    } cases[] = {{2, 2}, {2, 3}, {9, 0}, {7, 7}};
    for (const auto& c : cases) {
        DropGridList l;
        const json before = l.f.Config();
        EXPECT_FALSE(DropActionInGroup(l.f.page, "g1", c.from, c.to)) << c.from << " " << c.to;
        EXPECT_EQ(l.f.Config(), before);
        EXPECT_TRUE(l.f.posted->empty());
    }
    DropGridList l;
    l.f.Config()["actions"][4].erase("group");
    EXPECT_FALSE(DropActionInGroup(l.f.page, "custom", 4, 4)) << "a missing group is custom";
}

// A 224-wide grid of 100 x 50 cards with gaps of 12: two cards per row.
struct SlotGrid {
    explicit SlotGrid(std::vector<std::size_t> indices) {
        window.onSizeChanged(224, 400);
        auto wrap = lumo::Column::create();
        wrap->layoutBox().setFlexDirection(lumo::kFlexRow);
        wrap->layoutBox().setFlexWrap(true);
        wrap->layoutBox().setGap(lumo::LayoutGutter::All, 12);
        grid = std::make_shared<ActionDropGrid>(lumo::Color{1, 0, 0, 1}, 40);
        grid->setChild(wrap);
        grid->setWidth(224);
        for (const std::size_t i : indices) {
            auto card = std::make_shared<lumo::Widget>();
            card->setSize(100, 50);
            wrap->addChild(card);
            grid->entries.push_back({i, card});
            cards.push_back(card);
        }
        add = std::make_shared<lumo::Widget>();
        add->setSize(100, 30);
        wrap->addChild(add);
        grid->addAnchor = add;
        auto root = lumo::Column::create({grid});
        window.setRootWidget(root);
        window.renderFrame(nullptr);
    }
    ActionDropGrid::Slot At(float x, float y) const {
        lumo::DragDetails details;
        details.data = ActionDrag{0};
        details.localX = x;
        details.localY = y;
        return grid->SlotAt(details);
    }

    lumo::test::FakeFrameClock clock;
    lumo::HeadlessWindow window;
    std::shared_ptr<ActionDropGrid> grid;
    std::vector<std::shared_ptr<lumo::Widget>> cards;
    std::shared_ptr<lumo::Widget> add;
};

TEST(ActionDropGridSlot, ReadingOrderWithTolerance) {
    SlotGrid g({2, 5, 7, 9});  // row 1: 2 (0..100), 5 (112..212); row 2 from y 62: 7, 9
    ASSERT_EQ(g.cards[2]->localToGlobal({0, 0}).y - g.grid->localToGlobal({0, 0}).y, 62.0f);
    struct {
        float x, y;
        std::size_t index;
        int anchor;  // card number, or -1 for the add button
        bool after;
    } cases[] = {
        {10, 10, 2, 0, false},      // left half of the first card
        {60, 10, 5, 1, false},      // right half of the first card: before the second
        {200, 10, 6, 1, true},      // right half of the last card of a row
        {200, 55, 6, 1, true},      // in the gap under the row, within the tolerance
        {10, 58, 7, 2, false},      // just above the second row, within its tolerance
        {200, 100, 10, 3, true},    // after the last card
        {200, 300, 10, -1, false},  // below every row: after the group's last action, at the add button
    };
    for (const auto& c : cases) {
        const auto slot = g.At(c.x, c.y);
        EXPECT_EQ(slot.index, c.index) << c.x << "," << c.y;
        EXPECT_EQ(slot.anchor.lock(), c.anchor < 0 ? g.add : g.cards[static_cast<std::size_t>(c.anchor)])
            << c.x << "," << c.y;
        EXPECT_EQ(slot.after, c.after) << c.x << "," << c.y;
    }
}

TEST(ActionDropGridSlot, HiddenCardsDoNotCountAndAnEmptyGridUsesItsEndIndex) {
    SlotGrid g({2, 5, 7, 9});
    g.cards[1]->setVisible(false);
    g.window.renderFrame(nullptr);
    const auto slot = g.At(200, 10);
    EXPECT_EQ(slot.index, 8u) << "card 5 is filtered out and card 7 took its place in the first row";
    EXPECT_EQ(slot.anchor.lock(), g.cards[2]);
    SlotGrid empty({});
    EXPECT_EQ(empty.At(10, 10).index, 40u);
    EXPECT_EQ(empty.At(10, 10).anchor.lock(), empty.add);
}

TEST(ActionDropGridSlot, TheMarkIsClearedWhereTheCardWouldStay) {
    PageFixture f{"/actions"};
    SlotGrid g({2, 5, 7, 9});
    g.grid->Bind(std::make_shared<const Page>(f.page), "g1");
    EXPECT_FALSE(g.grid->accepts(std::any(std::string("other"))));
    EXPECT_TRUE(g.grid->accepts(std::any(ActionDrag{2})));
    lumo::DragDetails details;
    details.data = ActionDrag{2};
    details.localX = 10;
    details.localY = 10;
    g.grid->onMove(details);
    EXPECT_FALSE(g.grid->markAnchor.lock()) << "its own place";
    details.localX = 200;
    g.grid->onMove(details);
    EXPECT_EQ(g.grid->markAnchor.lock(), g.cards[1]);
    EXPECT_TRUE(g.grid->markAfter);
    g.grid->onLeave();
    EXPECT_FALSE(g.grid->markAnchor.lock());
    details.data = ActionDrag{30};  // from another group: its place there does not matter
    details.localX = 10;
    g.grid->onMove(details);
    EXPECT_EQ(g.grid->markAnchor.lock(), g.cards[0]);
}

}  // namespace
}  // namespace quorv::settings
