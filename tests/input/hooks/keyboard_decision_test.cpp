#include "input/hooks/keyboard_decision.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quorv {
namespace {

constexpr std::uintptr_t kTag = 0x51C0B7E5u;

struct AltState {
    bool altDown = false;
    bool altUsedByDrag = false;
    bool altConsumed = false;
    bool swallowEscapeUp = false;
    bool moving = false;

    friend bool operator==(const AltState&, const AltState&) = default;
};

HookState MakeState(const AltState& alt) {
    HookState state;
    state.altDown = alt.altDown;
    state.altUsedByDrag = alt.altUsedByDrag;
    state.altConsumed = alt.altConsumed;
    state.swallowEscapeUp = alt.swallowEscapeUp;
    state.moving = alt.moving;
    if (alt.moving) {
        state.moveWindow = reinterpret_cast<void*>(0x1234);
        state.dragStart = {5, 6};
    }
    return state;
}

AltState ReadState(const HookState& state) {
    return {state.altDown, state.altUsedByDrag, state.altConsumed, state.swallowEscapeUp, state.moving};
}

KeyEvent Down(std::uint32_t vk, std::uint32_t scan = 0, std::uint32_t flags = 0) {
    return {kMsgKeyDown, vk, scan, flags, 0};
}
KeyEvent Up(std::uint32_t vk, std::uint32_t scan = 0, std::uint32_t flags = kKeyFlagUp) {
    return {kMsgKeyUp, vk, scan, flags, 0};
}

constexpr KeyContext kNormal{};
constexpr KeyContext kPaused{.paused = true};
constexpr KeyContext kForwarding{.forwardingToPeer = true};
constexpr KeyContext kCaptureStarting{.captureActive = true};
constexpr KeyContext kCapture{.captureActive = true, .captureShown = true};
constexpr KeyContext kCaptureSelecting{.captureActive = true, .captureShown = true, .captureSelecting = true};
constexpr KeyContext kCaptureCtrl{.captureActive = true, .captureShown = true, .ctrlHeld = true};
constexpr KeyContext kCaptureCtrlSelecting{
    .captureActive = true, .captureShown = true, .captureSelecting = true, .ctrlHeld = true};
constexpr KeyContext kCapturePaused{.paused = true, .captureActive = true, .captureShown = true};
constexpr KeyContext kCaptureForwarding{.captureActive = true, .captureShown = true, .forwardingToPeer = true};

struct Case {
    const char* name;
    KeyEvent event;
    KeyContext context = kNormal;
    AltState before{};
    ScreenshotKeyFlags keysBefore{};
    bool foregroundBlocked = false;
    // Expected.
    KeyDecision decision{};
    AltState after{};
    ScreenshotKeyFlags keysAfter{};
    bool asksForeground = false;
};

KeyDecision Report(std::uintptr_t lParam) {
    KeyDecision decision;
    decision.report = lParam;
    return decision;
}
KeyDecision Swallow() {
    KeyDecision decision;
    decision.swallow = true;
    return decision;
}
KeyDecision Shortcut(std::uint32_t vk, std::uint32_t modifiers) {
    KeyDecision decision = Swallow();
    decision.shortcut = ScreenshotShortcut{vk, modifiers};
    return decision;
}
KeyDecision CloseCapture() {
    KeyDecision decision = Swallow();
    decision.closeCapture = true;
    return decision;
}
KeyDecision Forward() {
    KeyDecision decision = Swallow();
    decision.forwardToPeer = true;
    return decision;
}
KeyDecision EndDrag() {
    KeyDecision decision;
    decision.endedAltDrag = true;
    return decision;
}

KeyEvent Tagged(KeyEvent event, std::uintptr_t extra) {
    event.extraInfo = extra;
    return event;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        // Injected input passes untouched, before the Alt state is looked at.
        {.name = "own injected Alt", .event = Tagged(Down(kVkMenu), kTag), .decision = {}},
        {.name = "own injected Escape during a capture", .event = Tagged(Down(kVkEscape), kTag), .context = kCapture},
        {.name = "other software's injected key", .event = Down(0x41, 0x1E, kKeyFlagInjected), .decision = {}},
        {.name = "lower-integrity injected key", .event = Down(0x41, 0x1E, kKeyFlagInjected | kKeyFlagLowerIlInjected)},
        {.name = "no hub window", .event = Down(kVkMenu), .context = {.hasTarget = false}},

        // Reported keys and their packing.
        {.name = "letter with Alt flag",
         .event = Down(0x41, 0x1E, kKeyFlagAltDown),
         .decision = Report(0x00201E41),
         .asksForeground = true},
        {.name = "extended arrow release",
         .event = Up(0x27, 0x4D, kKeyFlagUp | kKeyFlagExtended),
         .decision = Report(0x00814D27),
         .asksForeground = true},
        {.name = "system key down",
         .event = {kMsgSysKeyDown, 0x73, 0x3E, kKeyFlagAltDown, 0},
         .decision = Report(0x00203E73),
         .asksForeground = true},

        // Alt state.
        {.name = "Alt down",
         .event = Down(kVkLMenu, 0x38),
         .before = {.altConsumed = true},
         .decision = Report(0x000038A4),
         .after = {.altDown = true},
         .asksForeground = true},
        {.name = "right Alt up",
         .event = Up(kVkRMenu, 0x38, kKeyFlagUp | kKeyFlagExtended),
         .before = {.altDown = true, .altUsedByDrag = true, .altConsumed = true},
         .decision = Report(0x008138A5),
         .after = {},
         .asksForeground = true},
        {.name = "Alt down while paused", .event = Down(kVkMenu), .context = kPaused, .after = {.altDown = true}},
        {.name = "Alt down while forwarding",
         .event = Down(kVkMenu),
         .context = kForwarding,
         .decision = Forward(),
         .after = {.altDown = true}},

        // Escape and a capture.
        {.name = "Escape closes a capture",
         .event = Down(kVkEscape),
         .context = kCaptureStarting,
         .decision = CloseCapture(),
         .after = {.swallowEscapeUp = true}},
        {.name = "Escape while paused without a capture", .event = Down(kVkEscape), .context = kPaused, .decision = {}},
        {.name = "Escape closes a shown capture while paused",
         .event = Down(kVkEscape),
         .context = kCapturePaused,
         .decision = CloseCapture(),
         .after = {.swallowEscapeUp = true}},
        {.name = "its release is swallowed",
         .event = Up(kVkEscape),
         .before = {.swallowEscapeUp = true},
         .decision = Swallow(),
         .after = {}},
        {.name = "plain Escape release",
         .event = Up(kVkEscape, 1),
         .decision = Report(0x0080011B),
         .asksForeground = true},

        // Shortcut keys while the capture surface is shown.
        {.name = "Shift down",
         .event = Down(kVkLShift),
         .context = kCapture,
         .decision = Swallow(),
         .keysAfter = {.shiftHeld = true, .shiftAlone = true}},
        {.name = "Shift down while selecting",
         .event = Down(kVkShift),
         .context = kCaptureSelecting,
         .decision = Swallow(),
         .keysAfter = {.shiftHeld = true}},
        {.name = "Shift released alone",
         .event = Up(kVkRShift),
         .context = kCapture,
         .keysBefore = {.shiftHeld = true, .shiftAlone = true},
         .decision = Shortcut(kVkShift, 0),
         .keysAfter = {}},
        {.name = "Shift released after another key",
         .event = Up(kVkShift),
         .context = kCapture,
         .keysBefore = {.shiftHeld = true},
         .decision = Swallow(),
         .keysAfter = {}},
        {.name = "Tab with Shift",
         .event = Down(kVkTab),
         .context = kCapture,
         .keysBefore = {.shiftHeld = true, .shiftAlone = true},
         .decision = Shortcut(kVkTab, kShortcutShift),
         .keysAfter = {.shiftHeld = true, .tabHeld = true}},
        {.name = "Tab repeat",
         .event = Down(kVkTab),
         .context = kCapture,
         .keysBefore = {.tabHeld = true},
         .decision = Swallow(),
         .keysAfter = {.tabHeld = true}},
        {.name = "Tab up",
         .event = Up(kVkTab),
         .context = kCapture,
         .keysBefore = {.tabHeld = true},
         .decision = Swallow(),
         .keysAfter = {}},
        {.name = "arrow with Shift",
         .event = Down(kVkLeft),
         .context = kCapture,
         .keysBefore = {.shiftHeld = true, .shiftAlone = true},
         .decision = Shortcut(kVkLeft, kShortcutShift),
         .keysAfter = {.shiftHeld = true}},
        {.name = "arrow with Ctrl and Alt",
         .event = Down(kVkDown, 0x50, kKeyFlagAltDown | kKeyFlagExtended),
         .context = kCaptureCtrl,
         .decision = Shortcut(kVkDown, kShortcutCtrl | kShortcutAlt)},
        {.name = "arrow while selecting",
         .event = Down(0x26),
         .context = kCaptureSelecting,
         .decision = Shortcut(0x26, 0)},
        {.name = "Ctrl+C", .event = Down(kVkC), .context = kCaptureCtrl, .decision = Shortcut(kVkC, kShortcutCtrl)},
        {.name = "Ctrl+C while selecting goes on",
         .event = Down(kVkC, 0x2E),
         .context = kCaptureCtrlSelecting,
         .keysBefore = {.shiftAlone = true},
         .decision = Report(0x00002E43),
         .keysAfter = {},
         .asksForeground = true},
        {.name = "C without Ctrl goes on",
         .event = Down(kVkC, 0x2E),
         .context = kCapture,
         .decision = Report(0x00002E43),
         .asksForeground = true},
        {.name = "other key up goes on",
         .event = Up(kVkLeft, 0x4B),
         .context = kCapture,
         .keysBefore = {.shiftAlone = true},
         .decision = Report(0x00804B25),
         .keysAfter = {.shiftAlone = true},
         .asksForeground = true},
        {.name = "shortcut while paused",
         .event = Down(kVkLeft),
         .context = kCapturePaused,
         .decision = Shortcut(kVkLeft, 0)},
        {.name = "shortcut before forwarding",
         .event = Down(kVkLeft),
         .context = kCaptureForwarding,
         .decision = Shortcut(kVkLeft, 0)},
        {.name = "capture not shown: arrow goes on",
         .event = Down(kVkLeft, 0x4B),
         .context = kCaptureStarting,
         .decision = Report(0x00004B25),
         .asksForeground = true},

        // Paused, forwarding, blocked foreground.
        {.name = "paused letter", .event = Down(0x41, 0x1E), .context = kPaused, .decision = {}},
        {.name = "forwarded letter", .event = Down(0x41, 0x1E), .context = kForwarding, .decision = Forward()},
        {.name = "blocked foreground ends a drag",
         .event = Down(0x41, 0x1E),
         .before = {.altDown = true, .altUsedByDrag = true, .altConsumed = true, .moving = true},
         .foregroundBlocked = true,
         .decision = EndDrag(),
         .after = {},
         .asksForeground = true},
    };
    return cases;
}

TEST(KeyboardDecision, Table) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        HookState state = MakeState(c.before);
        ScreenshotKeyFlags keys = c.keysBefore;
        int asked = 0;
        const KeyDecision decision = DecideKeyboardEvent(c.event, c.context, state, keys, kTag, [&] {
            ++asked;
            return c.foregroundBlocked;
        });
        EXPECT_EQ(decision.swallow, c.decision.swallow);
        EXPECT_EQ(decision.report, c.decision.report);
        EXPECT_EQ(decision.shortcut, c.decision.shortcut);
        EXPECT_EQ(decision.closeCapture, c.decision.closeCapture);
        EXPECT_EQ(decision.forwardToPeer, c.decision.forwardToPeer);
        EXPECT_EQ(decision.endedAltDrag, c.decision.endedAltDrag);
        EXPECT_EQ(ReadState(state), c.after);
        EXPECT_EQ(keys, c.keysAfter);
        EXPECT_EQ(asked, c.asksForeground ? 1 : 0);
    }
}

TEST(KeyboardDecision, BlockedForegroundClearsEveryDragField) {
    HookState state;
    state.movePending = state.resizePending = state.resizing = state.muteClickHeld = true;
    state.resizeWindow = reinterpret_cast<void*>(0x99);
    state.dragStartRect = {1, 2, 3, 4};
    state.resizeFromLeft = state.resizeFromTop = true;
    state.gestureActive = true;  // not an Alt field: kept
    ScreenshotKeyFlags keys;
    DecideKeyboardEvent(Down(0x41), kNormal, state, keys, kTag, [] { return true; });
    EXPECT_FALSE(state.movePending || state.resizePending || state.resizing || state.muteClickHeld);
    EXPECT_EQ(state.resizeWindow, nullptr);
    EXPECT_EQ(state.dragStartRect.right, 0);
    EXPECT_FALSE(state.resizeFromLeft || state.resizeFromTop);
    EXPECT_TRUE(state.gestureActive);
}

// A run of key events against one state, as the hook sees them during a capture.
std::vector<std::optional<ScreenshotShortcut>> RunKeys(const std::vector<KeyEvent>& events, KeyContext context) {
    HookState state;
    ScreenshotKeyFlags keys;
    std::vector<std::optional<ScreenshotShortcut>> posted;
    for (const KeyEvent& event : events) {
        const KeyDecision decision = DecideKeyboardEvent(event, context, state, keys, kTag, [] { return false; });
        EXPECT_TRUE(decision.swallow);
        posted.push_back(decision.shortcut);
    }
    return posted;
}

TEST(KeyboardDecision, ShiftAloneAndShiftWithArrow) {
    using S = ScreenshotShortcut;
    const auto alone = RunKeys({Down(kVkShift), Down(kVkShift), Up(kVkShift)}, kCapture);
    EXPECT_EQ(alone, (std::vector<std::optional<S>>{std::nullopt, std::nullopt, S{kVkShift, 0}}));

    const auto withArrow = RunKeys({Down(kVkShift), Down(0x27), Up(kVkShift)}, kCapture);
    EXPECT_EQ(withArrow, (std::vector<std::optional<S>>{std::nullopt, S{0x27, kShortcutShift}, std::nullopt}));
}

TEST(KeyboardDecision, HeldTabPostsOnce) {
    using S = ScreenshotShortcut;
    const auto held = RunKeys({Down(kVkTab), Down(kVkTab), Down(kVkTab), Up(kVkTab), Down(kVkTab)}, kCapture);
    EXPECT_EQ(held,
              (std::vector<std::optional<S>>{S{kVkTab, 0}, std::nullopt, std::nullopt, std::nullopt, S{kVkTab, 0}}));
}

TEST(KeyboardDecision, EscapePressAndReleaseBothSwallowed) {
    HookState state;
    ScreenshotKeyFlags keys;
    auto never = [] { return false; };
    EXPECT_TRUE(DecideKeyboardEvent(Down(kVkEscape), kCapture, state, keys, kTag, never).closeCapture);
    // The capture has closed by the time Escape is released.
    const KeyDecision release = DecideKeyboardEvent(Up(kVkEscape), kNormal, state, keys, kTag, never);
    EXPECT_TRUE(release.swallow);
    EXPECT_FALSE(release.report.has_value());
    // The next release is the application's again.
    EXPECT_TRUE(DecideKeyboardEvent(Up(kVkEscape), kNormal, state, keys, kTag, never).report.has_value());
}

}  // namespace
}  // namespace quorv
