#pragma once
// Puts the screenshot frame into the program: the hub's screenshot and long screenshot slots, the start and busy seams
// of the actions, and the keyboard and mouse hooks' view of a running capture.

namespace quorv {

class CInteractionFrame;
class CScreenshotFrame;
class ConfigManager;
class CropLockOpener;
class ErrorReports;
class FloatingWindowRaiser;
class ImageEditors;
class LongScreenshotController;
class PinWindows;
class ResourceManager;
class SaveDialog;
class TipShower;
class Translator;
class UiPoster;
namespace Utils {
class ClipboardOwner;
}
struct ScreenshotOverlayServices;

// The screenshot frame and the long screenshot's controller, owned by the hub's slots.
struct ScreenshotFrames {
    CScreenshotFrame& screenshot;
    LongScreenshotController& longScreenshot;
};

// Start-up, UI thread, before the hub window is created; `config`, `tips` (where results and failures are
// told), `texts` (the windows' and tips' language), `reports` (where failed image, clipboard and recognition
// steps are recorded), `floatingWindows` (keeps the long screenshot's panel in front), `resources` (the
// toolbar's icons), `saves` (the Save results' dialog), `pins` (where a Pin result opens), `editors` (where
// the long screenshot's Edit opens), `ui` (the UI thread's dispatch) and `clipboard` (the copies' owner)
// outlive the capture. Fills the overlay's start and
// busy seams, which start-up owns and hands to the commands, the hub and key echo.
ScreenshotFrames WireScreenshotCapture(CInteractionFrame& hub, const ConfigManager& config, TipShower& tips,
                                       const Translator& texts, ErrorReports& reports,
                                       FloatingWindowRaiser& floatingWindows, ScreenshotOverlayServices& overlay,
                                       const ResourceManager& resources, SaveDialog& saves, PinWindows& pins,
                                       ImageEditors& editors, CropLockOpener& cropLocks, UiPoster& ui,
                                       Utils::ClipboardOwner& clipboard);
// Rebuilds the toolbar of an open overlay and the long screenshot panel after a settings change.
void RefreshScreenshotAppearance(const ScreenshotFrames& frames);

}  // namespace quorv
