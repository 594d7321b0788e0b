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
    // What the capture works with; the references outlive it.
    struct Deps {
        const ConfigManager& config;
        // Where results and failures are told.
        TipShower& tips;
        // The windows' and tips' language.
        const Translator& texts;
        // Where failed image, clipboard and recognition steps are recorded.
        ErrorReports& reports;
        // The toolbar's icons.
        const ResourceManager& resources;
        // The Save results' dialog.
        SaveDialog& saves;
        // Where a Pin result opens.
        PinWindows& pins;
        // Where the long screenshot's Edit opens.
        ImageEditors& editors;
        // Where a crop-lock opens.
        CropLockOpener& cropLocks;
        // The UI thread's dispatch.
        UiPoster& ui;
        ToolkitApplication& toolkit;
        // The copies' owner.
        Utils::ClipboardOwner& clipboard;
        // Where the capture publishes what the input hooks ask of it.
        HookLinkSlots& hookSlots;
        // The image jobs.
        PostJob postToBackgroundPool;
        // The network's text recognition.
        PostJob postToIoPool;
    };
    // Start-up, UI thread, before the hub window is created.
    explicit ScreenshotCapture(Deps deps);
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
