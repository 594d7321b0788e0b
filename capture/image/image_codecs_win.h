#pragma once
// The Windows-only image functions: screen capture and the image clipboard, and the encoder's two
// error-report helpers.

#include <windows.h>

#include <optional>
#include <string_view>

#include "app/desktop/clipboard_owner.h"
#include "app/telemetry/error_reports.h"
#include "capture/image/clipboard_dib_win.h"
#include "capture/image/image_buffer.h"
#include "capture/image/screen_copy.h"

namespace quorv::Utils {

// The pixels of a rectangle of the virtual desktop (right and bottom exclusive), opaque; layered
// windows included unless told otherwise (their copy makes the pointer flicker under the
// desktop compositor, which a capture repeated many times a second shows). Nothing, with a log line,
// for an empty rectangle or a GDI failure.
std::optional<PixelImage> CaptureScreenRect(const RECT& rect, LayeredWindows layered = LayeredWindows::Include);

// Puts the block on the clipboard as CF_DIB (the system offers CF_BITMAP from it). Nothing is placed
// while another program holds the clipboard open past the retries. True when the clipboard holds the
// image. Call it on the UI thread. A failed step is an error-report event. The clipboard is opened with
// the owner's window.
bool PlaceImageOnClipboard(ClipboardOwner& owner, ClipboardDib dib, ErrorReports& reports);
// The same for an image (an invalid one is a failed step).
bool CopyImageToClipboard(ClipboardOwner& owner, const PixelImage& image, ErrorReports& reports);

// True for a successful result; else records an error-report event naming the step, with the
// result as an unsigned decimal number, and gives false.
bool ReportIfFailed(ErrorReports& reports, HRESULT result, std::string_view step);

}  // namespace quorv::Utils
