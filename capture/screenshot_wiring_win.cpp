#include "capture/screenshot_wiring_win.h"

#include <memory>
#include <utility>

#include "app/runtime/ui_poster.h"
#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "capture/long_screenshot/long_screenshot_controller_win.h"
#include "capture/pin/pin_windows_win.h"
#include "capture/screenshot/screenshot_controller_win.h"
#include "capture/screenshot/screenshot_text_jobs_win.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "capture/screenshot/window_candidates_win.h"
#include "input/hooks/hook_links.h"
#include "input/hooks/window_role.h"
#include "overlays/shared/crop_lock_opener_win.h"

namespace quorv {

namespace {

// The hooks' view of the capture; the controller lives as long as the screenshot's owner, that is, the process.
class ScreenshotHookLinks final : public CaptureKeyLink, public CaptureMouseLink {
public:
    explicit ScreenshotHookLinks(ScreenshotController& controller) : controller_(controller) {}
    bool IsActive() const override { return controller_.IsActive(); }
    bool IsSurfaceShown() const override { return controller_.OverlayVisible(); }
    bool IsSelecting() const override { return controller_.SelectionExists(); }
    bool IsRequested() const override { return controller_.IsRequested(); }
    void Close() override { controller_.Close(); }
    void* ShortcutWindow() const override { return controller_.OwnWindow(); }

private:
    ScreenshotController& controller_;
};

}  // namespace

ScreenshotCapture::ScreenshotCapture(Deps deps) : ui_(deps.ui), hookSlots_(deps.hookSlots) {
    ScreenshotLinks links;
    links.createWindow = [this] { return screenshot_->EnsureWindow() != nullptr; };
    links.resources = &deps.resources;
    links.saves = &deps.saves;
    links.postToBackgroundPool = deps.postToBackgroundPool;
    ScreenshotHandOffs& handOffs = links.handOffs;
    // A pin of the region's pixels opens at the selection (virtual-screen relative; the pin adds the origin).
    handOffs.pin = [&pins = deps.pins](const RECT& selection, HWND, const PixelImage& image, const std::wstring& name) {
        const int x = selection.left - GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int y = selection.top - GetSystemMetrics(SM_YVIRTUALSCREEN);
        return pins.Open(x, y, selection.right - selection.left, selection.bottom - selection.top, image, name);
    };
    // A crop-lock shows the selection's part of the target window, in a window over the selection.
    handOffs.cropLock = [&cropLocks = deps.cropLocks, &tips = deps.tips, &texts = deps.texts](
                            const RECT& selection, HWND target, const PixelImage&, const std::wstring&) {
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
    longScreenshot_ = MakeLongScreenshot(deps.config, deps.tips, deps.texts, deps.reports, deps.saves, deps.editors,
                                         deps.ui, deps.toolkit, deps.postToBackgroundPool);
    LongScreenshotController& longShot = longScreenshot_->controller;
    handOffs.longScreenshot = [&longShot](const RECT& selection, HWND, const PixelImage& image, const std::wstring&) {
        longShot.StartOnWindowUnderCursor(selection, image);
        return longShot.IsOpen();
    };
    FillTextReadingHandOffs(handOffs, deps.config, deps.tips, deps.texts, deps.reports, deps.ui, deps.clipboard,
                            std::move(deps.postToBackgroundPool), std::move(deps.postToIoPool));

    screenshot_ = std::make_unique<ScreenshotController>(deps.config, deps.tips, deps.texts, deps.reports, deps.ui,
                                                         deps.toolkit, deps.clipboard, std::move(links));
    ScreenshotController& controller = *screenshot_;

    auto hookLinks = std::make_shared<ScreenshotHookLinks>(controller);
    controller.SetKeyFlagsReset([raw = hookLinks.get()] {
        raw->shiftHeld = false;
        raw->shiftAlone = false;
        raw->tabHeld = false;
    });
    hookSlots_.PublishCaptureKey(hookLinks);
    hookSlots_.PublishCaptureMouse(hookLinks);
}

ScreenshotCapture::~ScreenshotCapture() {
    hookSlots_.PublishCaptureKey(nullptr);
    hookSlots_.PublishCaptureMouse(nullptr);
}

bool ScreenshotCapture::Ensure() {
    if (!ui_.IsOnUiThread() || screenshot_->EnsureWindow() != nullptr)
        return true;
    LogFormat("[Screenshot] the screenshot window could not be created: {}", GetLastError());
    return false;
}

void ScreenshotCapture::Start(CaptureMode mode, const std::optional<ScreenRect>& region, const std::wstring& name) {
    std::optional<RECT> rect;
    if (region)
        rect = RECT{region->left, region->top, region->right, region->bottom};
    if (ui_.IsOnUiThread())
        screenshot_->Start(mode, rect, name);
    else if (!screenshot_->Window().post(&ScreenshotController::Start, mode, rect, name))
        Log("[Screenshot] the start could not be handed to the UI thread");
}

bool ScreenshotCapture::IsCaptureActive() const {
    return screenshot_->IsActive();
}

void ScreenshotCapture::RefreshAppearance() {
    screenshot_->RefreshAppearance();
    longScreenshot_->controller.Refresh();
}

LongCaptureInput& ScreenshotCapture::LongCapture() {
    return *longScreenshot_;
}

void ScreenshotCapture::DestroyWindows() {
    if (screenshot_->IsOpen())
        screenshot_->Window().DestroyWindow();
    longScreenshot_->DestroyWindow();
}

}  // namespace quorv
