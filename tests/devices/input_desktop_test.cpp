#include "devices/input_desktop.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(InputDesktop, InputIsTakenOnlyOnThisSessionsOwnDesktopAtTheConsole) {
    struct Case {
        const char* name;
        InputDesktopFacts facts;
        InputRefusal expected;
    };
    const Case cases[] = {
        {"at the console, unlocked", {true, true, false, 2, 2}, InputRefusal::None},
        {"locked: the secure desktop cannot be opened", {false, false, false, 2, 2}, InputRefusal::Locked},
        {"the elevation prompt or another desktop in front", {true, false, false, 2, 2}, InputRefusal::Locked},
        {"another user switched to", {true, true, false, 2, 3}, InputRefusal::OtherSession},
        {"another user switched to, and this one locked", {false, false, false, 2, 3}, InputRefusal::OtherSession},
        {"no session at the console while switching", {true, true, false, 2, kNoConsoleSession},
         InputRefusal::OtherSession},
        {"a remote session is never the console's", {true, true, true, 5, 1}, InputRefusal::None},
        {"a locked remote session", {false, false, true, 5, 1}, InputRefusal::Locked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopInputRefusal(c.facts), c.expected) << c.name;
}

TEST(InputDesktop, ReasonsGoToThePeerAndBack) {
    for (const InputRefusal refusal : {InputRefusal::Elevated, InputRefusal::Locked, InputRefusal::OtherSession})
        EXPECT_EQ(InputRefusalOfReason(InputRefusalReason(refusal)), refusal);
    EXPECT_EQ(InputRefusalReason(InputRefusal::Locked), "locked");
    EXPECT_EQ(InputRefusalReason(InputRefusal::OtherSession), "other_session");
    EXPECT_EQ(InputRefusalReason(InputRefusal::Elevated), "elevated");
    EXPECT_EQ(InputRefusalOfReason(""), InputRefusal::Elevated);
    EXPECT_EQ(InputRefusalOfReason("from a later version"), InputRefusal::Elevated);
}

}  // namespace
}  // namespace quorv
