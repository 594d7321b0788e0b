#pragma once
// Puts the screenshot overlay into the program: the screenshot and long screenshot controllers, the overlay
// the actions, the hub and key echo start and ask, and the keyboard and mouse hooks' view of a running
// capture.

#include <memory>
#include <optional>
#include <string>

#include "actions/commands/screenshot_start.h"
#include "app/runtime/workers.h"

namespace quorv {

class ConfigManager;
class CropLockOpener;
class ErrorReports;
class HookLinkSlots;
class ImageEditors;
class LongCaptureInput;
class LongScreenshotFeature;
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

// The owner of the screenshot overlay and the long screenshot: it makes their controllers (they live as long
// as it does) and starts the overlay for the commands, the hub and key echo.
class ScreenshotCapture final : public ScreenshotOverlay {
public:
    // Start-up, UI thread, before the hub window is created; `config`, `tips` (where results and
    // failures are told), `texts` (the windows' and tips' language), `reports` (where failed image, clipboard
    // and recognition steps are recorded), `resources` (the toolbar's icons), `saves` (the Save results' dialog),
    // `pins` (where a Pin result opens), `editors` (where the long screenshot's Edit opens), `cropLocks` (where a
    // crop-lock opens), `ui` (the UI thread's dispatch) and `clipboard` (the copies' owner) outlive it. The posts hand
    // the image jobs to the background pool and the network's text recognition to the I/O pool.
    ScreenshotCapture(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                      const ResourceManager& resources, SaveDialog& saves, PinWindows& pins, ImageEditors& editors,
                      CropLockOpener& cropLocks, UiPoster& ui, ToolkitApplication& toolkit,
                      Utils::ClipboardOwner& clipboard, HookLinkSlots& hookSlots, PostJob postToBackgroundPool,
                      PostJob postToIoPool);
    ~ScreenshotCapture() override;

    // Scripts ask from their own threads: the window is made, and the capture started, on the UI thread
    // (Start reports a window that cannot be made with its failure tip).
    bool Ensure() override;
    void Start(CaptureMode mode, const std::optional<ScreenRect>& region, const std::wstring& name) override;
    bool IsCaptureActive() const override;

    // Rebuilds the toolbar of an open overlay and the long screenshot panel after a settings change.
    void RefreshAppearance();
    // The long screenshot as the hub sees it.
    LongCaptureInput& LongCapture();
    // The main window's teardown: the overlay's and the long screenshot's windows.
    void DestroyWindows();

private:
    UiPoster& ui_;
    // Where the capture publishes what the input hooks ask of it (its key flags, its close); withdrawn at the end.
    HookLinkSlots& hookSlots_;
    // The overlay hands its selections to the long screenshot: that one goes last.
    std::unique_ptr<LongScreenshotFeature> longScreenshot_;
    std::unique_ptr<ScreenshotController> screenshot_;
};

}  // namespace quorv
