#include "lumo/widgets/list_view.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/logging.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/recording_canvas.h"

namespace lumo {
namespace {

// A row: a box with one focusable 50 x 20 widget inside, or none when `focusable` is false.
std::shared_ptr<Widget> makeRow(bool focusable = true) {
    auto row = std::make_shared<Widget>();
    if (focusable) {
        auto target = std::make_shared<Widget>();
        target->setSize(50, 20)->setFocusable(true);
        row->setChild(target);
    }
    return row;
}

// A 200 x 100 list of `count` rows in a column, with a focusable widget after it; built rows are counted.
struct ListFixture {
    HeadlessWindow window;
    std::shared_ptr<Column> root = Column::create({});
    std::shared_ptr<ListView> list;
    std::shared_ptr<Widget> after = std::make_shared<Widget>();
    std::vector<int> built;
    std::function<bool(int)> focusableItem = [](int) { return true; };
    bool started = false;

    explicit ListFixture(int count) {
        list = ListView::create(count, [this](int i) {
            built.push_back(i);
            return makeRow(focusableItem(i));
        });
        list->setSize(200, 100);
        after->setSize(50, 20)->setFocusable(true);
        root->addChild(list);
        root->addChild(after);
    }
    // The first frame installs the root, so tests may set the list up before any row is built.
    void frame() {
        if (!started) {
            started = true;
            window.setRootWidget(root);
        }
        for (int i = 0; i < 4; ++i)
            window.pipelineOwner.beginFrame(800, 600);
    }
    Widget* focusTargetOf(int item) {
        const int k = item - list->firstIndex;
        if (k < 0 || k >= static_cast<int>(list->rows.size()))
            return nullptr;
        return list->rows[static_cast<size_t>(k)]->child().get();
    }
    Widget* focused() { return window.focusManager.focusedWidget(); }
    void key(int code, int modifiers = 0) {
        window.dispatchKey(code, modifiers, true);
        frame();
    }
};

// Captures what the "render" logger writes while alive.
struct RenderLogCapture {
    std::ostringstream out;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    RenderLogCapture() {
        sink->set_pattern("%v");
        getLogger("render")->sinks().push_back(sink);
    }
    ~RenderLogCapture() {
        auto& sinks = getLogger("render")->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
    }
    size_t count(const std::string& text) const {
        size_t n = 0;
        const std::string s = out.str();
        for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1))
            ++n;
        return n;
    }
};

TEST(ListView, BuildsOnlyTheVisibleRangeForEachExtentMode) {
    struct Case {
        const char* name;
        bool builder;
        int first, last;
    };
    for (const Case c : {Case{"fixed 48", false, 0, 3}, Case{"builder of 48", true, 0, 4}}) {
        ListFixture f(100);
        if (c.builder)
            f.list->setItemExtentBuilder([](int) { return 48.0f; });
        f.frame();
        EXPECT_EQ(f.list->firstIndex, c.first) << c.name;
        EXPECT_EQ(f.list->lastIndex, c.last) << c.name;
        EXPECT_EQ(f.list->rows.size(), static_cast<size_t>(c.last - c.first + 1)) << c.name;
        EXPECT_EQ(f.list->children, f.list->rows) << c.name;
        EXPECT_FLOAT_EQ(f.list->contentHeight, 4800.0f) << c.name;
        EXPECT_FLOAT_EQ(f.list->maxOffset, 4700.0f) << c.name;
        ASSERT_GE(f.list->rows.size(), 3u);
        EXPECT_FLOAT_EQ(f.list->rows[2]->transform().translationY, 96.0f) << c.name;
        EXPECT_FLOAT_EQ(f.list->rows[2]->frame().width, 200.0f) << c.name;
        EXPECT_FLOAT_EQ(f.list->rows[2]->frame().height, 48.0f) << c.name;
        EXPECT_EQ(f.list->rows[2]->key().text, "lumo.list.row.2") << c.name;
    }
}

TEST(ListView, AlternatingExtentsFindTheRangeByBinarySearch) {
    ListFixture f(10000);
    f.list->setItemExtentBuilder([](int i) { return i % 2 ? 60.0f : 40.0f; });  // pairs of 100
    f.frame();
    f.list->setScrollOffset(1050);  // inside item 21 (1040..1100)
    f.frame();
    EXPECT_EQ(f.list->firstIndex, 21);
    EXPECT_EQ(f.list->lastIndex, 25);  // item 24 starts past 1150; one more is built
    EXPECT_FLOAT_EQ(f.list->offsetOfItem(21), 1040.0f);
    EXPECT_FLOAT_EQ(f.list->rows[0]->transform().translationY, -10.0f);
    EXPECT_FLOAT_EQ(f.list->rows[0]->frame().height, 60.0f);
    struct Align {
        ListAlignment alignment;
        float expected;
    };
    // Item 30 spans 1500..1540 with the viewport at 1050..1150.
    for (const Align a : {Align{ListAlignment::Start, 1500}, Align{ListAlignment::Center, 1470},
                          Align{ListAlignment::End, 1440}, Align{ListAlignment::Nearest, 1440}}) {
        EXPECT_FLOAT_EQ(f.list->alignedOffsetForItem(30, a.alignment), a.expected);
    }
    EXPECT_FLOAT_EQ(f.list->alignedOffsetForItem(21, ListAlignment::Nearest), 1040.0f);  // top cut off
    EXPECT_FLOAT_EQ(f.list->alignedOffsetForItem(22, ListAlignment::Nearest), 1050.0f);  // fully shown
    EXPECT_FLOAT_EQ(f.list->alignedOffsetForItem(0, ListAlignment::Nearest), 0.0f);
    EXPECT_FLOAT_EQ(f.list->alignedOffsetForItem(9999, ListAlignment::Start), f.list->maxOffset);
}

TEST(ListView, BadExtentsAndKeysEmptyTheListAndTheWindowKeepsPainting) {
    struct Case {
        const char* name;
        std::function<void(ListView&)> setUp;
        const char* message;
    };
    const Case cases[] = {
        {"zero extent", [](ListView& l) { l.setItemExtentBuilder([](int i) { return i == 7 ? 0.0f : 30.0f; }); },
         "Invalid item extent or content height"},
        {"NaN extent", [](ListView& l) { l.setItemExtentBuilder([](int) { return NAN; }); },
         "Invalid item extent or content height"},
        {"empty key",
         [](ListView& l) { l.setKeyBuilder([](int i) { return i == 50 ? std::string() : std::to_string(i); }); },
         "List item keys must be nonempty and unique"},
        {"repeated key", [](ListView& l) { l.setKeyBuilder([](int i) { return std::to_string(i % 60); }); },
         "List item keys must be nonempty and unique"},
    };
    for (const Case& c : cases) {
        RenderLogCapture log;
        ListFixture f(100);
        f.after->setBackgroundColor({1, 0, 0, 1});
        c.setUp(*f.list);
        EXPECT_NO_THROW(f.frame()) << c.name;
        test::RecordingCanvas canvas;
        for (int frame = 0; frame < 3; ++frame) {
            canvas.reset();
            f.window.requestRepaint({}, "test");
            EXPECT_NO_THROW(f.window.renderFrame(&canvas)) << c.name;
        }
        EXPECT_EQ(log.count(c.message), 1u) << c.name << ": " << log.out.str();
        EXPECT_TRUE(f.list->rows.empty()) << c.name;
        EXPECT_TRUE(f.list->children.empty()) << c.name;
        EXPECT_EQ(f.list->maxOffset, 0.0f) << c.name;
        EXPECT_FALSE(canvas.opsNamed("drawRect").empty()) << c.name << ": the widget after the list is drawn";
        EXPECT_THROW(f.list->setScrollOffset(NAN), std::invalid_argument);

        // Valid items again: the rows come back.
        f.list->setKeyBuilder(nullptr);
        f.list->setItemExtentBuilder([](int) { return 30.0f; });
        f.frame();
        EXPECT_EQ(f.list->lastIndex, 5) << c.name;
        EXPECT_EQ(f.list->rows.size(), 6u) << c.name;
    }
}

TEST(ListView, KeyedRowsComeBackFromTheCache) {
    ListFixture f(1000);
    f.list->setKeyBuilder([](int i) { return "item" + std::to_string(i); });
    f.frame();
    const auto firstPage = f.list->rows;
    ASSERT_EQ(firstPage.size(), 4u);
    EXPECT_EQ(firstPage[1]->key().text, "lumo.list.key.item1");
    f.list->setScrollOffset(100);  // a page down
    f.frame();
    EXPECT_EQ(f.list->firstIndex, 2);
    f.list->setScrollOffset(0);
    f.frame();
    EXPECT_EQ(f.list->rows, firstPage);
    EXPECT_EQ(f.built, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Far away and back: the parked rows are still reused.
    f.list->setScrollOffset(3000);
    f.frame();
    f.list->setScrollOffset(0);
    f.frame();
    EXPECT_EQ(f.list->rows, firstPage);
    EXPECT_LE(f.list->rowCache.size(), 128u);
}

TEST(ListView, UnkeyedRowsAreReusedByIndexWhileScrolling) {
    ListFixture f(100);
    f.frame();
    const auto row2 = f.list->rows[2];
    f.list->setScrollOffset(60);
    f.frame();
    EXPECT_EQ(f.list->firstIndex, 1);
    EXPECT_EQ(f.list->rows[1], row2);
    EXPECT_FLOAT_EQ(row2->transform().translationY, 36.0f);
}

TEST(ListView, ParkedRowsBeyondTheCapacityAreDropped) {
    ListFixture f(400);
    f.list->setKeyBuilder([](int i) { return std::to_string(i); });
    f.list->cacheCapacity = 5;
    f.frame();
    for (int step = 1; step <= 10; ++step) {
        f.list->setScrollOffset(step * 200.0f);
        f.frame();
    }
    EXPECT_EQ(f.list->rowCache.size(), 5u);
    EXPECT_TRUE(f.list->rowCache.count("40"));  // parked last
    EXPECT_FALSE(f.list->rowCache.count("0"));  // parked first
}

TEST(ListView, EmptyListPaintsNothing) {
    ListFixture f(0);
    f.frame();
    test::RecordingCanvas canvas;
    f.list->paint(&canvas);
    EXPECT_TRUE(canvas.draws().empty());
    EXPECT_TRUE(f.list->scrollbarThumbRect().isEmpty());
    EXPECT_EQ(f.list->hitTestChildren(195, 50), nullptr);
}

TEST(ListView, PaintsTheRowsThenTheThumb) {
    ListFixture f(100);
    f.frame();
    for (const auto& row : f.list->rows)
        row->setBackgroundColor({0, 0, 1, 1});
    test::RecordingCanvas canvas;
    f.list->paint(&canvas);
    EXPECT_EQ(canvas.opsNamed("drawRect").size(), 4u);
    const auto thumbs = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(thumbs.size(), 1u);
    EXPECT_FLOAT_EQ(thumbs[0].paint.color.a, 0.3f);
    // Thumb: 100 / 4800 x 100 is below the minimum of 20.
    EXPECT_EQ(f.list->scrollbarThumbRect(), (Rect{192, 0, 198, 20}));
}

TEST(ListView, AReplacedListKeepsItsOffset) {
    ListFixture f(100);
    f.frame();
    f.list->setScrollOffset(500);
    f.frame();
    auto replacement = ListView::create(100, [](int) { return makeRow(); });
    replacement->setSize(200, 100);
    auto root = Column::create({replacement});
    f.window.setRootWidget(root);
    f.frame();
    EXPECT_FLOAT_EQ(replacement->offset, 500.0f);
    EXPECT_EQ(replacement->firstIndex, 10);
}

TEST(ListView, WheelScrollsFortyPixelsANotchAndPassesTheRestOn) {
    struct Case {
        float start, notches;
        float offset, remaining;
        bool handled;
    };
    const Case cases[] = {
        {0, 1, 0, 1, false},       // at the top, rolled away: everything stays for outer views
        {25, 1, 0, 0.375f, true},  // 25 pixels of the 40 are used
        {100, -2, 180, 0, true},   // towards the user: down
        {4690, -1, 4700, -0.75f, true},
    };
    for (const Case& c : cases) {
        ListFixture f(100);
        f.frame();
        f.list->setScrollOffset(c.start);
        f.frame();
        WheelEvent wheel(10, 10, 0, c.notches);
        f.list->onEvent(wheel);
        EXPECT_FLOAT_EQ(f.list->offset, c.offset) << c.start;
        EXPECT_FLOAT_EQ(wheel.remainingDeltaY, c.remaining) << c.start;
        EXPECT_EQ(wheel.handled, c.handled) << c.start;
        EXPECT_EQ(wheel.stopPropagation, c.handled && c.remaining == 0.0f) << c.start;
        EXPECT_EQ(f.list->firstIndex, static_cast<int>(c.offset / 48)) << "rows follow at once";
    }
}

TEST(ListView, WheelOverARowReachesTheList) {
    ListFixture f(100);
    f.frame();
    f.window.dispatchWheel(20, 30, 0, -3, 0);
    EXPECT_FLOAT_EQ(f.list->offset, 120.0f);
}

TEST(ListView, KeysMoveTheFocusBetweenItems) {
    ListFixture f(10);
    f.focusableItem = [](int i) { return i != 2; };
    f.frame();
    f.window.focusManager.requestFocus(f.focusTargetOf(1));
    f.key(kKeyDown);  // item 2 has nothing to focus
    EXPECT_EQ(f.focused(), f.focusTargetOf(3));
    f.key(kKeyUp);
    EXPECT_EQ(f.focused(), f.focusTargetOf(1));
    f.key(kKeyEnd);
    EXPECT_EQ(f.focused(), f.focusTargetOf(9));
    EXPECT_FLOAT_EQ(f.list->offset, f.list->maxOffset);

    KeyEvent down(kEventKeyDown, kKeyDown, 0);
    f.focused()->onEvent(down);
    EXPECT_FALSE(down.handled) << "Down on the last item";

    f.key(kKeyHome);
    EXPECT_EQ(f.focused(), f.focusTargetOf(0));
    EXPECT_FLOAT_EQ(f.list->offset, 0.0f);
}

TEST(ListView, TabWalksTheItemsAndLeavesAtTheEnds) {
    ListFixture f(4);
    f.focusableItem = [](int i) { return i != 0; };
    auto before = std::make_shared<Widget>();
    before->setSize(50, 20)->setFocusable(true);
    f.root->insertChild(before);
    f.frame();
    f.window.focusManager.requestFocus(before.get());
    f.key(kKeyTab);  // enters at item 1: item 0 has nothing to focus
    EXPECT_EQ(f.focused(), f.focusTargetOf(1));
    f.key(kKeyTab);
    f.key(kKeyTab);
    EXPECT_EQ(f.focused(), f.focusTargetOf(3));
    f.key(kKeyTab);  // past the last item
    EXPECT_EQ(f.focused(), f.after.get());
    f.key(kKeyTab, kModShift);  // back in at the last item
    EXPECT_EQ(f.focused(), f.focusTargetOf(3));
    f.window.focusManager.requestFocus(f.focusTargetOf(1));
    f.key(kKeyTab, kModShift);  // item 0 is skipped, the focus leaves backwards
    EXPECT_EQ(f.focused(), before.get());
}

TEST(ListView, TabMovesWithinARowFirst) {
    ListFixture f(3);
    f.list->itemBuilder = [](int) {
        auto row = Row::create({});
        for (int k = 0; k < 2; ++k) {
            auto w = std::make_shared<Widget>();
            w->setSize(40, 20)->setFocusable(true);
            row->addChild(w);
        }
        return row;
    };
    f.frame();
    auto* row0 = static_cast<Row*>(f.list->rows[0].get());
    f.window.focusManager.requestFocus(row0->children[0].get());
    f.key(kKeyTab);
    EXPECT_EQ(f.focused(), row0->children[1].get());
    f.key(kKeyTab);
    EXPECT_EQ(f.focused(), static_cast<Row*>(f.list->rows[1].get())->children[0].get());
}

TEST(ListView, AWaitingFocusRequestFollowsTheRowOrIsDropped) {
    ListFixture f(10000);
    f.frame();
    f.list->focusItem(5000);
    EXPECT_EQ(f.list->pendingFocusIndex, 5000);
    f.frame();
    EXPECT_EQ(f.focused(), f.focusTargetOf(5000));
    EXPECT_EQ(f.list->pendingFocusIndex, -1);

    f.list->focusItem(20);
    f.window.focusManager.requestFocus(f.after.get());  // the user moved on before the row was built
    f.frame();
    EXPECT_EQ(f.list->pendingFocusIndex, -1);
    EXPECT_EQ(f.focused(), f.after.get());
}

TEST(ListView, TrackClicksPageAndTheThumbDragsOverTheWholeRange) {
    ListFixture f(100);  // max offset 4700, thumb 20 long
    f.frame();
    f.window.dispatchMouseDown(195, 80, kButtonPrimary, 0);  // below the thumb
    f.window.dispatchMouseUp(195, 80, kButtonPrimary, 0);
    EXPECT_FLOAT_EQ(f.list->offset, 100.0f);
    f.window.dispatchMouseDown(195, 0.5f, kButtonPrimary, 0);  // above the thumb (now at 100 / 4700 x 80)
    f.window.dispatchMouseUp(195, 0.5f, kButtonPrimary, 0);
    EXPECT_FLOAT_EQ(f.list->offset, 0.0f);
    f.frame();

    f.window.dispatchMouseMove(195, 10, 0);
    EXPECT_TRUE(f.list->scrollbarHovered);
    f.window.dispatchMouseDown(195, 10, kButtonPrimary, 0);
    EXPECT_TRUE(f.list->scrollbarDragging);
    EXPECT_EQ(f.window.focusManager.pointerCapture(), f.list.get());
    f.window.dispatchMouseMove(195, 10 + 40, 0);  // half of the 80-pixel track
    EXPECT_FLOAT_EQ(f.list->offset, 2350.0f);
    f.window.dispatchMouseMove(195, 10 + 80, 0);
    EXPECT_FLOAT_EQ(f.list->offset, 4700.0f);
    f.window.dispatchMouseMove(195, 500, 0);
    EXPECT_FLOAT_EQ(f.list->offset, 4700.0f);
    f.window.dispatchMouseUp(195, 500, kButtonPrimary, 0);
    EXPECT_FALSE(f.list->scrollbarDragging);
    f.frame();
    EXPECT_EQ(f.list->lastIndex, 99);
}

TEST(ListView, ThePointerOnTheScrollBarHitsNoRow) {
    ListFixture f(100);
    f.frame();
    EXPECT_EQ(f.list->hitTestChildren(190, 30), nullptr);
    EXPECT_EQ(f.list->hitTestChildren(20, 10), f.focusTargetOf(0));
    EXPECT_EQ(f.list->hitTestChildren(20, 30), f.list->rows[0].get());
    EXPECT_EQ(f.list->hitTestChildren(20, 60), f.focusTargetOf(1));
}

TEST(ListView, FocusingARowRevealsIt) {
    ListFixture f(100);
    f.frame();
    f.list->setScrollOffset(200);
    f.frame();
    f.window.focusManager.requestFocus(f.focusTargetOf(5));  // 240..260, in view
    EXPECT_FLOAT_EQ(f.list->offset, 200.0f);
    f.window.focusManager.requestFocus(f.focusTargetOf(4));  // row 192..240, button 192..212
    EXPECT_FLOAT_EQ(f.list->offset, 192.0f);
}

TEST(ListView, MeasuredRowsReplaceTheEstimate) {
    ListFixture f(50);
    f.list->itemBuilder = [](int) {
        auto row = std::make_shared<Widget>();
        auto content = std::make_shared<Widget>();
        content->setSize(100, 30);
        row->setChild(content);
        return row;
    };
    f.list->setMeasuredMode(true);
    f.frame();
    EXPECT_TRUE(f.list->measured[0]);
    EXPECT_FLOAT_EQ(f.list->measuredHeights[0], 30.0f);
    EXPECT_FLOAT_EQ(f.list->contentHeight, 1500.0f);  // the average stands in for the rest
    EXPECT_EQ(f.list->lastIndex, 5);
    EXPECT_FLOAT_EQ(f.list->rows[3]->transform().translationY, 90.0f);
}

TEST(ListView, TheLastOfAMillionRowsSitsAtItsExactOffset) {
    constexpr int kCount = 1000000;
    struct Case {
        const char* name;
        std::function<void(ListView&)> setUp;
    };
    const Case cases[] = {
        {"fixed 33", [](ListView& l) { l.setItemExtent(33); }},
        {"builder of 33", [](ListView& l) { l.setItemExtentBuilder([](int) { return 33.0f; }); }},
        {"measured 33",
         [](ListView& l) {
             l.itemBuilder = [](int) {
                 auto row = std::make_shared<Widget>();
                 row->setSize(100, 33);
                 return row;
             };
             l.setItemExtent(33);
             l.setMeasuredMode(true);
         }},
    };
    for (const Case& c : cases) {
        ListFixture f(kCount);
        c.setUp(*f.list);
        f.frame();
        f.list->setScrollOffset(1e12);  // the end
        f.frame();
        EXPECT_EQ(f.list->offsetOfItem(kCount - 1), 32999967.0) << c.name;
        EXPECT_EQ(f.list->contentHeight, 33000000.0) << c.name;
        EXPECT_EQ(f.list->offset, 32999900.0) << c.name;
        EXPECT_EQ(f.list->lastIndex, kCount - 1) << c.name;
        ASSERT_FALSE(f.list->rows.empty()) << c.name;
        EXPECT_EQ(f.list->rows.back()->transform().translationY, 67.0f)
            << c.name << ": its bottom at the list's bottom";
        EXPECT_EQ(f.list->rows.front()->transform().translationY, -32.0f) << c.name;  // row 999996 at 32999868

        f.list->setScrollOffset(f.list->alignedOffsetForItem(kCount / 2, ListAlignment::Start));
        f.frame();
        EXPECT_EQ(f.list->offset, 16500000.0) << c.name;
        EXPECT_EQ(f.list->firstIndex, kCount / 2) << c.name;
        EXPECT_EQ(f.list->rows.front()->transform().translationY, 0.0f) << c.name;
    }
}

TEST(ListView, AMillionKeysAndExtentsAreMadeOnlyAsFarAsTheRowsShown) {
    constexpr int kCount = 1000000;
    ListFixture f(kCount);
    int keysMade = 0;
    int extentsMade = 0;
    f.list->setKeyBuilder([&](int i) {
        ++keysMade;
        return std::to_string(i);
    });
    f.list->setItemExtentBuilder([&](int i) {
        ++extentsMade;
        return i % 2 ? 40.0f : 20.0f;
    });
    f.frame();
    EXPECT_EQ(f.list->lastIndex, 5);  // rows 0 ... 4 reach 120, one more is built
    EXPECT_EQ(keysMade, ListView::kLazyBlock);
    EXPECT_EQ(extentsMade, ListView::kLazyBlock);
    EXPECT_EQ(f.list->contentHeight, 30000000.0);  // estimated from the known extents, which average 30

    // Scrolling down makes the extents up to there, and not beyond, and the keys of the rows shown alone: the
    // first block's and the block of the rows now shown.
    constexpr int kFar = 50000;
    f.list->setScrollOffset(30.0 * kFar);
    f.frame();
    EXPECT_EQ(f.list->firstIndex, kFar);
    EXPECT_EQ(f.list->rows.front()->transform().translationY, 0.0f);
    EXPECT_EQ(keysMade, 2 * ListView::kLazyBlock);
    EXPECT_GT(extentsMade, kFar);
    EXPECT_LT(extentsMade, kFar + 2 * ListView::kLazyBlock);
}

TEST(ListView, ARepeatedKeyOrBadExtentFarDownIsReportedWhenTheListReachesIt) {
    constexpr int kCount = 1000000;
    constexpr int kFar = 70000;
    struct Case {
        const char* name;
        std::function<void(ListView&)> setUp;
        const char* message;
    };
    const Case cases[] = {
        {"repeated key",
         [](ListView& l) { l.setKeyBuilder([](int i) { return i == kFar ? std::string("0") : std::to_string(i); }); },
         "List item keys must be nonempty and unique"},
        {"zero extent", [](ListView& l) { l.setItemExtentBuilder([](int i) { return i == kFar ? 0.0f : 48.0f; }); },
         "Invalid item extent or content height"},
    };
    for (const Case& c : cases) {
        RenderLogCapture log;
        ListFixture f(kCount);
        c.setUp(*f.list);
        f.frame();
        EXPECT_FALSE(f.list->rows.empty()) << c.name << ": nothing wrong in the first rows";
        EXPECT_EQ(log.count(c.message), 0u) << c.name;
        f.list->setScrollOffset(48.0 * (kFar + 10));
        f.frame();
        EXPECT_EQ(log.count(c.message), 1u) << c.name << ": " << log.out.str();
        EXPECT_TRUE(f.list->rows.empty()) << c.name;
    }
}

TEST(ListView, TheLastOfAnUnevenListIsReachedInOneStep) {
    // Rows grow from 20 to 39 pixels down the list, so the rows past the first block are taller than the
    // average of those known after the first frame, and the estimated end falls short of the real one.
    constexpr int kCount = 5000;
    const auto extent = [](int i) { return 20.0f + static_cast<float>(i / 250); };
    double total = 0.0;
    for (int i = 0; i < kCount; ++i)
        total += extent(i);
    struct Case {
        const char* name;
        std::function<void(ListFixture&)> step;
    };
    const Case cases[] = {
        {"scroll offset past the end", [](ListFixture& f) { f.list->setScrollOffset(1e12); }},
        {"thumb dragged to the bottom",
         [](ListFixture& f) {
             const Rect thumb = f.list->scrollbarThumbRect();
             f.window.dispatchMouseDown(195, thumb.top + 1, kButtonPrimary, 0);
             f.window.dispatchMouseMove(195, thumb.top + 1 + 100, 0);
             f.window.dispatchMouseUp(195, thumb.top + 1 + 100, kButtonPrimary, 0);
         }},
        {"wheel past the end", [](ListFixture& f) { f.window.dispatchWheel(20, 30, 0, -1e6f, 0); }},
        {"focusItem of the last", [](ListFixture& f) { f.list->focusItem(kCount - 1); }},
        {"End key",
         [](ListFixture& f) {
             f.window.focusManager.requestFocus(f.focusTargetOf(0));
             f.window.dispatchKey(kKeyEnd, 0, true);
         }},
        {"alignedOffsetForItem of the last at the end",
         [](ListFixture& f) { f.list->setScrollOffset(f.list->alignedOffsetForItem(kCount - 1, ListAlignment::End)); }},
    };
    for (const Case& c : cases) {
        ListFixture f(kCount);
        f.list->setItemExtentBuilder(extent);
        f.frame();
        ASSERT_LT(f.list->contentHeight, total) << c.name << ": the estimate must fall short for this test";
        c.step(f);
        f.frame();
        EXPECT_EQ(f.list->contentHeight, total) << c.name;
        EXPECT_EQ(f.list->offset, total - 100.0) << c.name;
        EXPECT_EQ(f.list->lastIndex, kCount - 1) << c.name;
        ASSERT_FALSE(f.list->rows.empty()) << c.name;
        EXPECT_EQ(f.list->rows.back()->transform().translationY + f.list->rows.back()->frame().height, 100.0f)
            << c.name << ": the last row's bottom at the list's bottom";
    }
}

}  // namespace
}  // namespace lumo
