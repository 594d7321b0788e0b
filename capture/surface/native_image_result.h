#pragma once
// What the image surface hands to its host (the screenshot overlay or the image editor), and the
// hover candidates a host gives it.

#include <cstdint>
#include <vector>

#include "capture/image/image_buffer.h"

namespace quorv {

enum class ImageResultKind : std::int32_t {
    Cancel = 0,
    Done = 1,  // copy
    File = 2,
    Pin = 3,
    Ocr = 4,
    Qr = 5,
    CropLock = 6,
    Long = 7,
    SelectionState = 8,  // notification; as a default kind: none
    ColorFormat = 9,     // notification
    Minimize = 10,
    MaximizeRestore = 11,
};

// True for the kinds that carry the region's pixels.
inline bool ResultCarriesImage(ImageResultKind kind) {
    return kind >= ImageResultKind::Done && kind <= ImageResultKind::Long;
}

struct NativeImageResult {
    ImageResultKind kind = ImageResultKind::Cancel;
    // The finished region in image pixels, right and bottom exclusive; all 0 without an image.
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::uint64_t window = 0;  // native window the region came from, 0 when none
    // SelectionState: a selection exists; ColorFormat: the "rgb(...)" form is on; false otherwise.
    bool flag = false;
    PixelImage image;  // the annotated region's pixels; empty without an image
    double exportMs = 0.0;  // how long the region's pixels took to export (for the hosts' step logs)
};

// A rectangle the pointer can hover, in image pixels, with the native window it belongs to (0 for the
// whole image). Hosts list windows topmost first, each followed by its elements.
struct HoverCandidate {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    std::uint64_t window = 0;

    friend bool operator==(const HoverCandidate&, const HoverCandidate&) = default;
};

}  // namespace quorv
