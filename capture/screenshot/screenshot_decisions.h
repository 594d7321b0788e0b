#pragma once
// The screenshot overlay's decisions that need no window: the capture modes' results, the shortcut-key table,
// the picker nudge, the deferred right-click close, the result dispatch and the texts it copies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/context/capture_mode.h"
#include "app/util/utils_window.h"
#include "capture/image/image_buffer.h"
#include "capture/surface/native_image_result.h"

namespace quorv {

// The surface's default result kind for a capture mode, which sets the result that Enter and a finished
// selection give (SelectionState, meaning none, for the free mode and unknown ones).
ImageResultKind DefaultResultKindForMode(CaptureMode mode);

// What the overlay knows when a shortcut key arrives.
struct ShortcutKeyScene {
    bool active = false;           // a capture runs
    bool overlayShown = false;     // the toolkit window exists and is visible
    bool selectionExists = false;  // the surface reports a selection
};

enum class ShortcutAction {
    NotConsumed,        // the key goes on as usual
    Swallow,            // consumed, nothing else
    CycleHover,         // Tab: next (or, with backwards, previous) nested candidate
    MovePicker,         // arrows without a selection: the mouse pointer moves
    DeliverArrow,       // arrows with a selection: the surface moves or resizes it
    ToggleColorFormat,  // a Shift tap without a selection
    CopyColor,          // Ctrl+C without a selection: the colour under the picker
};

struct ShortcutDecision {
    ShortcutAction action = ShortcutAction::NotConsumed;
    bool backwards = false;  // CycleHover
    bool fast = false;       // MovePicker: 5 pixels instead of 1
    int toolkitKey = 0;      // DeliverArrow: Left 60, Right 61, Up 62, Down 63
    int modifiers = 0;       // DeliverArrow: Shift 1, Ctrl 2
};

// Virtual-key codes the table knows.
inline constexpr unsigned kVkTab = 9;
inline constexpr unsigned kVkShift = 16;
inline constexpr unsigned kVkEscape = 27;
inline constexpr unsigned kVkLeft = 37;
inline constexpr unsigned kVkUp = 38;
inline constexpr unsigned kVkRight = 39;
inline constexpr unsigned kVkDown = 40;
inline constexpr unsigned kVkC = 67;
inline constexpr unsigned kVkLeftShift = 160;
inline constexpr unsigned kVkRightShift = 161;

ShortcutDecision DecideShortcutKey(unsigned key, bool repeat, bool ctrl, bool shift, const ShortcutKeyScene& scene);

using ScreenPoint = ScreenPoint;

// The virtual screen: its origin (negative when a monitor lies left of or above the primary one) and size.
struct VirtualScreen {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The pointer moved one step by an arrow key (1 pixel, 5 when fast), kept on the last pixel of the
// virtual screen; nothing for a key that is not an arrow.
std::optional<ScreenPoint> NudgePickerPoint(unsigned key, bool fast, ScreenPoint from, const VirtualScreen& screen);

// The colour Ctrl+C copies: the desktop pixel under the pointer (screen point) as 0xFFRRGGBB, its
// colours straight; nothing for a point outside the image or an image whose words are not width x height.
std::optional<std::uint32_t> DesktopPixelAt(std::int32_t width, std::int32_t height,
                                            const std::vector<std::uint32_t>& pixels, ScreenPoint point,
                                            ScreenPoint origin);

// The close that a cancel arms: it happens at least 60 ms later and only once the right button is up,
// so that the button's release does not reach the window under the overlay. Times in milliseconds.
class DeferredClose {
public:
    static constexpr std::int64_t kMinimumDelayMs = 60;
    static constexpr unsigned kTickMs = 16;

    // False when a close is already armed (the first deadline holds).
    bool Arm(std::int64_t nowMs);
    void Cancel() { pending_ = false, deadlineMs_ = 0; }
    bool Pending() const { return pending_; }
    // When the armed close was armed.
    std::int64_t ArmedAtMs() const { return deadlineMs_ - kMinimumDelayMs; }
    // True (and the close disarmed) when it is time to close.
    bool DueAt(std::int64_t nowMs, bool rightButtonDown);

private:
    bool pending_ = false;
    std::int64_t deadlineMs_ = 0;
};

// What a result the surface handed over comes to.
enum class ScreenshotResultAction {
    CloseAfterRelease,  // the cancel: the deferred close
    Ignore,             // a save dialog is open
    Copy,               // "done": the clipboard and the copied tip
    Save,               // "file": the Save As dialog
    Pin,
    Qr,
    Ocr,
    CropLock,  // "croplock", and "done" in crop-lock mode
    Long,
};

ScreenshotResultAction DecideScreenshotResult(ImageResultKind kind, bool resultPending, CaptureMode mode);

// The name of a result kind in logs ("done", "file", "pin", "ocr", "qr", "croplock", "long"; any other
// kind is "done").
std::string_view ScreenshotResultName(ImageResultKind kind);

// A result that comes back to the UI thread is acted on only while the capture it belongs to runs.
inline bool AcceptCaptureHop(bool active, std::uint64_t carriedGeneration, std::uint64_t currentGeneration) {
    return active && carriedGeneration == currentGeneration;
}

// What recognised text comes to: copied with the success notice, or the no-text or failure notice.
enum class RecognitionOutcome { Copy, NoText, Failed };
RecognitionOutcome DecideRecognitionOutcome(bool ok, std::wstring_view text);

// Raw captured rows (BGRA, top-down: the long screenshot's frames) as an image, made opaque. Empty for
// an image whose size or stride does not fit its bytes.
PixelImage OpaqueDesktopImage(const Utils::ImageBuffer& desktop);

// A window rectangle in screen pixels as a hover candidate in surface pixels (screen minus origin).
HoverCandidate ToSurfaceCandidate(int x, int y, int width, int height, std::uint64_t window, ScreenPoint origin);

}  // namespace quorv
