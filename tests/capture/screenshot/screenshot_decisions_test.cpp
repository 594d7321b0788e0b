#include "capture/screenshot/screenshot_decisions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorv {
namespace {

constexpr ShortcutKeyScene kShown{true, true, false};
constexpr ShortcutKeyScene kShownWithSelection{true, true, true};

struct KeyCase {
    const char* label;
    unsigned key;
    bool repeat;
    bool ctrl;
    bool shift;
    ShortcutKeyScene scene;
    ShortcutAction expected;
};

TEST(ScreenshotKeysTest, KeyTable) {
    const std::vector<KeyCase> cases = {
        {"tab cycles", kVkTab, false, false, false, kShown, ShortcutAction::CycleHover},
        {"tab repeat swallowed", kVkTab, true, false, false, kShown, ShortcutAction::Swallow},
        {"tab with a selection still cycles (the surface ignores it)", kVkTab, false, false, false, kShownWithSelection,
         ShortcutAction::CycleHover},
        {"arrow moves the pointer", kVkLeft, false, false, false, kShown, ShortcutAction::MovePicker},
        {"arrow goes to the selection", kVkDown, false, false, false, kShownWithSelection,
         ShortcutAction::DeliverArrow},
        {"shift tap toggles the format", kVkShift, false, false, false, kShown, ShortcutAction::ToggleColorFormat},
        {"left shift tap", kVkLeftShift, false, false, false, kShown, ShortcutAction::ToggleColorFormat},
        {"right shift repeat", kVkRightShift, true, false, false, kShown, ShortcutAction::Swallow},
        {"shift with a selection not taken", kVkShift, false, false, false, kShownWithSelection,
         ShortcutAction::NotConsumed},
        {"ctrl+c copies the colour", kVkC, false, true, false, kShown, ShortcutAction::CopyColor},
        {"ctrl+c with a selection not taken", kVkC, false, true, false, kShownWithSelection,
         ShortcutAction::NotConsumed},
        {"c alone not taken", kVkC, false, false, false, kShown, ShortcutAction::NotConsumed},
        {"escape is the frame's own", kVkEscape, false, false, false, kShown, ShortcutAction::NotConsumed},
        {"no overlay shown", kVkTab, false, false, false, {true, false, false}, ShortcutAction::NotConsumed},
        {"no capture", kVkLeft, false, false, false, {false, true, false}, ShortcutAction::NotConsumed},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(DecideShortcutKey(c.key, c.repeat, c.ctrl, c.shift, c.scene).action, c.expected) << c.label;
    }
}

TEST(ScreenshotKeysTest, ArrowDetails) {
    const ShortcutDecision back = DecideShortcutKey(kVkTab, false, false, true, kShown);
    EXPECT_TRUE(back.backwards);
    EXPECT_TRUE(DecideShortcutKey(kVkUp, false, false, true, kShown).fast);
    EXPECT_FALSE(DecideShortcutKey(kVkUp, false, false, false, kShown).fast);

    const struct {
        unsigned key;
        int toolkitKey;
    } arrows[] = {{kVkLeft, 60}, {kVkRight, 61}, {kVkUp, 62}, {kVkDown, 63}};
    for (const auto& arrow : arrows) {
        const ShortcutDecision d = DecideShortcutKey(arrow.key, false, true, true, kShownWithSelection);
        EXPECT_EQ(d.toolkitKey, arrow.toolkitKey);
        EXPECT_EQ(d.modifiers, 3);
    }
    EXPECT_EQ(DecideShortcutKey(kVkRight, false, false, true, kShownWithSelection).modifiers, 1);
}

TEST(ScreenshotKeysTest, PickerNudgeStepsAndClamps) {
    // A desktop whose left monitor lies left of and above the primary one.
    const VirtualScreen screen{-1920, -200, 3840, 1280};
    EXPECT_EQ(NudgePickerPoint(kVkRight, false, {10, 10}, screen), (ScreenPoint{11, 10}));
    EXPECT_EQ(NudgePickerPoint(kVkLeft, true, {10, 10}, screen), (ScreenPoint{5, 10}));
    EXPECT_EQ(NudgePickerPoint(kVkUp, true, {10, 10}, screen), (ScreenPoint{10, 5}));
    EXPECT_EQ(NudgePickerPoint(kVkDown, false, {10, 10}, screen), (ScreenPoint{10, 11}));
    EXPECT_EQ(NudgePickerPoint(kVkLeft, true, {-1918, -198}, screen), (ScreenPoint{-1920, -198}));
    EXPECT_EQ(NudgePickerPoint(kVkUp, true, {-1918, -198}, screen), (ScreenPoint{-1918, -200}));
    EXPECT_EQ(NudgePickerPoint(kVkRight, true, {1917, 0}, screen), (ScreenPoint{1919, 0}));
    EXPECT_EQ(NudgePickerPoint(kVkDown, false, {0, 1079}, screen), (ScreenPoint{0, 1079}));
    EXPECT_FALSE(NudgePickerPoint(kVkTab, false, {0, 0}, screen).has_value());
}

TEST(ScreenshotKeysTest, DesktopPixelUnderPointerWithNegativeOrigin) {
    // Pixel (1, 1): B=0x30 G=0x20 R=0x10; pixel (0, 1) translucent, its colours given straight.
    std::vector<std::uint32_t> desktop{0xFF000000u, 0xFF000000u, 0x80200800u, 0xFF102030u};
    const ScreenPoint origin{-100, -50};
    EXPECT_EQ(DesktopPixelAt(2, 2, desktop, {-99, -49}, origin), 0xFF102030u);
    EXPECT_EQ(DesktopPixelAt(2, 2, desktop, {-100, -50}, origin), 0xFF000000u);
    EXPECT_EQ(DesktopPixelAt(2, 2, desktop, {-100, -49}, origin), 0xFF401000u);
    EXPECT_FALSE(DesktopPixelAt(2, 2, desktop, {-98, -49}, origin).has_value());
    EXPECT_FALSE(DesktopPixelAt(2, 2, desktop, {-101, -49}, origin).has_value());
    desktop.resize(3);  // the last row is cut short
    EXPECT_FALSE(DesktopPixelAt(2, 2, desktop, {-99, -49}, origin).has_value());
    EXPECT_FALSE(DesktopPixelAt(0, 0, {}, {0, 0}, {0, 0}).has_value());
}

TEST(ScreenshotCloseTest, RightClickCloseWaitsForReleaseAndSixtyMs) {
    DeferredClose close;
    EXPECT_FALSE(close.DueAt(1000, false)) << "nothing armed";
    EXPECT_TRUE(close.Arm(1000));
    EXPECT_FALSE(close.Arm(1030)) << "the first deadline holds";
    EXPECT_FALSE(close.DueAt(1016, false));
    EXPECT_FALSE(close.DueAt(1059, false));
    EXPECT_FALSE(close.DueAt(1064, true)) << "button still down";
    EXPECT_FALSE(close.DueAt(1500, true));
    EXPECT_TRUE(close.DueAt(1516, false));
    EXPECT_FALSE(close.Pending());
    EXPECT_FALSE(close.DueAt(1532, false)) << "closes once";
    EXPECT_TRUE(close.Arm(2000));
    close.Cancel();
    EXPECT_FALSE(close.DueAt(3000, false));
}

TEST(ScreenshotResultTest, DispatchTable) {
    const struct {
        ImageResultKind kind;
        bool pending;
        CaptureMode mode;
        ScreenshotResultAction expected;
    } cases[] = {
        {ImageResultKind::Cancel, false, CaptureMode::Free, ScreenshotResultAction::CloseAfterRelease},
        {ImageResultKind::Cancel, true, CaptureMode::Free, ScreenshotResultAction::CloseAfterRelease},
        {ImageResultKind::Done, true, CaptureMode::Free, ScreenshotResultAction::Ignore},
        {ImageResultKind::File, true, CaptureMode::Free, ScreenshotResultAction::Ignore},
        {ImageResultKind::Done, false, CaptureMode::Free, ScreenshotResultAction::Copy},
        {ImageResultKind::Done, false, CaptureMode::Pin, ScreenshotResultAction::Copy},
        {ImageResultKind::Done, false, CaptureMode::CropLock, ScreenshotResultAction::CropLock},
        {ImageResultKind::File, false, CaptureMode::CropLock, ScreenshotResultAction::Save},
        {ImageResultKind::Pin, false, CaptureMode::Free, ScreenshotResultAction::Pin},
        {ImageResultKind::Ocr, false, CaptureMode::Free, ScreenshotResultAction::Ocr},
        {ImageResultKind::Qr, false, CaptureMode::Free, ScreenshotResultAction::Qr},
        {ImageResultKind::CropLock, false, CaptureMode::Free, ScreenshotResultAction::CropLock},
        {ImageResultKind::Long, false, CaptureMode::Free, ScreenshotResultAction::Long},
        {ImageResultKind::Minimize, false, CaptureMode::Free, ScreenshotResultAction::Copy},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideScreenshotResult(c.kind, c.pending, c.mode), c.expected)
            << static_cast<int>(c.kind) << " pending " << c.pending << " mode " << CaptureModeNumber(c.mode);
    }
    EXPECT_EQ(ScreenshotResultName(ImageResultKind::CropLock), "croplock");
    EXPECT_EQ(ScreenshotResultName(ImageResultKind::MaximizeRestore), "done");
}

TEST(ScreenshotResultTest, ModesSetTheDefaultKind) {
    EXPECT_EQ(DefaultResultKindForMode(CaptureMode::Free), ImageResultKind::SelectionState);
    EXPECT_EQ(DefaultResultKindForMode(CaptureMode::TextRecognition), ImageResultKind::Ocr);
    EXPECT_EQ(DefaultResultKindForMode(CaptureMode::Pin), ImageResultKind::Pin);
    EXPECT_EQ(DefaultResultKindForMode(CaptureMode::CropLock), ImageResultKind::CropLock);
    EXPECT_EQ(DefaultResultKindForMode(static_cast<CaptureMode>(5)), ImageResultKind::SelectionState);
    EXPECT_EQ(DefaultResultKindForMode(static_cast<CaptureMode>(-1)), ImageResultKind::SelectionState);
}

TEST(ScreenshotResultTest, LateHopsAreDropped) {
    EXPECT_TRUE(AcceptCaptureHop(true, 7, 7));
    EXPECT_FALSE(AcceptCaptureHop(true, 7, 8)) << "closed or started again since";
    EXPECT_FALSE(AcceptCaptureHop(false, 7, 7)) << "no capture runs";
}

TEST(ScreenshotResultTest, RecognisedTextOutcome) {
    EXPECT_EQ(DecideRecognitionOutcome(true, L"Hello"), RecognitionOutcome::Copy);
    EXPECT_EQ(DecideRecognitionOutcome(true, L" \t\r\n\f\v"), RecognitionOutcome::NoText);
    EXPECT_EQ(DecideRecognitionOutcome(true, L""), RecognitionOutcome::NoText);
    EXPECT_EQ(DecideRecognitionOutcome(true, L"\n x \n"), RecognitionOutcome::Copy);
    EXPECT_EQ(DecideRecognitionOutcome(false, L"text"), RecognitionOutcome::Failed);
}

TEST(ScreenshotImageTest, DesktopBecomesOpaqueSurfaceImage) {
    Utils::ImageBuffer desktop;
    desktop.width = 2;
    desktop.height = 2;
    desktop.stride = 12;
    desktop.pixels = {0x01, 0x02, 0x03, 0x00, 0x04, 0x05, 0x06, 0x7F, 0xEE, 0xEE, 0xEE, 0xEE,
                      0x07, 0x08, 0x09, 0xFF, 0x0A, 0x0B, 0x0C, 0x10, 0xEE, 0xEE, 0xEE, 0xEE};
    const PixelImage image = OpaqueDesktopImage(desktop);
    ASSERT_TRUE(image.IsValid());
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF030201u, 0xFF060504u, 0xFF090807u, 0xFF0C0B0Au}));

    Utils::ImageBuffer shortBuffer = desktop;
    shortBuffer.pixels.resize(20);
    EXPECT_FALSE(OpaqueDesktopImage(shortBuffer).IsValid());
    Utils::ImageBuffer narrowStride = desktop;
    narrowStride.stride = 4;
    EXPECT_FALSE(OpaqueDesktopImage(narrowStride).IsValid());
}

TEST(ScreenshotImageTest, CandidatesShiftByTheOrigin) {
    const HoverCandidate c = ToSurfaceCandidate(-1900, -150, 300, 200, 42, {-1920, -200});
    EXPECT_EQ(c, (HoverCandidate{20.0f, 50.0f, 320.0f, 250.0f, 42}));
    EXPECT_EQ(ToSurfaceCandidate(5, 6, 7, 8, 0, {0, 0}), (HoverCandidate{5.0f, 6.0f, 12.0f, 14.0f, 0}));
}

}  // namespace
}  // namespace quorv
