#pragma once
// Repeated captures of one rectangle of the virtual desktop through GDI. The memory device context and
// its top-down 32-bit DIB section are made at the first capture and kept for the object's life; each
// capture copies the screen into them (with CAPTUREBLT when layered windows are wanted) and then into the
// caller's image, whose pixel memory is reused when it is already large enough. A capture repeated many
// times a second (the long screenshot's frames) thus makes no GDI objects and, with its images handed
// back, allocates nothing. One thread at a time.

#include <windows.h>

#include <optional>

#include "capture/image/image_buffer.h"
#include "capture/image/screen_copy.h"

namespace quorv::Utils {

class ScreenRegionCapture {
public:
    // rect: right and bottom exclusive.
    ScreenRegionCapture(const RECT& rect, LayeredWindows layered);
    ~ScreenRegionCapture();
    ScreenRegionCapture(const ScreenRegionCapture&) = delete;
    ScreenRegionCapture& operator=(const ScreenRegionCapture&) = delete;

    const RECT& Rect() const { return rect_; }
    // The rectangle's pixels into the image, opaque. False, with a log line and the image left as it was,
    // for an empty or too large rectangle or a GDI failure.
    bool CaptureInto(PixelImage& image);
    // The same as raw rows of stride width * 4 whose fourth bytes mean nothing (the long screenshot's
    // frames, compared and copied as bytes).
    bool CaptureInto(ImageBuffer& image);

private:
    // The rectangle copied into the DIB section; its size then, or nothing (logged).
    std::optional<SIZE> CopyScreen();
    // The memory context and the DIB section, made once; false (logged) when they cannot be had.
    bool Prepare(HDC screen, LONG width, LONG height);

    RECT rect_;
    LayeredWindows layered_;
    HDC memory_ = nullptr;
    HBITMAP dib_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

}  // namespace quorv::Utils
