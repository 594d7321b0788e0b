// The drop target of reorderable settings lists, driven by real drags in a window.

#include "settings/framework/list_drop_target.h"

#include <gtest/gtest.h>

#include "lumo/core/multi_child_widget.h"
#include "lumo/core/recording_canvas.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using test::PageFixture;

// The payload of the test list, and of another list whose rows must not land here.
struct LetterDrag {
    std::size_t index = 0;
};
struct OtherListDrag {
    std::size_t index = 0;
};

// Rows holding letters, 300 x 40 each, 10 apart; each row is its own drag handle. Drops move the letters
// like a list owner does, and record every (from, to).
struct LetterList {
    explicit LetterList(const std::string& letters, bool dark = false) : f("/general", dark), order(letters) {
        auto column = f.Column();
        column->setSpacing(10);
        for (std::size_t i = 0; i < letters.size(); ++i) {
            auto box = std::make_shared<lumo::Widget>();
            box->setSize(300, 40);
            auto handle = lumo::Draggable::create(LetterDrag{i}, box);
            auto target = MakeListDropTarget(handle);
            target->setWillAccept([](const std::any& value) { return value.type() == typeid(LetterDrag); });
            target->bind<LetterDrag>(f.page, i, [this](std::size_t from, std::size_t to) { Move(from, to); });
            handles.push_back(handle);
            targets.push_back(target);
            column->addChild(target);
        }
        auto foreign = lumo::Draggable::create(OtherListDrag{0}, std::make_shared<lumo::Widget>());
        foreign->child()->setSize(300, 40);
        foreignHandle = foreign;
        column->addChild(foreign);
        f.Show(column);
    }
    void Move(std::size_t from, std::size_t to) {
        moves.emplace_back(from, to);
        if (from == to || from >= order.size() || to >= order.size())
            return;
        const char moved = order[from];
        order.erase(from, 1);
        order.insert(to, 1, moved);
    }

    PageFixture f;
    std::string order;
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    std::vector<std::shared_ptr<lumo::Draggable>> handles;
    std::vector<std::shared_ptr<ListDropTarget>> targets;
    std::shared_ptr<lumo::Draggable> foreignHandle;
};

TEST(ListDropTarget, DropsLandWhereTheMarkSaysAndTheMarkGoes) {
    struct DropCase {
        std::size_t from;
        std::size_t onto;
        float fraction;
        int side;
        const char* order;
    };
    const DropCase cases[] = {
        {0, 2, 0.75f, 1, "BCAD"},                            // A on the lower half of C
        {3, 1, 0.25f, -1, "ADBC"},                           // D on the upper half of B
        {1, 0, 0.75f, 0, "ABCD"},                            // B on the lower half of A: no change
        {0, 1, 0.25f, 0, "ABCD"},                            // A on the upper half of B: no change
        {2, 2, 0.25f, 0, "ABCD"},                            // over itself
        {0, 3, 0.75f, 1, "BCDA"},                            // the first onto the lower half of the last: last
        {3, 0, 0.1f, -1, "DABC"},  {1, 2, 0.5f, 1, "ACBD"},  // half-way down counts as the lower half
        {2, 1, 0.5f, 0, "ABCD"},   {2, 1, 0.49f, -1, "ACBD"},
    };
    for (const DropCase& c : cases) {
        LetterList list("ABCD");
        const std::string name =
            std::to_string(c.from) + " onto " + std::to_string(c.onto) + " at " + std::to_string(c.fraction);
        list.f.Drag(*list.handles[c.from], *list.targets[c.onto], c.fraction, false);
        EXPECT_EQ(list.targets[c.onto]->side, c.side) << name;
        list.f.DragRelease();
        EXPECT_EQ(list.targets[c.onto]->side, 0) << name << ": the mark is gone at the drop";
        EXPECT_EQ(list.order, c.order) << name;
        ASSERT_EQ(list.moves.size(), 1u) << name << ": every accepted drop reaches the owner";
        if (c.side == 0)
            EXPECT_EQ(list.moves[0].first, list.moves[0].second) << name;
    }
}

TEST(ListDropTarget, LeavingForAGapOrAnotherRowClearsTheMark) {
    LetterList list("ABCD");
    list.f.Drag(*list.handles[0], *list.targets[2], 0.75f, false);
    ASSERT_EQ(list.targets[2]->side, 1);
    // The gap between C and D belongs to no row.
    const lumo::Point gap = list.targets[2]->localToGlobal({150, 45});
    list.f.DragMoveTo(gap);
    EXPECT_EQ(list.targets[2]->side, 0);
    list.f.DragMoveTo(list.targets[3]->localToGlobal({150, 30}));
    EXPECT_EQ(list.targets[3]->side, 1);
    list.f.DragMoveTo(list.targets[1]->localToGlobal({150, 30}));
    EXPECT_EQ(list.targets[3]->side, 0);
    EXPECT_EQ(list.targets[1]->side, 1);
    list.f.DragMoveTo(list.targets[1]->localToGlobal({150, 5}));
    EXPECT_EQ(list.targets[1]->side, 0) << "the upper half of the next row changes nothing";
    list.f.DragMoveTo(gap);
    list.f.DragRelease();
    EXPECT_TRUE(list.moves.empty()) << "dropped in a gap";
    EXPECT_EQ(list.order, "ABCD");
}

TEST(ListDropTarget, TheMarkRepaintsWithoutALayout) {
    LetterList list("ABC");
    const auto& target = list.targets[2];
    const auto paints = target->paintVersion();
    ASSERT_FALSE(list.f.window.root->needsLayout());
    lumo::DragDetails details;
    details.data = LetterDrag{0};
    details.localY = 35;
    target->onMove(details);
    EXPECT_EQ(target->side, 1);
    EXPECT_GT(target->paintVersion(), paints);
    EXPECT_FALSE(list.f.window.root->needsLayout()) << "a layout request reaches the root";
    target->onLeave();
    EXPECT_EQ(target->side, 0);
    EXPECT_FALSE(list.f.window.root->needsLayout());
}

TEST(ListDropTarget, AnotherListsPayloadIsRefused) {
    LetterList list("ABC");
    EXPECT_FALSE(list.targets[1]->accepts(OtherListDrag{0}));
    EXPECT_TRUE(list.targets[1]->accepts(LetterDrag{0}));
    list.f.Drag(*list.foreignHandle, *list.targets[1], 0.75f, false);
    EXPECT_EQ(list.targets[1]->side, 0);
    EXPECT_FALSE(list.targets[1]->hovering);
    list.f.DragRelease();
    EXPECT_TRUE(list.moves.empty());
}

TEST(ListDropTarget, MarkAboveOrBelowInTheAccentOfEitherTheme) {
    const auto row = std::make_shared<lumo::Widget>();
    const auto unbound = MakeListDropTarget(row);
    EXPECT_EQ(unbound->markColor, (lumo::Color{0, 0, 0, 1}));
    EXPECT_EQ(unbound->side, 0);
    EXPECT_EQ(unbound->child(), row) << "the row is its single child";
    EXPECT_FALSE(unbound->onMove || unbound->onLeave || unbound->onAccept || unbound->willAccept);
    for (const bool dark : {false, true}) {
        LetterList list("AB", dark);
        const auto& target = list.targets[0];
        const lumo::Color accent = MakePalette(dark).accent;
        EXPECT_EQ(target->markColor, accent);
        lumo::test::RecordingCanvas none;
        target->onPaint(&none);
        EXPECT_TRUE(none.draws().empty()) << "no mark while side is 0";

        struct MarkCase {
            int side;
            float y;
        };
        for (const MarkCase m : {MarkCase{-1, -5}, MarkCase{1, 45}}) {
            target->side = m.side;
            lumo::test::RecordingCanvas canvas;
            target->onPaint(&canvas);
            const auto rects = canvas.opsNamed("drawRoundRect");
            ASSERT_EQ(rects.size(), 2u);
            EXPECT_EQ(rects[0].rect, (lumo::Rect{6, m.y - 4, target->frame().width - 6, m.y + 4}));
            EXPECT_EQ(rects[0].rx, 4.0f);
            EXPECT_EQ(rects[0].paint.color, (lumo::Color{accent.r, accent.g, accent.b, 0.13f}));
            EXPECT_EQ(rects[1].rect, (lumo::Rect{9, m.y - 1, target->frame().width - 9, m.y + 1}));
            EXPECT_EQ(rects[1].rx, 1.0f);
            EXPECT_EQ(rects[1].paint.color, accent);
        }
    }
}

TEST(ListDropTarget, ANarrowRowDrawsAZeroWidthBar) {
    const auto target = MakeListDropTarget(std::make_shared<lumo::Widget>());
    target->setFrame({target->frame().left, target->frame().top, 10, 30});
    target->side = 1;
    lumo::test::RecordingCanvas canvas;
    target->onPaint(&canvas);
    const auto rects = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].rect, (lumo::Rect{6, 31, 6, 39}));
    EXPECT_EQ(rects[1].rect, (lumo::Rect{9, 34, 9, 36}));
}

TEST(ListDropTarget, CallbacksOfAGoneTargetDoNothing) {
    PageFixture f;
    int moves = 0;
    auto target = MakeListDropTarget(std::make_shared<lumo::Widget>());
    target->bind<LetterDrag>(f.page, 1, [&](std::size_t, std::size_t) { ++moves; });
    const auto onMove = target->onMove;
    const auto onAccept = target->onAccept;
    const auto onLeave = target->onLeave;
    target.reset();
    lumo::DragDetails details;
    details.data = LetterDrag{0};
    onMove(details);
    onLeave();
    onAccept(details);
    EXPECT_EQ(moves, 0);
}

}  // namespace
}  // namespace quorv::settings
