#include "settings/framework/sortable.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::PageFixture;

// Rows a..(a + n) of "/extra" made sortable, laid out in a window.
struct SortableList {
    explicit SortableList(int n) {
        json list = json::array();
        for (int i = 0; i < n; ++i)
            list.push_back(std::string(1, static_cast<char>('a' + i)));
        f.Config()["extra"] = list;
        auto col = f.Column();
        for (int i = 0; i < n; ++i) {
            auto row = f.page.Sortable(f.page.Label(list[i], 14), "/extra", static_cast<std::size_t>(i), list[i]);
            rows.push_back(std::static_pointer_cast<ListDropTarget>(row));
            col->addChild(row);
        }
        window.onSizeChanged(800, 600);
        window.setWindowActive(true);
        window.setRootWidget(col);
        window.renderFrame(nullptr);
    }
    // A drag of row from over row target at fraction of its height, then maybe a drop.
    int Over(std::size_t from, std::size_t target, float fraction, bool drop) {
        lumo::DragDetails details;
        details.data = SortableItem{"/extra", from};
        details.localY = rows[target]->frame().height * fraction;
        rows[target]->onMove(details);
        const int side = rows[target]->side;
        rows[target]->onLeave();
        if (drop)
            rows[target]->onAccept(details);
        return side;
    }
    std::string Order() const {
        std::string order;
        for (const auto& item : f.page.draft->config["extra"])
            order += item.get<std::string>();
        return order;
    }
    void CtrlKey(std::size_t row, int key) {
        rows[row]->requestFocus();
        window.dispatchKey(key, lumo::kModCtrl, true);
        window.dispatchKey(key, lumo::kModCtrl, false);
    }

    PageFixture f;
    lumo::HeadlessWindow window;
    std::vector<std::shared_ptr<ListDropTarget>> rows;
};

TEST(Sortable, DropsLandWhereTheMarkSays) {
    struct DropCase {
        std::size_t from;
        std::size_t target;
        float fraction;
        int side;
        const char* order;
    };
    const DropCase cases[] = {
        {0, 2, 0.75f, 1, "bcad"}, {0, 2, 0.25f, -1, "bacd"}, {0, 1, 0.25f, 0, "abcd"}, {1, 0, 0.75f, 0, "abcd"},
        {2, 2, 0.75f, 0, "abcd"}, {3, 1, 0.25f, -1, "adbc"}, {0, 3, 0.5f, 1, "bcda"},
    };
    for (const DropCase& c : cases) {
        SortableList list(4);
        EXPECT_EQ(list.Over(c.from, c.target, c.fraction, true), c.side) << c.from << "->" << c.target;
        EXPECT_EQ(list.rows[c.target]->side, 0) << "the mark goes when the pointer leaves";
        EXPECT_EQ(list.Order(), c.order) << c.from << "->" << c.target << " at " << c.fraction;
        const bool moved = std::string(c.order) != "abcd";
        const std::vector<std::string> posts =
            moved ? std::vector<std::string>{"draft_changed", "refresh_native"} : std::vector<std::string>();
        EXPECT_EQ(list.f.Actions(), posts);
    }
}

TEST(Sortable, OnlyRowsOfTheSameListAreAccepted) {
    SortableList list(3);
    EXPECT_TRUE(list.rows[1]->accepts(SortableItem{"/extra", 0}));
    EXPECT_FALSE(list.rows[1]->accepts(SortableItem{"/other", 0}));
    EXPECT_FALSE(list.rows[1]->accepts(std::string("/extra")));
}

TEST(Sortable, CtrlArrowsMoveOneStep) {
    SortableList list(3);
    list.CtrlKey(0, lumo::kKeyUp);
    EXPECT_EQ(list.Order(), "abc");
    EXPECT_TRUE(list.f.posted->empty());
    list.CtrlKey(1, lumo::kKeyDown);
    EXPECT_EQ(list.Order(), "acb");
    EXPECT_EQ(list.f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
    list.f.posted->clear();
    list.CtrlKey(2, lumo::kKeyDown);
    list.window.dispatchKey(lumo::kKeyUp, 0, true);
    EXPECT_EQ(list.Order(), "acb") << "past the end, or without Ctrl, nothing moves";
    EXPECT_TRUE(list.f.posted->empty());
}

}  // namespace
}  // namespace quorv::settings
