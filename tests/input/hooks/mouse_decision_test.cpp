#include "input/hooks/mouse_decision.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quorv {
namespace {

struct Posted {
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::uintptr_t lParam = 0;

    friend bool operator==(const Posted&, const Posted&) = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& posted) {
    return out << "{0x" << std::hex << posted.message << ", 0x" << posted.wParam << ", (" << std::dec
               << UnpackPointX(posted.lParam) << "," << UnpackPointY(posted.lParam) << ")}";
}

struct WheelRequest {
    ScreenPoint start;
    ScreenPoint end;
    std::string shape;

    friend bool operator==(const WheelRequest&, const WheelRequest&) = default;
};

// A desktop whose answers the test sets and whose effects it records.
class FakeMouseEnvironment final : public MouseHookEnvironment {
public:
    // Answers.
    bool paused = false;
    bool sharingTakes = false;
    bool captureActive = false;
    bool captureRequested = false;
    bool findMouseShown = false;
    bool elevated = false;
    bool altKeyDown = false;
    bool excluded = false;
    bool iBeam = false;
    std::uint64_t now = 100000;
    std::uint32_t doubleClickTime = 500;
    bool gestureEnabled = true;
    bool pointerConfined = false;
    int startDistance = 10;
    bool selectionToolbar = true;
    bool selectionPending = false;
    bool wheelBound = true;
    bool edgeTakes = false;
    ShortcutOutcome altFirst = ShortcutOutcome::Continue;
    ShortcutOutcome doubleClicks = ShortcutOutcome::Continue;
    ShortcutOutcome altSecond = ShortcutOutcome::Continue;

    // Effects and questions.
    std::vector<Posted> posts;
    std::vector<WheelRequest> wheelRequests;
    int replays = 0;
    int captureCloses = 0;
    int findMouseCloses = 0;
    int normalCursors = 0;
    int dragCancels = 0;
    int questions = 0;
    int edgeQuestions = 0;
    int altSecondCalls = 0;

    bool Paused() override { return Ask(paused); }
    bool SharingConsumes(const MouseEvent&) override { return Ask(sharingTakes); }
    bool CaptureActive() override { return Ask(captureActive); }
    bool CaptureRequested() override { return Ask(captureRequested); }
    bool FindMouseShown() override { return Ask(findMouseShown); }
    bool ElevatedContextAt(ScreenPoint) override { return Ask(elevated); }
    bool AltKeyDown() override { return Ask(altKeyDown); }
    bool ForegroundExcluded() override { return Ask(excluded); }
    bool CursorIsIBeam() override { return Ask(iBeam); }
    std::uint64_t NowMs() override { return now; }
    std::uint32_t DoubleClickTimeMs() override { return doubleClickTime; }
    bool PointerConfined() override { return pointerConfined; }
    bool GestureEnabled() override { return gestureEnabled; }
    int GestureStartDistance() override { return startDistance; }
    bool SelectionToolbarEnabled() override { return selectionToolbar; }
    bool SelectionPending() override { return selectionPending; }

    void CancelAllDrags(HookState& state) override {
        ++dragCancels;
        state.movePending = state.resizePending = state.moving = state.resizing = false;
    }
    ShortcutOutcome AltShortcutsFirst(HookState&, const MouseEvent&) override { return altFirst; }
    bool EdgeTriggerTakes(const MouseEvent&) override {
        ++edgeQuestions;
        return edgeTakes;
    }
    ShortcutOutcome DoubleClickShortcuts(HookState&, const MouseEvent&) override { return doubleClicks; }
    ShortcutOutcome AltShortcutsSecond(HookState&, const MouseEvent&) override {
        ++altSecondCalls;
        return altSecond;
    }

    void CloseCapture() override {
        ++captureCloses;
        captureActive = false;
        captureRequested = false;
    }
    void CloseFindMouse() override { ++findMouseCloses; }
    void ShowNormalCursor() override { ++normalCursors; }
    bool ClaimSelectionPending() override {
        const bool was = selectionPending;
        selectionPending = true;
        return !was;
    }
    void Post(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam) override {
        posts.push_back({message, wParam, lParam});
    }
    void ReplayRightClick() override { ++replays; }
    bool PostWheelGesture(ScreenPoint start, ScreenPoint end, const std::string& shape) override {
        wheelRequests.push_back({start, end, shape});
        return wheelBound;
    }

private:
    bool Ask(bool answer) {
        ++questions;
        return answer;
    }
};

MouseEvent Ev(unsigned message, int x, int y, int wheel = 0) {
    const auto data = static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(wheel))) << 16;
    return MakeMouseEvent(message, x, y, data, 0, false, false);
}

Posted Mouse(unsigned message, int x, int y) {
    return {kHookMsgMouse, message, PackPoint(x, y)};
}
Posted Phase(GesturePhase phase, int x, int y) {
    return {kHookMsgGesturePhase, static_cast<std::uintptr_t>(phase), PackPoint(x, y)};
}
Posted Selected(int x, int y) {
    return {kHookMsgTextSelected, PackPoint(x, y), 0};
}

constexpr MouseVerdict kPass = MouseVerdict::PassOn;
constexpr MouseVerdict kSwallow = MouseVerdict::Swallow;

struct Step {
    MouseEvent event;
    MouseVerdict verdict;
    std::uint64_t now = 100000;  // the environment's clock when the step runs
};

struct MouseCase {
    const char* name;
    std::function<void(FakeMouseEnvironment&, HookState&)> setup;
    std::vector<Step> steps;
    std::vector<Posted> posts;
    int replays = 0;
};

void PrintTo(const MouseCase& c, std::ostream* out) {
    *out << c.name;
}

const std::vector<MouseCase>& MouseCases() {
    static const std::vector<MouseCase> cases = {
        {"right drag posts begin, moves and end with the points",
         {},
         {{Ev(kMsgRButtonDown, 100, 100), kSwallow},
          {Ev(kMsgMouseMove, 104, 100), kPass},
          {Ev(kMsgMouseMove, 130, 90), kPass},
          {Ev(kMsgRButtonUp, 130, 90), kSwallow}},
         {Mouse(kMsgRButtonDown, 100, 100), Phase(GesturePhase::Begin, 100, 100), Phase(GesturePhase::Move, 104, 100),
          Mouse(kMsgMouseMove, 104, 100), Phase(GesturePhase::Move, 130, 90), Mouse(kMsgMouseMove, 130, 90),
          Phase(GesturePhase::End, 130, 90)}},
        {"right click inside the start distance is replayed; the hub hears only the press",
         {},
         {{Ev(kMsgRButtonDown, 50, 60), kSwallow},
          {Ev(kMsgMouseMove, 56, 67), kPass},  // 9.2 away; 10 would count
          {Ev(kMsgRButtonUp, 56, 67), kSwallow}},
         {Mouse(kMsgRButtonDown, 50, 60), Phase(GesturePhase::Begin, 50, 60), Phase(GesturePhase::Move, 56, 67),
          Mouse(kMsgMouseMove, 56, 67)},
         1},
        {"wheel gesture posts phase 3 and no phase 2; nothing is replayed",
         {},
         {{Ev(kMsgRButtonDown, 10, 10), kSwallow},
          {Ev(kMsgMouseWheel, 12, 10, 120), kSwallow},
          {Ev(kMsgRButtonUp, 12, 10), kSwallow}},
         {Mouse(kMsgRButtonDown, 10, 10), Phase(GesturePhase::Begin, 10, 10),
          Phase(GesturePhase::WheelGestureRan, 12, 10)}},
        {"unbound wheel shape reaches the application; the release is then a replayed click",
         [](FakeMouseEnvironment& env, HookState&) { env.wheelBound = false; },
         {{Ev(kMsgRButtonDown, 10, 10), kSwallow},
          {Ev(kMsgMouseWheel, 10, 10, -120), kPass},
          {Ev(kMsgRButtonUp, 10, 10), kSwallow}},
         {Mouse(kMsgRButtonDown, 10, 10), Phase(GesturePhase::Begin, 10, 10), Mouse(kMsgMouseWheel, 10, 10)},
         1},
        {"wheel without the gesture button is only reported",
         {},
         {{Ev(kMsgMouseWheel, 10, 10, 120), kPass}},
         {Mouse(kMsgMouseWheel, 10, 10)}},
        {"gestures off: the right button behaves normally and is reported",
         [](FakeMouseEnvironment& env, HookState&) { env.gestureEnabled = false; },
         {{Ev(kMsgRButtonDown, 1, 2), kPass}, {Ev(kMsgMouseMove, 40, 2), kPass}, {Ev(kMsgRButtonUp, 40, 2), kPass}},
         {Mouse(kMsgRButtonDown, 1, 2), Mouse(kMsgMouseMove, 40, 2), Mouse(kMsgRButtonUp, 40, 2)}},
        {"a confined pointer (a game's camera drag): the right button is the game's and is reported",
         [](FakeMouseEnvironment& env, HookState&) { env.pointerConfined = true; },
         {{Ev(kMsgRButtonDown, 1, 2), kPass}, {Ev(kMsgMouseMove, 40, 2), kPass}, {Ev(kMsgRButtonUp, 40, 2), kPass}},
         {Mouse(kMsgRButtonDown, 1, 2), Mouse(kMsgMouseMove, 40, 2), Mouse(kMsgRButtonUp, 40, 2)}},
        {"right click closing a capture swallows press and release",
         [](FakeMouseEnvironment& env, HookState&) { env.captureActive = env.captureRequested = true; },
         {{Ev(kMsgRButtonDown, 5, 5), kSwallow}, {Ev(kMsgRButtonUp, 5, 5), kSwallow}, {Ev(kMsgMouseMove, 6, 5), kPass}},
         {Mouse(kMsgMouseMove, 6, 5)}},
        {"double click on text posts one selection at the second release",
         [](FakeMouseEnvironment& env, HookState&) { env.iBeam = true; },
         {{Ev(kMsgLButtonDown, 200, 50), kPass, 100000},
          {Ev(kMsgLButtonUp, 200, 50), kPass, 100080},
          {Ev(kMsgLButtonDown, 201, 50), kPass, 100200},
          {Ev(kMsgLButtonUp, 201, 50), kPass, 100260}},
         {Mouse(kMsgLButtonDown, 200, 50), Mouse(kMsgLButtonUp, 200, 50), Mouse(kMsgLButtonDown, 201, 50),
          Mouse(kMsgLButtonUp, 201, 50), Selected(201, 50)}},
        {"two clicks on text further apart than the double-click time post nothing",
         [](FakeMouseEnvironment& env, HookState&) { env.iBeam = true; },
         {{Ev(kMsgLButtonDown, 200, 50), kPass, 100000},
          {Ev(kMsgLButtonUp, 200, 50), kPass, 100000},
          {Ev(kMsgLButtonDown, 200, 50), kPass, 100500},
          {Ev(kMsgLButtonUp, 200, 50), kPass, 100500}},
         {Mouse(kMsgLButtonDown, 200, 50), Mouse(kMsgLButtonUp, 200, 50), Mouse(kMsgLButtonDown, 200, 50),
          Mouse(kMsgLButtonUp, 200, 50)}},
        {"a text drag of more than 5 pixels posts a selection",
         [](FakeMouseEnvironment& env, HookState&) { env.iBeam = true; },
         {{Ev(kMsgLButtonDown, 0, 0), kPass}, {Ev(kMsgMouseMove, 4, 4), kPass}, {Ev(kMsgLButtonUp, 4, 4), kPass}},
         {Mouse(kMsgLButtonDown, 0, 0), Mouse(kMsgMouseMove, 4, 4), Mouse(kMsgLButtonUp, 4, 4), Selected(4, 4)}},
        {"a text drag of 5 pixels is a click",
         [](FakeMouseEnvironment& env, HookState&) { env.iBeam = true; },
         {{Ev(kMsgLButtonDown, 0, 0), kPass}, {Ev(kMsgMouseMove, 3, 4), kPass}, {Ev(kMsgLButtonUp, 3, 4), kPass}},
         {Mouse(kMsgLButtonDown, 0, 0), Mouse(kMsgMouseMove, 3, 4), Mouse(kMsgLButtonUp, 3, 4)}},
        {"no second selection while one is on its way",
         [](FakeMouseEnvironment& env, HookState&) { env.iBeam = env.selectionPending = true; },
         {{Ev(kMsgLButtonDown, 0, 0), kPass}, {Ev(kMsgMouseMove, 9, 0), kPass}, {Ev(kMsgLButtonUp, 9, 0), kPass}},
         {Mouse(kMsgLButtonDown, 0, 0), Mouse(kMsgMouseMove, 9, 0), Mouse(kMsgLButtonUp, 9, 0)}},
        {"selection toolbar off: a text drag posts no selection",
         [](FakeMouseEnvironment& env, HookState&) {
             env.iBeam = true;
             env.selectionToolbar = false;
         },
         {{Ev(kMsgLButtonDown, 0, 0), kPass}, {Ev(kMsgMouseMove, 9, 0), kPass}, {Ev(kMsgLButtonUp, 9, 0), kPass}},
         {Mouse(kMsgLButtonDown, 0, 0), Mouse(kMsgMouseMove, 9, 0), Mouse(kMsgLButtonUp, 9, 0)}},
        {"a left press on an arrow cursor tracks no selection",
         {},
         {{Ev(kMsgLButtonDown, 0, 0), kPass}, {Ev(kMsgMouseMove, 9, 0), kPass}, {Ev(kMsgLButtonUp, 9, 0), kPass}},
         {Mouse(kMsgLButtonDown, 0, 0), Mouse(kMsgMouseMove, 9, 0), Mouse(kMsgLButtonUp, 9, 0)}},
        {"paused: everything passes and nothing is posted",
         [](FakeMouseEnvironment& env, HookState&) { env.paused = true; },
         {{Ev(kMsgRButtonDown, 0, 0), kPass}, {Ev(kMsgMouseMove, 50, 0), kPass}, {Ev(kMsgRButtonUp, 50, 0), kPass}},
         {}},
        {"device sharing takes the event before anything else",
         [](FakeMouseEnvironment& env, HookState&) { env.sharingTakes = env.captureActive = true; },
         {{Ev(kMsgRButtonDown, 0, 0), kSwallow}, {Ev(kMsgMouseMove, 50, 0), kSwallow}},
         {}},
        {"elevated context: no gesture, no post",
         [](FakeMouseEnvironment& env, HookState&) { env.elevated = true; },
         {{Ev(kMsgRButtonDown, 0, 0), kPass}, {Ev(kMsgMouseMove, 50, 0), kPass}, {Ev(kMsgRButtonUp, 50, 0), kPass}},
         {}},
        {"excluded foreground: reported and passed on, no gesture",
         [](FakeMouseEnvironment& env, HookState&) { env.excluded = true; },
         {{Ev(kMsgRButtonDown, 0, 0), kPass}, {Ev(kMsgRButtonUp, 0, 0), kPass}},
         {Mouse(kMsgRButtonDown, 0, 0), Mouse(kMsgRButtonUp, 0, 0)}},
        {"excluded foreground swallows the release of a mute click",
         [](FakeMouseEnvironment& env, HookState& state) {
             env.excluded = true;
             state.muteClickHeld = true;
         },
         {{Ev(kMsgMButtonUp, 0, 0), kSwallow}, {Ev(kMsgMButtonUp, 0, 0), kPass}},
         {Mouse(kMsgMButtonUp, 0, 0)}},
        {"a press while find-mouse shows is reported and passed on",
         [](FakeMouseEnvironment& env, HookState&) { env.findMouseShown = true; },
         {{Ev(kMsgRButtonDown, 3, 3), kPass}, {Ev(kMsgRButtonUp, 3, 3), kPass}},
         {Mouse(kMsgRButtonDown, 3, 3), Mouse(kMsgRButtonUp, 3, 3)}},
        {"an edge binding swallows the wheel",
         [](FakeMouseEnvironment& env, HookState&) { env.edgeTakes = true; },
         {{Ev(kMsgMouseWheel, 0, 300, 120), kSwallow}},
         {}},
        {"a shortcut step that swallows ends the procedure",
         [](FakeMouseEnvironment& env, HookState&) { env.altFirst = ShortcutOutcome::Swallow; },
         {{Ev(kMsgLButtonUp, 3, 3), kSwallow}},
         {}},
        {"a fired double click passes the press on unreported",
         [](FakeMouseEnvironment& env, HookState&) { env.doubleClicks = ShortcutOutcome::PassOnWithoutPosting; },
         {{Ev(kMsgLButtonDown, 3, 3), kPass}},
         {}},
        {"Alt + right press that starts no resize begins a gesture",
         [](FakeMouseEnvironment& env, HookState& state) {
             state.altDown = true;
             env.altKeyDown = true;
             env.altSecond = ShortcutOutcome::BeginGesture;
         },
         {{Ev(kMsgRButtonDown, 7, 7), kSwallow},
          {Ev(kMsgMouseMove, 7, 17), kPass},
          {Ev(kMsgRButtonUp, 7, 17), kSwallow}},
         {Mouse(kMsgRButtonDown, 7, 7), Phase(GesturePhase::Begin, 7, 7), Phase(GesturePhase::Move, 7, 17),
          Mouse(kMsgMouseMove, 7, 17), Phase(GesturePhase::End, 7, 17)}},
        {"Alt + right press that the shortcuts send to tracking begins no gesture",
         [](FakeMouseEnvironment& env, HookState& state) {
             state.altDown = true;
             env.altKeyDown = true;
             env.altSecond = ShortcutOutcome::Track;
         },
         {{Ev(kMsgRButtonDown, 7, 7), kPass}},
         {Mouse(kMsgRButtonDown, 7, 7)}},
        {"a start distance below 1 counts as 1",
         [](FakeMouseEnvironment& env, HookState&) { env.startDistance = -5; },
         {{Ev(kMsgRButtonDown, 0, 0), kSwallow}, {Ev(kMsgMouseMove, 1, 0), kPass}, {Ev(kMsgRButtonUp, 1, 0), kSwallow}},
         {Mouse(kMsgRButtonDown, 0, 0), Phase(GesturePhase::Begin, 0, 0), Phase(GesturePhase::Move, 1, 0),
          Mouse(kMsgMouseMove, 1, 0), Phase(GesturePhase::End, 1, 0)}},
        {"points are packed as 16-bit halves (negative coordinates of a left monitor)",
         {},
         {{Ev(kMsgRButtonDown, -1900, -20), kSwallow},
          {Ev(kMsgMouseMove, -1800, -20), kPass},
          {Ev(kMsgRButtonUp, -1800, -20), kSwallow}},
         {Mouse(kMsgRButtonDown, -1900, -20), Phase(GesturePhase::Begin, -1900, -20),
          Phase(GesturePhase::Move, -1800, -20), Mouse(kMsgMouseMove, -1800, -20),
          Phase(GesturePhase::End, -1800, -20)}},
    };
    return cases;
}

class MouseDecisionSequence : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseDecisionSequence, PostsAndVerdicts) {
    const MouseCase& c = GetParam();
    FakeMouseEnvironment env;
    HookState state;
    if (c.setup) {
        c.setup(env, state);
    }
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        env.now = c.steps[i].now;
        EXPECT_EQ(DecideMouseEvent(c.steps[i].event, state, env), c.steps[i].verdict) << "step " << i;
    }
    EXPECT_EQ(env.posts, c.posts);
    EXPECT_EQ(env.replays, c.replays);
    EXPECT_FALSE(state.gestureActive) << "every sequence ends with the gesture button up";
}

std::string CaseName(const ::testing::TestParamInfo<MouseCase>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        const char ch = *p;
        name += ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) ? ch : '_';
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Recorded, MouseDecisionSequence, ::testing::ValuesIn(MouseCases()), CaseName);

TEST(MouseDecision, InjectedEventsAreNeverLookedAt) {
    FakeMouseEnvironment env;
    env.iBeam = true;
    HookState state;
    for (const bool ours : {true, false}) {
        for (unsigned message : {kMsgRButtonDown, kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonUp}) {
            MouseEvent event = MakeMouseEvent(message, 30, 30, 0, 0, !ours, ours);
            EXPECT_EQ(DecideMouseEvent(event, state, env), MouseVerdict::PassOn);
        }
    }
    EXPECT_EQ(env.questions, 0);
    EXPECT_TRUE(env.posts.empty());
    EXPECT_FALSE(state.gestureActive);
    EXPECT_FALSE(state.selectionTracking);
}

TEST(MouseDecision, ElevatedContextDropsEveryFeatureState) {
    FakeMouseEnvironment env;
    HookState state;
    ASSERT_EQ(DecideMouseEvent(Ev(kMsgRButtonDown, 0, 0), state, env), MouseVerdict::Swallow);
    state.moving = state.selectionTracking = state.altUsedByDrag = true;
    state.altDown = true;
    state.moveWindow = &state;
    env.elevated = true;
    env.posts.clear();

    EXPECT_EQ(DecideMouseEvent(Ev(kMsgMouseMove, 40, 0), state, env), MouseVerdict::PassOn);
    EXPECT_FALSE(state.gestureActive);
    EXPECT_FALSE(state.moving);
    EXPECT_FALSE(state.selectionTracking);
    EXPECT_FALSE(state.altUsedByDrag);
    EXPECT_EQ(state.moveWindow, nullptr);
    EXPECT_TRUE(state.altDown) << "the Alt key itself is the keyboard hook's";
    EXPECT_EQ(env.normalCursors, 1);
    EXPECT_TRUE(env.posts.empty());
    EXPECT_EQ(env.replays, 0);
}

TEST(MouseDecision, WheelGestureAsksForTheShapeFromTheGestureStart) {
    FakeMouseEnvironment env;
    HookState state;
    DecideMouseEvent(Ev(kMsgRButtonDown, 10, 20), state, env);
    DecideMouseEvent(Ev(kMsgMouseWheel, 15, 25, 120), state, env);
    DecideMouseEvent(Ev(kMsgMouseWheel, 15, 25, -240), state, env);
    DecideMouseEvent(Ev(kMsgRButtonUp, 15, 25), state, env);
    const std::vector<WheelRequest> expected = {{{10, 20}, {15, 25}, kWheelUpShape},
                                                {{10, 20}, {15, 25}, kWheelDownShape}};
    EXPECT_EQ(env.wheelRequests, expected);
    EXPECT_EQ(env.replays, 0);
}

TEST(MouseDecision, MissedAltReleaseIsNoticedUnlessAnAltFeatureHoldsIt) {
    FakeMouseEnvironment env;
    HookState state;
    state.altDown = state.altConsumed = true;
    DecideMouseEvent(Ev(kMsgMouseMove, 0, 0), state, env);
    EXPECT_FALSE(state.altDown);
    EXPECT_FALSE(state.altConsumed);
    EXPECT_EQ(env.altSecondCalls, 0);

    state.altDown = state.moving = true;
    DecideMouseEvent(Ev(kMsgMouseMove, 0, 0), state, env);
    EXPECT_TRUE(state.altDown);
    EXPECT_EQ(env.altSecondCalls, 1);
}

TEST(MouseDecision, ExcludedForegroundEndsDrags) {
    FakeMouseEnvironment env;
    env.excluded = true;
    HookState state;
    state.resizing = true;
    DecideMouseEvent(Ev(kMsgMouseMove, 0, 0), state, env);
    EXPECT_EQ(env.dragCancels, 1);
    EXPECT_FALSE(state.resizing);
}

TEST(MouseDecision, EdgeTriggersWaitWhileADragOrACaptureIsOn) {
    FakeMouseEnvironment env;
    env.doubleClicks = ShortcutOutcome::PassOnWithoutPosting;
    HookState state;
    state.movePending = true;
    EXPECT_EQ(DecideMouseEvent(Ev(kMsgLButtonDown, 0, 0), state, env), MouseVerdict::PassOn);
    EXPECT_EQ(env.edgeQuestions, 0);
    EXPECT_TRUE(env.posts.empty()) << "the double click still ran";

    state.movePending = false;
    env.captureRequested = true;
    EXPECT_EQ(DecideMouseEvent(Ev(kMsgLButtonDown, 0, 0), state, env), MouseVerdict::PassOn);
    EXPECT_EQ(env.edgeQuestions, 0);
    EXPECT_EQ(env.posts.size(), 1u) << "capture requested: no double-click shortcut either";
}

TEST(MouseEventTest, WheelDeltaIsTheSignedHighWord) {
    EXPECT_EQ(MakeMouseEvent(kMsgMouseWheel, 0, 0, 0xFF880000u, 0, false, false).wheelDelta, -120);
    EXPECT_EQ(MakeMouseEvent(kMsgMouseWheel, 0, 0, 0x00780000u, 0, false, false).wheelDelta, 120);
    EXPECT_EQ(MakeMouseEvent(kMsgXButtonDown, 0, 0, 0x00010000u, 0, false, false).wheelDelta, 0);
    EXPECT_EQ(MakeMouseEvent(0x20D, 0, 0, 0, 0, false, false).message, MouseMessage::Other);
    EXPECT_EQ(ReportedMouseMessage(MakeMouseEvent(0x20D, 0, 0, 0, 0, false, false)), 0x20Du);
}

}  // namespace
}  // namespace quorv
