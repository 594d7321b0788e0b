// Images on the clipboard: one CF_DIB block (bottom-up, 32 bits, opaque), from which the system offers
// CF_BITMAP and CF_DIBV5. The clipboard owns the block once it took it; otherwise it is freed here.

#include <windows.h>

#include <string>
#include <utility>

#include "app/desktop/clipboard_owner_win.h"
#include "capture/image/image_codecs_win.h"

namespace quorv::Utils {
namespace {

void ReportClipboardStep(ErrorReports& reports, const char* step) {
    const DWORD error = GetLastError();
    reports.RecordEvent("image_clipboard", step, std::to_string(error),
                        DiagnosticFields{{"error", static_cast<std::int64_t>(error)}});
}

}  // namespace

bool PlaceImageOnClipboard(ClipboardOwner& owner, ClipboardDib dib, ErrorReports& reports) {
    if (!OpenClipboardForWriting(owner)) {
        ReportClipboardStep(reports, "open_failed");
        return false;
    }
    EmptyClipboard();
    HGLOBAL block = dib.Release();
    const bool placed = SetClipboardData(CF_DIB, block) != nullptr;
    if (!placed) {
        ReportClipboardStep(reports, "dib_set_failed");
        GlobalFree(block);
    }
    CloseClipboard();
    return placed;
}

bool CopyImageToClipboard(ClipboardOwner& owner, const PixelImage& image, ErrorReports& reports) {
    std::optional<ClipboardDib> dib = ClipboardDib::FromPixels(image);
    if (!dib) {
        ReportClipboardStep(reports, "dib_alloc_failed");
        return false;
    }
    return PlaceImageOnClipboard(owner, std::move(*dib), reports);
}

}  // namespace quorv::Utils
