#pragma once
// The mode the screenshot overlay starts in: it sets what Enter and a finished selection give (the
// clipboard, text recognition, a pin, a crop-lock window).

namespace quorv {

enum class CaptureMode { Free = 0, TextRecognition = 1, Pin = 2, CropLock = 3 };

// The mode's number in logs.
inline int CaptureModeNumber(CaptureMode mode) {
    return static_cast<int>(mode);
}

}  // namespace quorv
