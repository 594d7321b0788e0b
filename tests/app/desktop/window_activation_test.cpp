#include "app/desktop/window_activation.h"

#include <gtest/gtest.h>

namespace quorv::Utils {
namespace {

int g_target = 0;
int g_other = 0;
void* const kTarget = &g_target;
void* const kOther = &g_other;

// A desktop whose foreground lock refuses requests as configured; the neutral key counts as input
// the program received, which lifts the lock for the next request only when the lock allows it.
class FakeDesktop final : public WindowActivationSystem {
public:
    void* foreground = kOther;
    bool plainAllowed = false;
    bool allowedAfterInput = false;
    bool receivedInput = false;
    int requests = 0;
    int neutralKeys = 0;

    void* ForegroundRoot() override { return foreground; }
    void SetForeground(void* window) override {
        ++requests;
        if (plainAllowed || (receivedInput && allowedAfterInput))
            foreground = window;
    }
    void SendNeutralKey() override {
        ++neutralKeys;
        receivedInput = true;
    }
};

struct ActivationCase {
    const char* name;
    void* foreground;
    bool plainAllowed;
    bool allowedAfterInput;
    bool activated;
    int requests;
    int neutralKeys;
};

TEST(WindowActivation, SendsKeysOnlyWhenTheTargetIsInFront) {
    const ActivationCase cases[] = {
        {"already in front", kTarget, false, false, true, 0, 0},
        {"plain request granted", kOther, true, true, true, 1, 0},
        {"granted after the neutral key", kOther, false, true, true, 2, 1},
        {"foreground lock holds", kOther, false, false, false, 2, 1},
        {"no foreground window, lock holds", nullptr, false, false, false, 2, 1},
    };
    for (const ActivationCase& c : cases) {
        FakeDesktop desktop;
        desktop.foreground = c.foreground;
        desktop.plainAllowed = c.plainAllowed;
        desktop.allowedAfterInput = c.allowedAfterInput;
        EXPECT_EQ(ActivateTargetWindow(kTarget, desktop), c.activated) << c.name;
        EXPECT_EQ(desktop.requests, c.requests) << c.name;
        EXPECT_EQ(desktop.neutralKeys, c.neutralKeys) << c.name;
        EXPECT_EQ(desktop.foreground == kTarget, c.activated) << c.name;
    }
}

TEST(WindowActivation, NoTargetIsNeverActivated) {
    FakeDesktop desktop;
    desktop.foreground = nullptr;
    desktop.plainAllowed = true;
    EXPECT_FALSE(ActivateTargetWindow(nullptr, desktop));
    EXPECT_EQ(desktop.requests, 0);
    EXPECT_EQ(desktop.neutralKeys, 0);
}

}  // namespace
}  // namespace quorv::Utils
