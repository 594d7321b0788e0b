#pragma once
// The tips a capture shows at the bottom right for three seconds, in the tips window and languages given.

#include <functional>
#include <string>

#include "app/desktop/clipboard_owner.h"
#include "app/telemetry/error_reports.h"
#include "capture/image/clipboard_dib_win.h"
#include "capture/image/image_buffer.h"

namespace quorv {

class TipShower;
class Translator;

void ShowScreenshotTip(TipShower& tips, const Translator& texts, const std::string& key, const std::string& fallback);
// Copies the image to the clipboard with the owner's window (a failed step goes to the reports), logs
// "[tag] copied W x H to the clipboard" (or that the clipboard did not take it) and shows the tip that
// says which; true when it was copied.
bool CopyImageWithTip(TipShower& tips, const Translator& texts, ErrorReports& reports, Utils::ClipboardOwner& clipboard,
                      const PixelImage& image, const char* tag);
// The same for an image already written as the clipboard's block (on another thread, say); `placed`, when
// given, is called once the clipboard step is over, before the log line and the tip.
bool CopyImageWithTip(TipShower& tips, const Translator& texts, ErrorReports& reports, Utils::ClipboardOwner& clipboard,
                      Utils::ClipboardDib dib, const char* tag, const std::function<void()>& placed = {});
// The clipboard stayed busy (another program held it) and the result was not copied.
void ShowClipboardBusyTip(TipShower& tips, const Translator& texts);
// The capture could not be taken or its result could not be carried out.
void ShowCaptureFailureTip(TipShower& tips, const Translator& texts);

}  // namespace quorv
