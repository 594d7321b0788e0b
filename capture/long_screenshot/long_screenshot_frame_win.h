#pragma once
// The long screenshot frame ("Quorv_LongScreenshotFrame"): one hidden window of the hub that scrolls
// the window under a selected region with the wheel, captures the region after every step once the
// page stands still, has the worker stitch the new rows, and shows the progress in a panel beside the
// region (role 13) with a violet outline around it. When the capture ends, the panel offers Save As
// and Edit Image. UI thread.

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "capture/long_screenshot/long_screenshot_frame_map_win.h"
#include "capture/image/image_buffer.h"
#include "capture/long_screenshot/long_screenshot_decisions.h"
#include "capture/long_screenshot/long_screenshot_worker.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/popup/lumo_popup.h"

namespace lumo {
class Image;
}

namespace quorv {

class ConfigManager;
class ErrorReports;
class FloatingWindowRaiser;
class ImageEditors;
class IoWorker;
class SaveDialog;
class TipShower;
class Translator;

// What the long screenshot frame is handed by its owner.
struct LongScreenshotFrameLinks {
    // Creates the frame's window (the hub makes it with its slot's styles); true when it exists afterwards.
    // Empty: a start without a window does nothing.
    std::function<bool()> createWindow;
    // Opens the image editor on a PNG data URL of the given size; true when it opened. Empty: it never does.
    std::function<bool(const std::string& image, int width, int height, int displayWidth, int displayHeight,
                       const std::wstring& name)>
        openEditor;
    // The Save button's dialog. Null: a save is refused (logged) and the panel stays.
    SaveDialog* saves = nullptr;
};

class CLongScreenshotFrame : public LongScreenshotFrameMap {
public:
    using WorkerState = LongScreenshotWorkerState;
    using CaptureState = LongScreenshotState;

    static constexpr UINT_PTR kScrollTimer = 1002;
    static constexpr UINT_PTR kCaptureTimer = 1003;
    static constexpr UINT_PTR kThemeTimer = 1004;
    static constexpr UINT kScrollStepMs = 180;
    static constexpr UINT kFirstCaptureMs = 120;
    static constexpr UINT kSettleCaptureMs = 60;
    static constexpr UINT kThemeCheckMs = 500;
    static constexpr int kStopAfter = 3;  // rejected frames, failed captures

    // config: the panel's theme; tips: where its results are told; texts: their language; reports: where a
    // failed encoding is recorded; floatingWindows: keeps the panel over other programs' windows (all five
    // outlive the frame).
    CLongScreenshotFrame(const ConfigManager& config, TipShower& tips, const Translator& texts, ErrorReports& reports,
                         FloatingWindowRaiser& floatingWindows, LongScreenshotFrameLinks links = {});
    ~CLongScreenshotFrame() override;

    // Starts a long screenshot of the region (screen pixels) whose pixels are the image; replaces a
    // running one.
    void StartOnWindowUnderCursor(const RECT& region, const Utils::ImageBuffer& image);
    // Ends the capture cycle (only while capturing).
    void FinishCapture(bool finishedByUser, bool reachedBottom);

    CaptureState State() const { return state_; }
    HWND PanelWindow() const;
    HWND TargetWindow() const { return targetWindow_; }
    int CaptureNumber() const { return static_cast<int>(captureGeneration_); }
    std::uint64_t BuildGeneration() const { return surfaceGeneration_; }
    bool Active() const { return active_; }
    int DisplayedHeight() const { return displayedHeight_; }
    bool FinishedByUser() const { return finishedByUser_; }
    bool ReachedBottom() const { return reachedBottom_; }
    const RECT& PanelRect() const { return panelRect_; }
    const std::array<HWND, 4>& OutlineWindows() const { return outlines_; }
    // Scroll steps sent and screen captures taken since the start (the log's figures).
    int ScrollSteps() const { return scrollSteps_; }
    int Captures() const { return captures_; }

protected:
    int OnCreate() override;
    void DestroyOutlines() override;
    void StopWorker() override;
    void FreeProcessResult(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnProcessDone(WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnResultHandled(WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    LRESULT OnToolbarCommand(WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void BuildContent() override;
    void ResetOnDestroy() override;
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }

    // The screen capture of the region; a seam for tests.
    virtual std::optional<Utils::ImageBuffer> CaptureRegion(const RECT& region);

private:
    double Scale() const;
    PreviewBox Box(int width, int height) const;
    LongScreenshotJobTarget JobTarget() const;
    void SetPanelSize(int cardWidth);
    void DrawOutlines();
    void BeginCapture();
    void ScrollStep();
    // One wheel step over the target; false (logged) when the system took none.
    bool TurnWheel();
    void CaptureStep();
    void ProcessFrame(Utils::ImageBuffer frame);
    void HandleResult(LongScreenshotResult& result);
    void OnCommand(LongScreenshotCommand command);
    void Cancel();
    void Export(bool forEditor);
    void ResultHandled(bool close, int number);
    void UpdatePreview(const std::vector<std::uint8_t>& png, int height);
    void ToFinished();
    void ActivatePanel();
    void Build();

    LumoPopup popup_;
    RECT captureRect_{};
    RECT panelRect_{};
    HWND targetWindow_ = nullptr;
    std::shared_ptr<lumo::Image> previewImage_;
    int displayedHeight_ = 0;
    bool finishedByUser_ = false;
    bool reachedBottom_ = false;
    bool darkTheme_ = false;
    bool scrollPending_ = false;
    int wheelNotches_ = 1;
    int rejectCount_ = 0;
    int captureFailures_ = 0;
    int settleCount_ = 0;
    int shadowMargin_ = 0;
    bool active_ = false;
    bool frameInProcessing_ = false;
    CaptureState state_ = CaptureState::Idle;
    std::array<HWND, 4> outlines_{};
    const ConfigManager& config_;
    TipShower& tips_;
    const Translator& texts_;
    ErrorReports& reports_;
    FloatingWindowRaiser& floatingWindows_;
    LongScreenshotFrameLinks links_;
    std::shared_ptr<IoWorker> worker_;
    std::shared_ptr<WorkerState> workerState_;
    Utils::ImageBuffer initialImage_;
    std::optional<Utils::ImageBuffer> previousFrame_;
    int scrollSteps_ = 0;
    int captures_ = 0;
};

// The hub's long screenshot slot.
class LongScreenshotFeatureWindow : public FrameSlot<CLongScreenshotFrame> {
public:
    LongScreenshotFeatureWindow(const ConfigManager& config, TipShower& tips, const Translator& texts,
                                ErrorReports& reports, FloatingWindowRaiser& floatingWindows,
                                LongScreenshotFrameLinks links)
        : FrameSlot<CLongScreenshotFrame>(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                          WS_EX_NOREDIRECTIONBITMAP | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, config, tips,
                                          texts, reports, floatingWindows, std::move(links)) {}
    bool IsCapturing() const override { return frame.State() == LongScreenshotState::Capturing; }
    HWND CaptureSurfaceWindow() const override { return frame.PanelWindow(); }
    void FinishCapture() override { frame.FinishCapture(true, false); }
};

// Start-up, UI thread: fills the hub's slot with a frame whose window and editor come from the hub, whose
// theme comes from the store, its tips from the tips window, its texts from the languages, whose failures
// go to the reports, whose saves go to the dialog, whose panel the raiser keeps in front and whose Edit
// button opens an editor of the list of editors (all outlive it); the frame lives as long as the hub.
CLongScreenshotFrame& WireLongScreenshot(CInteractionFrame& hub, const ConfigManager& config, TipShower& tips,
                                         const Translator& texts, ErrorReports& reports, SaveDialog& saves,
                                         FloatingWindowRaiser& floatingWindows, ImageEditors& editors);

}  // namespace quorv
