#include "capture/screenshot_wiring_win.h"

#include <memory>

#include "actions/commands/screenshot_start.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"
#include "capture/long_screenshot/long_screenshot_controller_win.h"
#include "capture/pin/pin_windows_win.h"
#include "capture/screenshot/screenshot_frame_win.h"
#include "capture/screenshot/screenshot_text_jobs_win.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "capture/screenshot/window_candidates_win.h"
#include "input/hooks/hook_links.h"
#include "input/hooks/mouse_links.h"
#include "input/hooks/window_probes_win.h"
#include "input/hooks/window_role.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/shared/crop_lock_opener_win.h"

namespace quorv {

namespace {

// The hooks' view of the capture; the frame lives as long as the hub's slot, that is, the process.
class ScreenshotHookLinks final : public CaptureKeyLink, public CaptureMouseLink {
public:
    explicit ScreenshotHookLinks(CScreenshotFrame& frame) : frame_(frame) {}
    bool IsActive() const override { return frame_.IsActive(); }
    bool IsSurfaceShown() const override { return frame_.OverlayVisible(); }
    bool IsSelecting() const override { return frame_.SelectionExists(); }
    bool IsRequested() const override { return frame_.IsRequested(); }
    void Close() override { frame_.Close(); }
    void* ShortcutWindow() const override { return frame_.OwnWindow(); }

private:
    CScreenshotFrame& frame_;
};

}  // namespace

ScreenshotFrames WireScreenshotCapture(CInteractionFrame& hub, const ConfigManager& config, TipShower& tips,
                                       const Translator& texts, ErrorReports& reports,
                                       FloatingWindowRaiser& floatingWindows, ScreenshotOverlayServices& overlay,
                                       const ResourceManager& resources, SaveDialog& saves, PinWindows& pins,
                                       ImageEditors& editors, CropLockOpener& cropLocks, UiPoster& ui,
                                       Utils::ClipboardOwner& clipboard) {
    // The hub makes the frame's window with its slot's styles.
    ScreenshotFrameLinks links;
    links.createWindow = [&hub] { return hub.EnsureScreenshotFrame(); };
    links.resources = &resources;
    links.saves = &saves;
    ScreenshotHandOffs& handOffs = links.handOffs;
    // A pin of the region's pixels opens at the selection (virtual-screen relative; the pin adds the origin).
    handOffs.pin = [&pins](const RECT& selection, HWND, const PixelImage& image, const std::wstring& name) {
        const int x = selection.left - GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int y = selection.top - GetSystemMetrics(SM_YVIRTUALSCREEN);
        return pins.Open(x, y, selection.right - selection.left, selection.bottom - selection.top, image, name);
    };
    // A crop-lock shows the selection's part of the target window, in a window over the selection.
    handOffs.cropLock = [&cropLocks, &tips, &texts](const RECT& selection, HWND target, const PixelImage&,
                                                    const std::wstring&) {
        if (GetWindowRole(GetAncestor(target, GA_ROOT)) != WindowRole::None) {
            Log("[Screenshot] crop-lock refused: the window under the selection is the program's own");
            ShowScreenshotTip(tips, texts, "crop_lock.status.own_window", "Crop lock works on other programs' windows");
            return true;
        }
        RECT source{};
        if (!MapRectToWindowOrigin(target, selection, source)) {
            Log("[Screenshot] the crop-lock rectangle could not be placed in the target window");
            return false;
        }
        return cropLocks.OpenCropLock(target, source, selection);
    };
    // A long screenshot scrolls the window under the selection; the overlay is hidden by then.
    LongScreenshotController& longShot =
        WireLongScreenshot(hub, config, tips, texts, reports, saves, floatingWindows, editors, ui);
    handOffs.longScreenshot = [&longShot](const RECT& selection, HWND, const PixelImage& image, const std::wstring&) {
        longShot.StartOnWindowUnderCursor(selection, StraightBgraImage(image));
        return longShot.IsOpen();
    };
    FillTextReadingHandOffs(handOffs, config, tips, texts, reports, ui, clipboard);

    auto slot =
        std::make_unique<ScreenshotFeatureWindow>(config, tips, texts, reports, ui, clipboard, std::move(links));
    CScreenshotFrame& frame = slot->frame;
    hub.SetFeatureWindow(HubFeature::Screenshot, std::move(slot));

    auto hookLinks = std::make_shared<ScreenshotHookLinks>(frame);
    frame.SetKeyFlagsReset([raw = hookLinks.get()] {
        raw->shiftHeld = false;
        raw->shiftAlone = false;
        raw->tabHeld = false;
    });
    PublishCaptureKeyLink(hookLinks);
    PublishCaptureMouseLink(hookLinks);

    // Scripts ask from their own threads: the window is made, and the capture started, on the UI thread
    // (Start reports a window that cannot be made with its failure tip).
    overlay.ensureScreenshotFrame.Fill([&hub, &ui] { return !ui.IsOnUiThread() || hub.EnsureScreenshotFrame(); });
    overlay.startScreenshot.Fill(
        [&frame, &ui](int mode, const std::optional<ScreenRect>& region, const std::wstring& name) {
            auto start = [&frame, mode, region, name] {
                if (region) {
                    const RECT rect{region->left, region->top, region->right, region->bottom};
                    frame.Start(mode, &rect, name);
                } else {
                    frame.Start(mode, nullptr, name);
                }
            };
            if (ui.IsOnUiThread())
                start();
            else if (!ui.PostToUi(std::move(start)))
                Log("[Screenshot] the start could not be handed to the UI thread");
        });
    overlay.isCaptureActive.Fill([&frame] { return frame.IsActive(); });
    return {frame, longShot};
}

void RefreshScreenshotAppearance(const ScreenshotFrames& frames) {
    frames.screenshot.RefreshAppearance();
    frames.longScreenshot.Refresh();
}

}  // namespace quorv
