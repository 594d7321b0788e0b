#include "overlays/hub/input_routing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "input/events/mouse_event.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/keyboard_decision.h"
#include "overlays/hub/recording_stats_sink.h"

namespace quorv {
namespace {

constexpr std::uint32_t kCtrl = kVkLControl;
constexpr std::uint32_t kA = 0x41;

// Feeds timed key and mouse events through one router and adds up the calls that came out.
struct Driver {
    HubInputRouter router;
    RoutingScene scene;
    RoutingSwitches switches;
    RecordingStatsSink sink;
    int spotlights = 0;
    int selections = 0;
    int echoes = 0;
    std::vector<std::uint64_t> requests;  // ticks of the snapshot requests
    bool statsPageShown = true;

    RoutingCalls Key(unsigned message, std::uint32_t vk, std::uint64_t at) {
        scene.nowMs = at;
        RoutingCalls calls = router.OnKey(message, PackKeyEvent(vk, 0, 0), scene, switches, sink);
        Count(calls);
        return calls;
    }
    RoutingCalls Down(std::uint32_t vk, std::uint64_t at) { return Key(kMsgKeyDown, vk, at); }
    RoutingCalls Up(std::uint32_t vk, std::uint64_t at) { return Key(kMsgKeyUp, vk, at); }
    void Tap(std::uint32_t vk, std::uint64_t at) {
        Down(vk, at);
        Up(vk, at + 40);
    }
    RoutingCalls Mouse(unsigned message, std::uint64_t at, int x = 10, int y = 20) {
        scene.nowMs = at;
        RoutingCalls calls = router.OnMouse(message, x, y, scene, switches, sink);
        Count(calls);
        return calls;
    }
    void Count(const RoutingCalls& calls) {
        spotlights += calls.showFindMouse ? 1 : 0;
        selections += calls.requestSelection ? 1 : 0;
        echoes += calls.keyEcho ? 1 : 0;
        if (calls.statsBroadcast != StatsBroadcast::None &&
            router.AdmitSnapshotRequest(statsPageShown, scene.nowMs, calls.statsBroadcast == StatsBroadcast::Forced)) {
            requests.push_back(scene.nowMs);
        }
    }
};

struct SequenceCase {
    const char* name;
    std::function<void(Driver&)> setup;
    std::function<void(Driver&)> events;
    int expected;
};

TEST(HubInputRouter, DoubleCtrlShowsTheSpotlight) {
    const auto none = [](Driver&) {};
    const auto ctrlTwice250 = [](Driver& d) {
        d.Tap(kCtrl, 1000);  // released at 1040
        d.Tap(kCtrl, 1250);  // released at 1290
    };
    const SequenceCase cases[] = {
        {"two taps 250 ms apart", none, ctrlTwice250, 1},
        {"left then right Ctrl", none,
         [](Driver& d) {
             d.Tap(kVkLControl, 1000);
             d.Tap(kVkRControl, 1200);
         },
         1},
        {"A typed between the taps", none,
         [](Driver& d) {
             d.Tap(kCtrl, 1000);
             d.Tap(kA, 1080);
             d.Tap(kCtrl, 1160);
         },
         0},
        {"A typed with Ctrl held", none,
         [](Driver& d) {
             d.Down(kCtrl, 1000);
             d.Tap(kA, 1020);
             d.Up(kCtrl, 1100);
             d.Tap(kCtrl, 1200);
         },
         0},
        {"400 ms apart", none,
         [](Driver& d) {
             d.Tap(kCtrl, 1000);
             d.Tap(kCtrl, 1400);
         },
         0},
        {"a third tap within 300 ms of the second", none,
         [](Driver& d) {
             d.Tap(kCtrl, 1000);
             d.Tap(kCtrl, 1400);
             d.Tap(kCtrl, 1650);
         },
         1},
        {"four quick taps make one double press and a new start", none,
         [](Driver& d) {
             for (int i = 0; i < 4; ++i)
                 d.Tap(kCtrl, 1000 + 100 * i);
         },
         2},
        {"excluded", [](Driver& d) { d.scene.excluded = true; }, ctrlTwice250, 0},
        {"during a screenshot", [](Driver& d) { d.scene.screenshotBusy = true; }, ctrlTwice250, 0},
        {"paused (the pause is not consulted)", [](Driver& d) { d.scene.paused = true; }, ctrlTwice250, 1},
        {"find-mouse off", [](Driver& d) { d.switches.findMouse = false; }, ctrlTwice250, 0},
        {"double Ctrl off", [](Driver& d) { d.switches.findMouseCtrl = false; }, ctrlTwice250, 0},
    };
    for (const SequenceCase& c : cases) {
        Driver d;
        c.setup(d);
        c.events(d);
        EXPECT_EQ(d.spotlights, c.expected) << c.name;
    }
}

TEST(HubInputRouter, DoubleCtrlCRequestsTheSelectionOnTheSecondRelease) {
    const auto enabled = [](Driver& d) { d.switches.doubleCtrlC = true; };
    const auto chord = [](std::uint64_t gap) {
        return [gap](Driver& d) {
            d.Down(kCtrl, 1000);
            d.Tap(kVkC, 1100);
            d.Tap(kVkC, 1100 + gap);
            d.Up(kCtrl, 1200 + gap);
        };
    };
    const SequenceCase cases[] = {
        {"two C presses 300 ms apart", enabled, chord(300), 1},
        {"500 ms apart still counts", enabled, chord(500), 1},
        {"600 ms apart", enabled, chord(600), 0},
        {"switched off", [](Driver&) {}, chord(300), 0},
        {"a selection is pending",
         [](Driver& d) {
             d.switches.doubleCtrlC = true;
             d.scene.selectionPending = true;
         },
         chord(300), 0},
        {"paused",
         [](Driver& d) {
             d.switches.doubleCtrlC = true;
             d.scene.paused = true;
         },
         chord(300), 0},
        {"during a screenshot",
         [](Driver& d) {
             d.switches.doubleCtrlC = true;
             d.scene.screenshotBusy = true;
         },
         chord(300), 0},
        {"with Alt held", enabled,
         [chord](Driver& d) {
             d.Down(kVkLMenu, 990);
             chord(300)(d);
         },
         0},
        {"with a Windows key held", enabled,
         [chord](Driver& d) {
             d.Down(kVkRWin, 990);
             chord(300)(d);
         },
         0},
        {"without Ctrl", enabled,
         [](Driver& d) {
             d.Tap(kVkC, 1000);
             d.Tap(kVkC, 1200);
         },
         0},
        {"another key between the presses", enabled,
         [](Driver& d) {
             d.Down(kCtrl, 1000);
             d.Tap(kVkC, 1100);
             d.Tap(kA, 1200);
             d.Tap(kVkC, 1300);
         },
         0},
        {"a held C repeats but counts once", enabled,
         [](Driver& d) {
             d.Down(kCtrl, 1000);
             d.Down(kVkC, 1100);
             d.Down(kVkC, 1400);
             d.Up(kVkC, 1450);
         },
         0},
        {"three quick presses give one request", enabled,
         [](Driver& d) {
             d.Down(kCtrl, 1000);
             d.Tap(kVkC, 1100);
             d.Tap(kVkC, 1300);
             d.Tap(kVkC, 1500);
         },
         1},
    };
    for (const SequenceCase& c : cases) {
        Driver d;
        c.setup(d);
        c.events(d);
        EXPECT_EQ(d.selections, c.expected) << c.name;
    }
}

TEST(HubInputRouter, TheRequestComesWithTheReleaseOfTheSecondC) {
    Driver d;
    d.switches.doubleCtrlC = true;
    d.Down(kCtrl, 1000);
    d.Tap(kVkC, 1100);
    EXPECT_FALSE(d.Down(kVkC, 1300).requestSelection);
    EXPECT_TRUE(d.router.CopyChordArmed());
    EXPECT_TRUE(d.Up(kVkC, 1350).requestSelection);
    EXPECT_FALSE(d.router.CopyChordArmed());
}

TEST(HubInputRouter, AHeldKeyCountsOnceAndItsRepeatsReachKeyEchoUnlessSilenced) {
    struct Case {
        const char* name;
        std::uint32_t vk;
        bool modifierHeld;
        int echoes;  // of three key-downs and the release
    };
    const Case cases[] = {
        {"a letter", kA, false, 4},
        {"F1", kVkF1, false, 2},
        {"F24", kVkF24, false, 2},
        {"Esc", kVkEscape, false, 2},
        {"a letter with a modifier held", kA, true, 2},
        {"the key after F24", kVkF24 + 1, false, 4},
    };
    for (const Case& c : cases) {
        Driver d;
        d.switches.statsEnabled = true;
        d.switches.keyEcho = true;
        d.scene.modifierHeld = c.modifierHeld;
        d.Down(c.vk, 1000);
        d.Down(c.vk, 1500);
        d.Down(c.vk, 1530);
        d.Up(c.vk, 1600);
        EXPECT_EQ(d.echoes, c.echoes) << c.name;
        EXPECT_EQ(d.sink.calls.size(), 1u) << c.name << ": only the first key-down counts";
    }
}

TEST(HubInputRouter, KeyEchoFollowsItsSwitchesAndTheBlockingConditions) {
    struct Case {
        const char* name;
        std::function<void(Driver&)> setup;
        int keyEchoes;    // of a key press and release
        int clickEchoes;  // of a click
        int moveEchoes;   // of a move
    };
    const Case cases[] = {
        {"keyboard and clicks", [](Driver&) {}, 2, 1, 0},
        {"moves too", [](Driver& d) { d.switches.keyEchoMoves = true; }, 2, 1, 1},
        {"key echo off", [](Driver& d) { d.switches.keyEcho = false; }, 0, 0, 0},
        {"keyboard off", [](Driver& d) { d.switches.keyEchoKeyboard = false; }, 0, 1, 0},
        {"clicks off", [](Driver& d) { d.switches.keyEchoClicks = false; }, 2, 0, 0},
        {"paused", [](Driver& d) { d.scene.paused = true; }, 0, 0, 0},
        {"excluded", [](Driver& d) { d.scene.excluded = true; }, 0, 0, 0},
        {"during a screenshot", [](Driver& d) { d.scene.screenshotBusy = true; }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Driver d;
        d.switches.keyEcho = true;
        c.setup(d);
        d.Tap(kA, 1000);
        EXPECT_EQ(d.echoes, c.keyEchoes) << c.name;
        d.echoes = 0;
        d.Mouse(kMsgLButtonDown, 1100);
        d.Mouse(kMsgLButtonUp, 1150);
        EXPECT_EQ(d.echoes, c.clickEchoes) << c.name;
        d.echoes = 0;
        d.Mouse(kMsgMouseMove, 1200);
        EXPECT_EQ(d.echoes, c.moveEchoes) << c.name;
    }
}

TEST(HubInputRouter, TheSelectionToolbarClosesOnInputOutsideIt) {
    struct Case {
        const char* name;
        bool key;  // a key-down, else a mouse message
        unsigned message;
        bool inside;
        bool closes;
    };
    const Case cases[] = {
        {"click inside", false, kMsgLButtonDown, true, false},
        {"release inside", false, kMsgLButtonUp, true, false},
        {"click outside", false, kMsgLButtonDown, false, true},
        {"right click outside", false, kMsgRButtonDown, false, true},
        {"wheel outside", false, kMsgMouseWheel, false, true},
        {"horizontal wheel outside", false, kMsgMouseHWheel, false, true},
        {"X button outside", false, kMsgXButtonDown, false, true},
        {"move outside", false, kMsgMouseMove, false, false},
        {"any key-down", true, kMsgKeyDown, true, true},
        {"a system key-down", true, kMsgSysKeyDown, true, true},
        {"a key-up", true, kMsgKeyUp, true, false},
    };
    for (const Case& c : cases) {
        Driver d;
        d.scene.toolbarShown = true;
        d.scene.pointInToolbar = c.inside;
        const RoutingCalls calls = c.key ? d.Key(c.message, kA, 1000) : d.Mouse(c.message, 1000);
        EXPECT_EQ(calls.closeToolbar, c.closes) << c.name;
        d.scene.toolbarShown = false;
        const RoutingCalls hidden = c.key ? d.Key(c.message, kA, 1100) : d.Mouse(c.message, 1100);
        EXPECT_FALSE(hidden.closeToolbar) << c.name << ": nothing to close";
    }
}

TEST(HubInputRouter, ALongScreenshotCaptureFinishesOnSpaceOrAClickElsewhere) {
    Driver d;
    d.scene.longCaptureCapturing = true;
    d.scene.pointOnLongCapture = true;
    EXPECT_FALSE(d.Mouse(kMsgLButtonDown, 1000).finishLongCapture) << "a click on its own window";
    d.scene.pointOnLongCapture = false;
    EXPECT_TRUE(d.Mouse(kMsgLButtonDown, 1100).finishLongCapture);
    EXPECT_TRUE(d.Mouse(kMsgMButtonDown, 1150).finishLongCapture);
    EXPECT_FALSE(d.Mouse(kMsgMouseMove, 1180).finishLongCapture);
    EXPECT_TRUE(d.Down(kVkSpace, 1200).finishLongCapture);
    EXPECT_FALSE(d.Down(kVkSpace, 1250).finishLongCapture) << "a repeat of Space";
    d.Up(kVkSpace, 1300);
    EXPECT_FALSE(d.Down(kA, 1400).finishLongCapture);
    d.scene.longCaptureCapturing = false;
    EXPECT_FALSE(d.Down(kVkSpace, 1500).finishLongCapture) << "not capturing";
    d.scene.paused = true;
    d.scene.longCaptureCapturing = true;
    d.Up(kVkSpace, 1550);
    EXPECT_TRUE(d.Down(kVkSpace, 1600).finishLongCapture) << "the pause does not hold a capture";
}

TEST(HubInputRouter, TheSpotlightFollowsClosesOrWatchesForShakes) {
    Driver d;
    d.switches.findMouseShake = true;
    d.scene.findMouseShown = true;
    RoutingCalls move = d.Mouse(kMsgMouseMove, 1000);
    EXPECT_TRUE(move.followCursor);
    EXPECT_FALSE(move.trackShake);
    d.scene.findMouseClosing = true;
    move = d.Mouse(kMsgMouseMove, 1010);
    EXPECT_FALSE(move.followCursor);
    EXPECT_TRUE(move.trackShake) << "a closing spotlight lets shakes through";
    d.scene.findMouseClosing = false;
    EXPECT_TRUE(d.Mouse(kMsgRButtonDown, 1020).closeFindMouse);
    EXPECT_FALSE(d.Mouse(kMsgRButtonUp, 1030).closeFindMouse);
    EXPECT_TRUE(d.Down(kA, 1040).closeFindMouse);
    EXPECT_TRUE(d.Down(kA, 1070).closeFindMouse) << "repeats close it too";

    d.scene.findMouseShown = false;
    EXPECT_TRUE(d.Mouse(kMsgMouseMove, 1100).trackShake);
    const std::function<void(Driver&)> blocks[] = {
        [](Driver& b) { b.scene.paused = true; },
        [](Driver& b) { b.scene.excluded = true; },
        [](Driver& b) { b.scene.screenshotBusy = true; },
        [](Driver& b) { b.switches.findMouse = false; },
        [](Driver& b) { b.switches.findMouseShake = false; },
    };
    for (const auto& block : blocks) {
        Driver b;
        block(b);
        EXPECT_FALSE(b.Mouse(kMsgMouseMove, 1000).trackShake);
    }
}

TEST(HubInputRouter, StatisticsRequestsAreThrottledAndForcedByClicks) {
    Driver d;
    d.switches.statsEnabled = true;
    for (std::uint64_t t = 1000; t <= 2000; t += 100) {
        d.Mouse(kMsgMouseMove, t);
    }
    EXPECT_EQ(d.requests, (std::vector<std::uint64_t>{1000, 1500, 2000}));
    d.Mouse(kMsgLButtonDown, 2050);
    d.Mouse(kMsgMouseWheel, 2060);
    d.Mouse(kMsgMouseMove, 2100);
    d.Down(kA, 2200);
    EXPECT_EQ(d.requests, (std::vector<std::uint64_t>{1000, 1500, 2000, 2050, 2060}));
    d.Mouse(kMsgMouseMove, 2560);
    EXPECT_EQ(d.requests.back(), 2560u) << "500 ms after the forced request";
    EXPECT_EQ(d.sink.calls.front(), "move 10,20");
    EXPECT_EQ(std::count(d.sink.calls.begin(), d.sink.calls.end(), "left"), 1);
    EXPECT_EQ(std::count(d.sink.calls.begin(), d.sink.calls.end(), "wheel"), 1);

    Driver hidden;
    hidden.switches.statsEnabled = true;
    hidden.statsPageShown = false;
    hidden.Mouse(kMsgMouseMove, 1000);
    hidden.Mouse(kMsgLButtonDown, 1100);
    hidden.Down(kA, 1200);
    EXPECT_TRUE(hidden.requests.empty());
    EXPECT_EQ(hidden.sink.calls.size(), 3u) << "counting goes on without the page";

    Driver off;
    off.switches.statsEnabled = false;
    off.Mouse(kMsgLButtonDown, 1000);
    off.Mouse(kMsgMouseMove, 1100);
    EXPECT_TRUE(off.requests.empty());
    EXPECT_TRUE(off.sink.calls.empty());
}

TEST(RoutingSwitches, ReadFromTheConfigurationWithTheSchemaDefaults) {
    const RoutingSwitches defaults = RoutingSwitches::FromConfig(nlohmann::json::object());
    EXPECT_TRUE(defaults.statsEnabled);
    EXPECT_FALSE(defaults.keyEcho);
    EXPECT_TRUE(defaults.keyEchoKeyboard);
    EXPECT_TRUE(defaults.keyEchoClicks);
    EXPECT_FALSE(defaults.keyEchoMoves);
    EXPECT_TRUE(defaults.findMouse);
    EXPECT_TRUE(defaults.findMouseCtrl);
    EXPECT_FALSE(defaults.findMouseShake);
    EXPECT_FALSE(defaults.doubleCtrlC);

    const nlohmann::json config = {
        {"input_stats", {{"enabled", true}}},
        {"key_echo", {{"enabled", true}, {"show_keyboard", false}, {"show_mouse_move", 1}}},
        {"find_mouse", {{"shake_enabled", false}, {"ctrl_enabled", "no"}}},
        {"selection_toolbar", {{"double_ctrl_c_enabled", true}, {"auto_copy_to_tempstr", true}}},
    };
    const RoutingSwitches read = RoutingSwitches::FromConfig(config);
    EXPECT_TRUE(read.statsEnabled);
    EXPECT_TRUE(read.keyEcho);
    EXPECT_FALSE(read.keyEchoKeyboard);
    EXPECT_FALSE(read.keyEchoMoves) << "a number is no switch";
    EXPECT_FALSE(read.findMouseShake);
    EXPECT_TRUE(read.findMouseCtrl) << "a text is no switch";
    EXPECT_TRUE(read.doubleCtrlC);
    EXPECT_FALSE(RoutingSwitches::FromConfig({{"input_stats", {{"enabled", false}}}}).statsEnabled);
    EXPECT_TRUE(RoutingSwitches::FromConfig(nlohmann::json::array()).statsEnabled) << "not an object: the defaults";
    EXPECT_TRUE(RoutingSwitches::FromConfig({{"find_mouse", 3}}).findMouse) << "a section that is no object";
}

TEST(HubInputRouter, OtherMessagesGiveNoCalls) {
    Driver d;
    d.scene.toolbarShown = true;
    d.scene.findMouseShown = true;
    d.switches.keyEcho = true;
    EXPECT_EQ(d.Key(0x0102 /* a character message */, kA, 1000), RoutingCalls{});
    EXPECT_FALSE(d.router.IsKeyDown(kA));
}

}  // namespace
}  // namespace quorv
