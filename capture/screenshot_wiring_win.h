#pragma once
// Puts the screenshot overlay into the program: the hub's screenshot and long screenshot slots, the overlay
// the actions, the hub and key echo start and ask, and the keyboard and mouse hooks' view of a running
// capture.

#include <optional>
#include <string>

#include "actions/commands/screenshot_start.h"

namespace quorv {

class CInteractionFrame;
class ConfigManager;
class CropLockOpener;
class ErrorReports;
class FloatingWindowRaiser;
class ImageEditors;
class LongScreenshotController;
class PinWindows;
class ResourceManager;
class SaveDialog;
class ScreenshotController;
class TipShower;
class ToolkitApplication;
class Translator;
class UiPoster;
namespace Utils {
class ClipboardOwner;
}

// The owner of the screenshot overlay: it fills the hub's screenshot and long screenshot slots (whose
// controllers live as long as the hub) and starts the overlay for the commands, the hub and key echo.
class ScreenshotCapture final : public ScreenshotOverlay {
public:
    // Start-up, UI thread, before the hub window is created; `hub`, `config`, `tips` (where results and
    // failures are told), `texts` (the windows' and tips' language), `reports` (where failed image, clipboard
    // and recognition steps are recorded), `floatingWindows` (keeps the long screenshot's panel in front),
    // `resources` (the toolbar's icons), `saves` (the Save results' dialog), `pins` (where a Pin result
    // opens), `editors` (where the long screenshot's Edit opens), `cropLocks` (where a crop-lock opens), `ui`
    // (the UI thread's dispatch), `toolkit` (what makes the lumo windows) and `clipboard` (the copies' owner)
    // outlive it.
    ScreenshotCapture(CInteractionFrame& hub, const ConfigManager& config, TipShower& tips, const Translator& texts,
                      ErrorReports& reports, FloatingWindowRaiser& floatingWindows, const ResourceManager& resources,
                      SaveDialog& saves, PinWindows& pins, ImageEditors& editors, CropLockOpener& cropLocks,
                      UiPoster& ui, ToolkitApplication& toolkit, Utils::ClipboardOwner& clipboard);

    // Scripts ask from their own threads: the window is made, and the capture started, on the UI thread
    // (Start reports a window that cannot be made with its failure tip).
    bool Ensure() override;
    void Start(CaptureMode mode, const std::optional<ScreenRect>& region, const std::wstring& name) override;
    bool IsCaptureActive() const override;

    // Rebuilds the toolbar of an open overlay and the long screenshot panel after a settings change.
    void RefreshAppearance();

private:
    CInteractionFrame& hub_;
    UiPoster& ui_;
    ScreenshotController* screenshot_ = nullptr;
    LongScreenshotController* longScreenshot_ = nullptr;
};

}  // namespace quorv
