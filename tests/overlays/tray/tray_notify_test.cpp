#include "overlays/tray/tray_notify.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(TrayNotify, DecodesBothCallbackLayouts) {
    // Versioned: event and id in lParam, the anchor (signed screen coordinates) in wParam.
    const TrayNotice versioned = DecodeTrayCallback(0xFFF60280u, (1000 << 16) | kTrayContextMenu);
    EXPECT_TRUE(versioned.versioned);
    EXPECT_EQ(versioned.iconId, 1000u);
    EXPECT_EQ(versioned.event, kTrayContextMenu);
    EXPECT_EQ(versioned.x, 640);
    EXPECT_EQ(versioned.y, -10);
    // Older: the id in wParam and the mouse message in lParam.
    const TrayNotice older = DecodeTrayCallback(1, kTrayRightButtonUp);
    EXPECT_FALSE(older.versioned);
    EXPECT_EQ(older.iconId, 1u);
    EXPECT_EQ(older.event, kTrayRightButtonUp);
}

TEST(TrayNotify, OneActionPerGesture) {
    struct Case {
        unsigned event;
        bool versioned;
        bool programIcon;
        TrayAction expected;
    };
    const Case cases[] = {
        {kTrayLeftDoubleClick, false, true, TrayAction::OpenSettings},
        {kTrayLeftDoubleClick, true, true, TrayAction::OpenSettings},
        {kTrayRightButtonUp, false, true, TrayAction::OpenMenu},
        {kTrayRightButtonUp, true, true, TrayAction::OpenMenu},
        {kTrayContextMenu, true, true, TrayAction::OpenMenu},  // from the keyboard
        {kTrayContextMenu, false, true, TrayAction::None},
        {kTrayLeftButtonUp, true, true, TrayAction::None},
        {kTraySelect, true, true, TrayAction::None},
        {kTrayLeftButtonUp, false, false, TrayAction::RestoreWindow},
        {kTrayLeftDoubleClick, false, false, TrayAction::RestoreWindow},
        {kTraySelect, true, false, TrayAction::RestoreWindow},
        {kTrayKeySelect, true, false, TrayAction::RestoreWindow},
        {kTrayRightButtonUp, false, false, TrayAction::None},
        {kTrayContextMenu, true, false, TrayAction::None},
        {0x0200, true, false, TrayAction::None},  // a mouse move
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.event << (c.versioned ? " versioned" : " older")
                                          << (c.programIcon ? " program icon" : " window icon"));
        EXPECT_EQ(DecideTrayAction({c.programIcon ? 1u : 1000u, c.event, c.versioned, 0, 0}, c.programIcon),
                  c.expected);
    }
}

TEST(TrayNotify, TheSecondNoticeOfARightClickOpensNoSecondMenu) {
    for (unsigned event : {kTrayContextMenu, kTrayRightButtonUp}) {
        TrayNotice notice{1, event, true, 0, 0};
        EXPECT_EQ(DecideTrayAction(notice, true), TrayAction::OpenMenu);
        notice.menuOpenedByItsPair = true;
        EXPECT_EQ(DecideTrayAction(notice, true), TrayAction::None);
    }
}

}  // namespace
}  // namespace quorv
