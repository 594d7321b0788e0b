#pragma once
// The long screenshot's controller: it scrolls the window under a selected region with the wheel,
// captures the region after every step once the page stands still, has the worker stitch the new rows,
// and shows the progress in a panel beside the region (a lumo window of role 13) with a violet outline
// around it. When the capture ends, the panel offers Save As and Edit Image. Its host window has the class
// "Quorv_LongScreenshotFrame"; the worker's answers, the panel's commands and the save dialog's outcome
// reach it as typed posted calls. UI thread.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/runtime/workers.h"
#include "capture/image/image_buffer.h"
#include "capture/long_screenshot/long_screenshot_decisions.h"
#include "capture/long_screenshot/long_screenshot_panel.h"
#include "capture/long_screenshot/long_screenshot_worker.h"
#include "overlays/host/feature_window_win.h"
#include "overlays/hub/hub_inputs.h"

namespace lumo {
class Image;
}

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class ErrorReports;
class ImageEditors;
class IoWorker;
class SaveDialog;
class TipShower;
class Translator;
class FloatingWindowsHidden;
namespace Utils {
class ScreenRegionCapture;
}

// What the long screenshot is handed by its owner.
struct LongScreenshotLinks {
    // Creates the host window (through the feature's owner, which logs a failure); true when it exists
    // afterwards.
    // Empty: a start without a window does nothing.
    std::function<bool()> createWindow;
    // Opens the image editor on the pixels; true when it opened. Empty: it never does.
    std::function<bool(PixelImage image, int width, int height, int displayWidth, int displayHeight,
                       const std::wstring& name)>
        openEditor;
    // The Save button's dialog. Null: a save is refused (logged) and the panel stays.
    SaveDialog* saves = nullptr;
    // Where the target window's integrity level is read (the background pool). Empty: it is never read, and
    // the window counts as not running as administrator.
    PostJob postToBackgroundPool{};
};

class LongScreenshotController : public FeatureController {
public:
    using CaptureState = LongScreenshotState;

    static constexpr unsigned kScrollStepMs = 180;
    static constexpr unsigned kFirstCaptureMs = 120;
    static constexpr unsigned kSettleCaptureMs = 60;
    static constexpr unsigned kThemeCheckMs = 500;
    static constexpr int kStopAfter = 3;  // rejected frames, failed captures

    // config: the panel's theme; tips: where its results are told; texts: their language; reports: where a
    // failed encoding is recorded; ui: where the controller's calls are posted (all outlive it).
    LongScreenshotController(const ConfigManager& config, TipShower& tips, const Translator& texts,
                             ErrorReports& reports, UiPoster& ui, ToolkitApplication& toolkit,
                             LongScreenshotLinks links = {});
    ~LongScreenshotController() override;

    // The host window with the worker and the panel's lumo window, made when missing; null when they
    // cannot be had (logged).
    HWND EnsureWindow();
    // Starts a long screenshot of the region (screen pixels) whose pixels are the image; replaces a
    // running one.
    void StartOnWindowUnderCursor(const RECT& region, const PixelImage& image);
    // Ends the capture cycle (only while capturing).
    void FinishCapture(bool finishedByUser, bool reachedBottom);
    // Asks an open panel to rebuild (theme, language or settings change).
    void Refresh();
    // Ends everything; nothing when the window is not open.
    void Close();

    // Posted calls: a worker's answer; a panel command of the build of that generation; the save
    // dialog's outcome for the capture of that number; a rebuild.
    void OnResult(LongScreenshotResult result);
    void OnCommand(LongScreenshotCommand command, std::uint64_t generation);
    void OnSaved(bool saved, int number);
    void OnRebuild();

    bool IsOpen() const { return window_.IsWindow(); }
    CaptureState State() const { return state_; }
    HWND PanelWindow() const { return window_.lumoHandle(); }
    HWND TargetWindow() const { return targetWindow_; }
    int CaptureNumber() const { return static_cast<int>(captureGeneration_); }
    std::uint64_t BuildGeneration() const { return surfaceGeneration_; }
    bool Active() const { return active_; }
    int DisplayedHeight() const { return displayedHeight_; }
    bool FinishedByUser() const { return finishedByUser_; }
    bool ReachedBottom() const { return reachedBottom_; }
    // Why the capture stopped by itself (the panel's second hint line).
    LongScreenshotStop Stop() const { return stop_; }
    const RECT& PanelRect() const { return panelRect_; }
    const std::array<HWND, 4>& OutlineWindows() const { return outlines_; }
    // Scroll steps sent and screen captures taken since the start (the log's figures).
    int ScrollSteps() const { return scrollSteps_; }
    int Captures() const { return captures_; }
    FeatureWindow<LongScreenshotController>& Window() { return window_; }
    const FeatureWindow<LongScreenshotController>& Window() const { return window_; }

protected:
    // The screen capture of the region into the frame, whose memory is reused; false when it failed. A
    // seam for tests.
    virtual bool CaptureRegion(const RECT& region, Utils::ImageBuffer& frame);

private:
    void OnWindowGone() override;
    void StopWorker();
    double Scale() const;
    PreviewBox Box(int width, int height) const;
    LongScreenshotJobTarget JobTarget();
    LongPanelReplies Replies();
    void SetPanelSize(int cardWidth);
    void DrawOutlines();
    void DestroyOutlines();
    void BeginCapture();
    void OnScrollTimer();
    void OnCaptureTimer();
    void OnThemeTimer();
    void ScrollStep();
    // One wheel step over the target; false (logged) when the system took none.
    bool TurnWheel();
    void CaptureStep();
    void ProcessFrame(Utils::ImageBuffer frame);
    void HandleResult(LongScreenshotResult& result);
    void RunCommand(LongScreenshotCommand command);
    void Cancel();
    void Export(bool forEditor);
    void UpdatePreview(const PixelImage& preview, int height);
    void ToFinished();
    void ActivatePanel();
    // Whether a window other than the target lies over part of the region.
    bool RegionCovered() const;
    // Ends a capture that stopped by itself, with the reason the panel shows.
    void StopBy(bool endReached, std::int64_t rowsAppended);
    void BuildContent();
    void Build();
    // The screen capture and the frames' memory of the running capture: a frame taken for the next
    // capture, one given back; all let go when the capture stops.
    Utils::ImageBuffer TakeFrame();
    void GiveBackFrame(Utils::ImageBuffer frame);
    void ReleaseCaptureMemory();

    const ConfigManager& config_;
    TipShower& tips_;
    const Translator& texts_;
    ErrorReports& reports_;
    LongScreenshotLinks links_;
    FeatureWindow<LongScreenshotController> window_;
    RECT captureRect_{};
    RECT panelRect_{};
    HWND targetWindow_ = nullptr;
    std::shared_ptr<lumo::Image> previewImage_;
    int displayedHeight_ = 0;
    bool finishedByUser_ = false;
    bool reachedBottom_ = false;
    LongScreenshotStop stop_ = LongScreenshotStop::Unknown;
    bool darkTheme_ = false;
    bool scrollPending_ = false;
    int wheelNotches_ = 1;
    int rejectCount_ = 0;
    int captureFailures_ = 0;
    int settleCount_ = 0;
    int undrawnFrames_ = 0;  // frames in a row whose new rows the page had not drawn yet
    int shadowMargin_ = 0;
    bool active_ = false;
    bool frameInProcessing_ = false;
    CaptureState state_ = CaptureState::Idle;
    std::uint64_t captureGeneration_ = 0;
    std::uint64_t surfaceGeneration_ = 0;
    std::array<HWND, 4> outlines_{};
    std::shared_ptr<IoWorker> worker_;
    std::shared_ptr<LongScreenshotWorkerState> workerState_;
    Utils::ImageBuffer initialImage_;
    std::optional<Utils::ImageBuffer> previousFrame_;
    std::unique_ptr<Utils::ScreenRegionCapture> screen_;
    // The program's other floating windows over the region (pins, the QR code window), hidden while the page
    // is scrolled and captured: they would be in the frames and take the wheel.
    std::unique_ptr<FloatingWindowsHidden> outOfTheWay_;
    std::vector<Utils::ImageBuffer> spareFrames_;
    int scrollSteps_ = 0;
    int captures_ = 0;
};

// The long screenshot's owner in the program: the hub asks whether it captures and finishes the capture;
// the controller makes its window when a capture starts.
class LongScreenshotFeature final : public LongCaptureInput {
public:
    // As the controller's (all outlive the feature); the links' window maker is the controller's own.
    LongScreenshotFeature(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                          UiPoster& ui, ToolkitApplication& toolkit, LongScreenshotLinks links);

    bool IsCapturing() const override { return controller.State() == LongScreenshotState::Capturing; }
    HWND CaptureSurfaceWindow() const override { return controller.PanelWindow(); }
    void FinishCapture() override { controller.FinishCapture(true, false); }

    void DestroyWindow();

    LongScreenshotController controller;
};

// Start-up, UI thread: the long screenshot whose theme comes from the store, its tips from the tips window,
// its texts from the languages, whose failures go to the reports, whose saves go to the dialog, whose Edit button opens
// an editor of the list of editors, whose calls go through the UI dispatch (all outlive it) and whose target's
// integrity level is read on the background pool.
std::unique_ptr<LongScreenshotFeature> MakeLongScreenshot(const ConfigManager& config, TipShower& tips,
                                                          const Translator& texts, ErrorReports& reports,
                                                          SaveDialog& saves, ImageEditors& editors, UiPoster& ui,
                                                          ToolkitApplication& toolkit, PostJob postToBackgroundPool);

}  // namespace quorv
