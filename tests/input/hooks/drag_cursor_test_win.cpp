#include "input/hooks/drag_cursor_win.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

#include "app/util/rescue_record.h"

namespace quorv {
namespace {

// Each step's shape, and whether the record it was handed then says the system cursor is replaced (so that
// the next start puts it back after a kill).
TEST(DragCursorWine, IsInstalledOnceAndRestoredWithTheRecordFollowing) {
    RescueRecordKeeper rescue;
    SystemDragCursor cursor(rescue);
    cursor.Restore();
    EXPECT_FALSE(rescue.Current().systemCursorChanged);
    struct Step {
        int set;  // -1: Restore
        int installed;
        bool recorded;
    };
    const Step steps[] = {{1, 1, true}, {1, 1, true},  {3, 3, true}, {-1, 0, false}, {0, 0, false},
                          {2, 2, true}, {0, 0, false}, {1, 1, true}, {-1, 0, false}};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        if (step.set < 0) {
            cursor.Restore();
        } else {
            cursor.Set(step.set);
        }
        EXPECT_EQ(cursor.Installed(), step.installed) << "step " << i;
        EXPECT_EQ(rescue.Current().systemCursorChanged, step.recorded) << "step " << i;
    }
}

TEST(DragCursorWine, TwoCursorsKeepTheirOwnStateAndRecord) {
    RescueRecordKeeper first;
    RescueRecordKeeper second;
    SystemDragCursor dragging(first);
    SystemDragCursor idle(second);
    dragging.Set(1);
    EXPECT_EQ(idle.Installed(), 0);
    EXPECT_FALSE(second.Current().systemCursorChanged);
    EXPECT_TRUE(first.Current().systemCursorChanged);

    idle.Restore();  // nothing of its own to put back: the other's record stays
    EXPECT_TRUE(first.Current().systemCursorChanged);
    EXPECT_EQ(dragging.Installed(), 1);
    dragging.Restore();
    EXPECT_FALSE(first.Current().systemCursorChanged);
}

}  // namespace
}  // namespace quorv
