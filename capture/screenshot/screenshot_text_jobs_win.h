#pragma once
// The screenshot results that read the image: text recognition ("ocr") and QR decoding ("qr"). Each
// runs on a background pool with its own copy of the image and reports with a tip; a text it read goes
// to the clipboard. The results need no capture: they are shown even after it has closed.

#include "capture/screenshot/screenshot_controller_win.h"

namespace quorv {

class ConfigManager;
class ErrorReports;
class TipShower;
class Translator;
class UiPoster;

// `config`: the store whose "ocr" section picks the engine and its endpoint; `tips`: where the results are
// told; `texts`: the tips' language; `reports`: where a failed recognition or hand-over is recorded; `ui`:
// where the results are handed to the UI thread; `clipboard`: the owner a text read is copied with (all six
// outlive the hand-offs). The jobs run on the background pool, the network engine's on the I/O pool.
void FillTextReadingHandOffs(ScreenshotHandOffs& handOffs, const ConfigManager& config, TipShower& tips,
                             const Translator& texts, ErrorReports& reports, UiPoster& ui,
                             Utils::ClipboardOwner& clipboard, PostJob postToBackgroundPool, PostJob postToIoPool);

}  // namespace quorv
