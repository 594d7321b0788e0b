#include "capture/screenshot/screenshot_decisions.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace quorv {

namespace {

// BGRA bytes in memory are the 0xAARRGGBB words of a little-endian machine.
static_assert(std::endian::native == std::endian::little);

// Walks a row of BGRA bytes as opaque 0xAARRGGBB words, so that a vector is filled straight from the
// row without being zeroed first.
class OpaqueBgraReader {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::uint32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint32_t*;
    using reference = std::uint32_t;

    OpaqueBgraReader() = default;
    explicit OpaqueBgraReader(const std::uint8_t* at) : at_(at) {}
    std::uint32_t operator*() const {
        std::uint32_t word;
        std::memcpy(&word, at_, sizeof word);
        return word | 0xFF000000u;
    }
    OpaqueBgraReader& operator++() {
        at_ += 4;
        return *this;
    }
    OpaqueBgraReader operator++(int) {
        OpaqueBgraReader before = *this;
        at_ += 4;
        return before;
    }
    friend bool operator==(const OpaqueBgraReader&, const OpaqueBgraReader&) = default;

private:
    const std::uint8_t* at_ = nullptr;
};

}  // namespace

ImageResultKind DefaultResultKindForMode(CaptureMode mode) {
    switch (mode) {
        case CaptureMode::TextRecognition:
            return ImageResultKind::Ocr;
        case CaptureMode::Pin:
            return ImageResultKind::Pin;
        case CaptureMode::CropLock:
            return ImageResultKind::CropLock;
        default:
            return ImageResultKind::SelectionState;
    }
}

namespace {

bool IsShiftKey(unsigned key) {
    return key == kVkShift || key == kVkLeftShift || key == kVkRightShift;
}

int ToolkitArrow(unsigned key) {
    switch (key) {
        case kVkLeft:
            return 60;
        case kVkRight:
            return 61;
        case kVkUp:
            return 62;
        default:
            return 63;
    }
}

}  // namespace

ShortcutDecision DecideShortcutKey(unsigned key, bool repeat, bool ctrl, bool shift, const ShortcutKeyScene& scene) {
    ShortcutDecision decision;
    if (!scene.active || !scene.overlayShown)
        return decision;
    if (key == kVkTab) {
        decision.action = repeat ? ShortcutAction::Swallow : ShortcutAction::CycleHover;
        decision.backwards = shift;
    } else if (key >= kVkLeft && key <= kVkDown) {
        if (scene.selectionExists) {
            decision.action = ShortcutAction::DeliverArrow;
            decision.toolkitKey = ToolkitArrow(key);
            decision.modifiers = (shift ? 1 : 0) | (ctrl ? 2 : 0);
        } else {
            decision.action = ShortcutAction::MovePicker;
            decision.fast = shift;
        }
    } else if (IsShiftKey(key)) {
        if (!scene.selectionExists)
            decision.action = repeat ? ShortcutAction::Swallow : ShortcutAction::ToggleColorFormat;
    } else if (key == kVkC && ctrl && !scene.selectionExists) {
        decision.action = ShortcutAction::CopyColor;
    }
    return decision;
}

std::optional<ScreenPoint> NudgePickerPoint(unsigned key, bool fast, ScreenPoint from, const VirtualScreen& screen) {
    const int step = fast ? 5 : 1;
    ScreenPoint to = from;
    switch (key) {
        case kVkLeft:
            to.x -= step;
            break;
        case kVkRight:
            to.x += step;
            break;
        case kVkUp:
            to.y -= step;
            break;
        case kVkDown:
            to.y += step;
            break;
        default:
            return std::nullopt;
    }
    to.x = std::clamp(to.x, screen.left, screen.left + std::max(screen.width, 1) - 1);
    to.y = std::clamp(to.y, screen.top, screen.top + std::max(screen.height, 1) - 1);
    return to;
}

std::optional<std::uint32_t> DesktopPixelAt(std::int32_t width, std::int32_t height,
                                            const std::vector<std::uint32_t>& pixels, ScreenPoint point,
                                            ScreenPoint origin) {
    if (width <= 0 || height <= 0 || std::uint64_t{pixels.size()} != std::uint64_t(width) * std::uint64_t(height))
        return std::nullopt;
    const std::int64_t x = std::int64_t(point.x) - origin.x;
    const std::int64_t y = std::int64_t(point.y) - origin.y;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return std::nullopt;
    return 0xFF000000u |
           StraightPixel(
               pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
}

bool DeferredClose::Arm(std::int64_t nowMs) {
    if (pending_)
        return false;
    pending_ = true;
    deadlineMs_ = nowMs + kMinimumDelayMs;
    return true;
}

bool DeferredClose::DueAt(std::int64_t nowMs, bool rightButtonDown) {
    if (!pending_ || nowMs < deadlineMs_ || rightButtonDown)
        return false;
    Cancel();
    return true;
}

ScreenshotResultAction DecideScreenshotResult(ImageResultKind kind, bool resultPending, CaptureMode mode) {
    if (kind == ImageResultKind::Cancel)
        return ScreenshotResultAction::CloseAfterRelease;
    if (resultPending)
        return ScreenshotResultAction::Ignore;
    switch (kind) {
        case ImageResultKind::Long:
            return ScreenshotResultAction::Long;
        case ImageResultKind::File:
            return ScreenshotResultAction::Save;
        case ImageResultKind::Pin:
            return ScreenshotResultAction::Pin;
        case ImageResultKind::Qr:
            return ScreenshotResultAction::Qr;
        case ImageResultKind::Ocr:
            return ScreenshotResultAction::Ocr;
        case ImageResultKind::CropLock:
            return ScreenshotResultAction::CropLock;
        default:
            return mode == CaptureMode::CropLock ? ScreenshotResultAction::CropLock : ScreenshotResultAction::Copy;
    }
}

std::string_view ScreenshotResultName(ImageResultKind kind) {
    switch (kind) {
        case ImageResultKind::File:
            return "file";
        case ImageResultKind::Pin:
            return "pin";
        case ImageResultKind::Ocr:
            return "ocr";
        case ImageResultKind::Qr:
            return "qr";
        case ImageResultKind::CropLock:
            return "croplock";
        case ImageResultKind::Long:
            return "long";
        default:
            return "done";
    }
}

RecognitionOutcome DecideRecognitionOutcome(bool ok, std::wstring_view text) {
    if (!ok)
        return RecognitionOutcome::Failed;
    const bool blank = text.find_first_not_of(L" \t\r\n\f\v") == std::wstring_view::npos;
    return blank ? RecognitionOutcome::NoText : RecognitionOutcome::Copy;
}

PixelImage OpaqueDesktopImage(const Utils::ImageBuffer& desktop) {
    PixelImage image;
    if (desktop.width <= 0 || desktop.height <= 0 || desktop.stride < desktop.width * 4 ||
        std::uint64_t(desktop.width) * std::uint64_t(desktop.height) > kMaxPixelImagePixels ||
        desktop.pixels.size() < std::size_t(desktop.stride) * std::size_t(desktop.height))
        return image;
    image.width = desktop.width;
    image.height = desktop.height;
    // Every word is written once: reserved, then appended row by row, never zero-filled.
    image.pixels.reserve(std::size_t(desktop.width) * std::size_t(desktop.height));
    for (std::int32_t y = 0; y < desktop.height; ++y) {
        const std::uint8_t* row = desktop.pixels.data() + std::size_t(y) * std::size_t(desktop.stride);
        image.pixels.insert(image.pixels.end(), OpaqueBgraReader(row),
                            OpaqueBgraReader(row + std::size_t(desktop.width) * 4));
    }
    return image;
}

HoverCandidate ToSurfaceCandidate(int x, int y, int width, int height, std::uint64_t window, ScreenPoint origin) {
    const float left = float(x - origin.x);
    const float top = float(y - origin.y);
    return {left, top, left + float(width), top + float(height), window};
}

}  // namespace quorv
