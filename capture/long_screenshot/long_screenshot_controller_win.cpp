#include "capture/long_screenshot/long_screenshot_controller_win.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/i18n/translator.h"
#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files_win.h"
#include "app/util/utils_input_win.h"
#include "capture/editor/image_editors_win.h"
#include "capture/image/floating_windows_hidden_win.h"
#include "capture/image/screen_capture_win.h"
#include "capture/long_screenshot/long_screenshot_wheel.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "input/hooks/window_probes_win.h"
#include "lumo/platform/image.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

namespace {

constexpr const char* kLongShotTag = "LongScreenshot";
constexpr wchar_t kOutlineClass[] = L"Quorv_LongScreenshotOutline";
constexpr COLORREF kOutlineColour = RGB(0x8B, 0x5C, 0xF6);
constexpr int kOutlineThickness = 3;

constexpr char kScrollTimer[] = "scroll";
constexpr char kCaptureTimer[] = "capture";
constexpr char kThemeTimer[] = "theme";
// Frames kept for the next captures besides the one being compared.
constexpr std::size_t kSpareFrames = 2;

FeatureWindowOptions LongShotHostOptions() {
    FeatureWindowOptions options{kLongShotTag, L"Quorv_LongScreenshotFrame", true};
    options.traits = {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                      WS_EX_NOREDIRECTIONBITMAP | WS_EX_TOOLWINDOW | WS_EX_TOPMOST};
    return options;
}

bool RegisterOutlineClass() {
    static const bool registered = [] {
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof(cls);
        cls.lpfnWndProc = DefWindowProcW;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.hbrBackground = CreateSolidBrush(kOutlineColour);  // kept for the process
        cls.lpszClassName = kOutlineClass;
        return RegisterClassExW(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// Where the system sends the wheel (SPI_GETMOUSEWHEELROUTING), or -1 when it does not say.
int SystemWheelRouting() {
    UINT routing = 0;
    if (!SystemParametersInfoW(SPI_GETMOUSEWHEELROUTING, 0, &routing, 0))
        return -1;
    return static_cast<int>(routing);
}

ScreenRect VirtualScreenBounds() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

LongScreenshotController::LongScreenshotController(const ConfigManager& config, TipShower& tips,
                                                   const Translator& texts, ErrorReports& reports, UiPoster& ui,
                                                   ToolkitApplication& toolkit, LongScreenshotLinks links)
    : config_(config),
      tips_(tips),
      texts_(texts),
      reports_(reports),
      links_(std::move(links)),
      window_(LongShotHostOptions(), *this, ui, toolkit) {}

LongScreenshotController::~LongScreenshotController() {
    // The worker and the render thread end here, while every part they may call back into is alive.
    Close();
    StopWorker();
    window_.popup().Destroy();
}

HWND LongScreenshotController::EnsureWindow() {
    if (window_.IsWindow())
        return window_.Handle();
    HWND host = window_.ensureWindow();
    if (host == nullptr)
        return nullptr;
    const bool made = window_.guard("initialization", [&] {
        if (!worker_) {
            std::shared_ptr<IoWorker> worker = StartLongScreenshotWorker();
            if (worker) {
                worker_ = std::move(worker);
                workerState_ = std::make_shared<LongScreenshotWorkerState>();
            } else {
                Log("[LongScreenshot] the worker did not start");
            }
        }
        window_.popup().Create(host, WindowRole::LongScreenshot, false, 0);
        if (!window_.startTimer(kThemeTimer, kThemeCheckMs, [this] { OnThemeTimer(); }))
            Log("[LongScreenshot] the theme timer could not be set");
    });
    return made && window_.IsWindow() ? host : nullptr;
}

void LongScreenshotController::Close() {
    window_.checkUiThread("long screenshot close");
    DestroyWindowIfValid(window_);
}

void LongScreenshotController::OnWindowGone() {
    outOfTheWay_.reset();
    ++captureGeneration_;
    DestroyOutlines();
    StopWorker();
    ReleaseCaptureMemory();
    ++surfaceGeneration_;
    previewImage_.reset();
    scrollPending_ = false;
    active_ = false;
    frameInProcessing_ = false;
    state_ = CaptureState::Idle;
    initialImage_ = {};
    previousFrame_.reset();
}

void LongScreenshotController::StopWorker() {
    std::shared_ptr<IoWorker> worker = std::move(worker_);
    std::shared_ptr<LongScreenshotWorkerState> state = std::move(workerState_);
    if (!worker)
        return;
    PostLongScreenshotReset(*worker, std::move(state));
    StopLongScreenshotWorker(*worker);
}

double LongScreenshotController::Scale() const {
    const lumo::Win32Window* window = window_.lumoWindow();
    return window != nullptr && window->scaleFactor() > 0 ? window->scaleFactor() : 1.0;
}

PreviewBox LongScreenshotController::Box(int width, int height) const {
    return {ScaledLength(width, Scale()), ScaledLength(height, Scale())};
}

LongScreenshotJobTarget LongScreenshotController::JobTarget() {
    LongScreenshotAnswer answer = [this](LongScreenshotResult result) {
        return window_.post(&LongScreenshotController::OnResult, std::move(result));
    };
    return {workerState_, CaptureNumber(), std::move(answer), &reports_};
}

LongPanelReplies LongScreenshotController::Replies() {
    LongPanelReplies replies;
    replies.command = [this](LongScreenshotCommand command, std::uint64_t generation) {
        window_.post(&LongScreenshotController::OnCommand, command, generation);
    };
    replies.close = [this] { window_.post(&LongScreenshotController::Close); };
    replies.guard = window_.renderGuard();
    return replies;
}

bool LongScreenshotController::CaptureRegion(const RECT& region, Utils::ImageBuffer& frame) {
    // Captured every 60 to 120 ms: layered windows (tips, the program's own panel) are not wanted in the
    // page, and copying them would make the pointer flicker. The section is kept for the capture's life.
    if (!screen_ || !EqualRect(&screen_->Rect(), &region))
        screen_ = std::make_unique<Utils::ScreenRegionCapture>(region, Utils::LayeredWindows::Exclude);
    return screen_->CaptureInto(frame);
}

Utils::ImageBuffer LongScreenshotController::TakeFrame() {
    if (spareFrames_.empty())
        return {};
    Utils::ImageBuffer frame = std::move(spareFrames_.back());
    spareFrames_.pop_back();
    return frame;
}

void LongScreenshotController::GiveBackFrame(Utils::ImageBuffer frame) {
    if (active_ && state_ == CaptureState::Capturing && frame.pixels.capacity() > 0 &&
        spareFrames_.size() < kSpareFrames)
        spareFrames_.push_back(std::move(frame));
}

void LongScreenshotController::ReleaseCaptureMemory() {
    screen_.reset();
    spareFrames_.clear();
}

void LongScreenshotController::DestroyOutlines() {
    for (HWND& bar : outlines_) {
        if (bar != nullptr && ::IsWindow(bar))
            ::DestroyWindow(bar);
        bar = nullptr;
    }
}

void LongScreenshotController::DrawOutlines() {
    if (!RegisterOutlineClass())
        return;
    const int t = ScaledLength(kOutlineThickness, Scale());
    const RECT& r = captureRect_;
    const RECT bars[4] = {{r.left - t, r.top - t, r.right + t, r.top},
                          {r.left - t, r.bottom, r.right + t, r.bottom + t},
                          {r.left - t, r.top, r.left, r.bottom},
                          {r.right, r.top, r.right + t, r.bottom}};
    const std::wstring title = L"Quorv " + std::wstring(L"long screenshot outline");
    for (std::size_t i = 0; i < outlines_.size(); ++i) {
        const RECT& bar = bars[i];
        if (bar.right <= bar.left || bar.bottom <= bar.top)
            continue;
        HWND& window = outlines_[i];
        if (window == nullptr || !::IsWindow(window)) {
            window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE,
                                     kOutlineClass, title.c_str(), WS_POPUP, bar.left, bar.top, bar.right - bar.left,
                                     bar.bottom - bar.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (window == nullptr)
                continue;
            SetWindowRole(window, WindowRole::LongScreenshot);
        }
        SetWindowPos(window, HWND_TOPMOST, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
    }
}

void LongScreenshotController::SetPanelSize(int cardWidth) {
    const PanelGeometry geometry = SizeLongPanel({panelRect_.left, panelRect_.top, panelRect_.right, panelRect_.bottom},
                                                 shadowMargin_, cardWidth, Scale(), VirtualScreenBounds());
    panelRect_ = {geometry.window.left, geometry.window.top, geometry.window.right, geometry.window.bottom};
    shadowMargin_ = geometry.margin;
}

void LongScreenshotController::StartOnWindowUnderCursor(const RECT& region, const PixelImage& image) {
    if (!window_.IsWindow() && !(links_.createWindow && links_.createWindow()))
        return;
    if (!window_.IsWindow() || !image.IsValid())
        return;
    window_.guard("start", [&] {
        captureRect_ = region;
        initialImage_ = FrameRows(image);
        ++captureGeneration_;
        scrollPending_ = false;
        rejectCount_ = captureFailures_ = settleCount_ = undrawnFrames_ = 0;
        active_ = frameInProcessing_ = false;
        wheelNotches_ = 1;
        state_ = CaptureState::Idle;
        previousFrame_.reset();
        ReleaseCaptureMemory();
        previewImage_.reset();
        displayedHeight_ = image.height;
        finishedByUser_ = reachedBottom_ = false;
        stop_ = LongScreenshotStop::Unknown;
        scrollSteps_ = captures_ = 0;
        window_.stopTimer(kScrollTimer);
        window_.stopTimer(kCaptureTimer);

        lumo::Win32Window* window = window_.lumoWindow();
        if (window == nullptr)
            throw std::runtime_error("no panel window");
        window->setPosition(region.left, region.top);  // the scale of the region's monitor
        panelRect_ = {region.left, region.top, region.left, region.top};
        shadowMargin_ = 0;
        SetPanelSize(kLongPanelCaptureWidth);

        outOfTheWay_.reset();
        std::optional<PixelImage> shown;
        outOfTheWay_ = std::make_unique<FloatingWindowsHidden>(region, FloatingWindowsHidden::Which::All, &shown,
                                                               WindowRole::LongScreenshot);
        outOfTheWay_->WaitUntilUncovered(shown);
        const POINT centre{(region.left + region.right) / 2, (region.top + region.bottom) / 2};
        HWND target = WindowFromPoint(centre);
        DWORD process = 0;
        if (target != nullptr)
            GetWindowThreadProcessId(target, &process);
        if (target == nullptr ||
            (process == GetCurrentProcessId() && LongScreenshotRoleTargetsDesktop(GetWindowRole(target))))
            target = GetDesktopWindow();
        targetWindow_ = target;

        const int innerWidth = std::max<int>(1, panelRect_.right - panelRect_.left - 2 * shadowMargin_);
        const int innerHeight = std::max<int>(1, panelRect_.bottom - panelRect_.top - 2 * shadowMargin_);
        const ScreenPoint card = PlaceLongPanel({region.left, region.top, region.right, region.bottom}, innerWidth,
                                                innerHeight, VirtualScreenBounds());
        DrawOutlines();
        const int windowWidth = panelRect_.right - panelRect_.left;
        const int windowHeight = panelRect_.bottom - panelRect_.top;
        panelRect_ = {card.x - shadowMargin_, card.y - shadowMargin_, card.x - shadowMargin_ + windowWidth,
                      card.y - shadowMargin_ + windowHeight};
        SetWindowPos(PanelWindow(), HWND_TOPMOST, panelRect_.left, panelRect_.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        Build();
        if (!window_.IsWindow())
            return;
        window->show();
        LogFormat("[LongScreenshot] started on {}x{} at {},{}", image.width, image.height, region.left, region.top);
        BeginCapture();
    });
}

void LongScreenshotController::BeginCapture() {
    if (!worker_ || !IsLongScreenshotWorkerRunning(*worker_)) {
        Log("[LongScreenshot] no worker: the capture stops");
        state_ = CaptureState::Capturing;
        FinishCapture(false, false);
        return;
    }
    if (!PostLongScreenshotStart(*worker_, JobTarget(), initialImage_, Box(220, 320))) {
        Log("[LongScreenshot] the start could not be posted");
        state_ = CaptureState::Capturing;
        FinishCapture(false, false);
    }
}

void LongScreenshotController::OnThemeTimer() {
    window_.guard("theme refresh", [this] {
        if (window_.lumoWindow() != nullptr && ThemePalette(config_, "screenshot").dark != darkTheme_)
            BuildContent();
    });
}

void LongScreenshotController::OnScrollTimer() {
    window_.guard("scroll", [this] { ScrollStep(); });
}

void LongScreenshotController::OnCaptureTimer() {
    window_.stopTimer(kCaptureTimer);
    window_.guard("capture", [this] { CaptureStep(); });
}

void LongScreenshotController::ScrollStep() {
    if (state_ != CaptureState::Capturing || !active_ || targetWindow_ == nullptr || scrollPending_ ||
        frameInProcessing_)
        return;
    // The system drops input injected into a window of an administrator's program.
    if (IsElevatedAboveUs(targetWindow_, links_.postToBackgroundPool)) {
        Log("[LongScreenshot] the window runs as administrator and cannot be scrolled: the capture stops");
        ShowScreenshotTip(tips_, texts_, "long_screenshot.status_elevated",
                          "This window runs as administrator and cannot be scrolled by the long screenshot");
        FinishCapture(false, false);
        return;
    }
    if (!TurnWheel()) {
        FinishCapture(false, false);
        return;
    }
    ++scrollSteps_;
    scrollPending_ = true;
    window_.startTimer(kCaptureTimer, kFirstCaptureMs, [this] { OnCaptureTimer(); });
}

bool LongScreenshotController::TurnWheel() {
    HWND front = GetForegroundWindow();
    const bool targetInFront = front != nullptr && GetAncestor(targetWindow_, GA_ROOT) == GetAncestor(front, GA_ROOT);
    if (ChooseLongScreenshotWheelRoute(SystemWheelRouting(), targetInFront) == LongScreenshotWheelRoute::Inject) {
        // The wheel turns as the user's own, with the pointer over the region: windows that read the
        // wheel through pointer input or direct manipulation ignore a sent wheel message.
        POINT cursor{};
        GetCursorPos(&cursor);
        const LongScreenshotWheelStep step =
            PlanLongScreenshotWheel({cursor.x, cursor.y}, captureRect_.left, captureRect_.top, captureRect_.right,
                                    captureRect_.bottom, wheelNotches_);
        if (Utils::SendWheelAt(step.pointer, step.delta))
            return true;
        Log("[LongScreenshot] the wheel step was not taken: the capture stops");
        return false;
    }
    // The system gives the wheel to the focused window, which is not this one: the message goes to it.
    const short delta = static_cast<short>(wheelNotches_ * -WHEEL_DELTA);
    const int cx = (captureRect_.left + captureRect_.right) / 2;
    const int cy = (captureRect_.top + captureRect_.bottom) / 2;
    DWORD_PTR answer = 0;
    SetLastError(0);
    if (SendMessageTimeoutW(targetWindow_, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)),
                            MAKELPARAM(static_cast<WORD>(cx), static_cast<WORD>(cy)), SMTO_ABORTIFHUNG | SMTO_BLOCK, 80,
                            &answer) != 0)
        return true;
    LogFormat("[LongScreenshot] the wheel step failed: {}", GetLastError());
    return false;
}

void LongScreenshotController::CaptureStep() {
    if (!active_ || targetWindow_ == nullptr)
        return;
    Utils::ImageBuffer frame = TakeFrame();
    if (!CaptureRegion(captureRect_, frame)) {
        GiveBackFrame(std::move(frame));
        ++captureFailures_;
        LogFormat("[LongScreenshot] capture failed ({} in a row)", captureFailures_);
        if (captureFailures_ < kStopAfter)
            scrollPending_ = false;
        else
            FinishCapture(false, false);
        return;
    }
    ++captures_;
    captureFailures_ = 0;
    if (!previousFrame_) {
        previousFrame_ = std::move(frame);
        settleCount_ = 1;
        window_.startTimer(kCaptureTimer, kSettleCaptureMs, [this] { OnCaptureTimer(); });
        return;
    }
    if (CompareFrames(*previousFrame_, frame) > kStandStillDifference && settleCount_ < 3) {
        ++settleCount_;
        GiveBackFrame(std::move(*previousFrame_));
        previousFrame_ = std::move(frame);
        window_.startTimer(kCaptureTimer, kSettleCaptureMs, [this] { OnCaptureTimer(); });
        return;
    }
    ProcessFrame(std::move(frame));
}

void LongScreenshotController::ProcessFrame(Utils::ImageBuffer frame) {
    if (previousFrame_)
        GiveBackFrame(std::move(*previousFrame_));
    previousFrame_.reset();
    settleCount_ = 0;
    if (!active_) {
        scrollPending_ = false;
        return;
    }
    frameInProcessing_ = true;
    if (!worker_ || !PostLongScreenshotFrame(*worker_, JobTarget(), std::move(frame), Box(220, 320))) {
        Log("[LongScreenshot] a frame could not be posted");
        frameInProcessing_ = scrollPending_ = false;
        FinishCapture(false, false);
    }
}

void LongScreenshotController::FinishCapture(bool finishedByUser, bool reachedBottom) {
    if (state_ != CaptureState::Capturing || !window_.IsWindow())
        return;
    state_ = CaptureState::Finishing;
    window_.stopTimer(kScrollTimer);
    window_.stopTimer(kCaptureTimer);
    DestroyOutlines();
    outOfTheWay_.reset();
    scrollPending_ = frameInProcessing_ = false;
    rejectCount_ = captureFailures_ = settleCount_ = undrawnFrames_ = 0;
    previousFrame_.reset();
    ReleaseCaptureMemory();
    SetPanelSize(kLongPanelResultWidth);
    finishedByUser_ = finishedByUser;
    reachedBottom_ = reachedBottom;
    LogFormat("[LongScreenshot] capture ends ({}{}) after {} steps and {} captures, {} rows",
              finishedByUser ? "finished" : "stopped", reachedBottom ? ", end of page" : "", scrollSteps_, captures_,
              displayedHeight_);
    BuildContent();
    if (!window_.IsWindow())
        return;
    if (active_) {
        if (worker_ && PostLongScreenshotFinal(*worker_, JobTarget(), Box(300, 440), finishedByUser, reachedBottom))
            return;
        Log("[LongScreenshot] the final job could not be posted");
        finishedByUser_ = false;
    }
    state_ = CaptureState::Finished;
    BuildContent();
}

void LongScreenshotController::OnResult(LongScreenshotResult result) {
    GiveBackFrame(std::move(result.frame));
    if (!window_.IsWindow() || result.captureNumber != CaptureNumber())
        return;
    window_.guard("result", [&] { HandleResult(result); });
}

void LongScreenshotController::HandleResult(LongScreenshotResult& result) {
    switch (result.kind) {
        case LongScreenshotResultKind::Started:
            if (state_ != CaptureState::Idle)
                return;
            active_ = result.ok;
            state_ = CaptureState::Capturing;
            if (!result.ok) {
                FinishCapture(false, false);
                return;
            }
            {
                HWND root = GetAncestor(targetWindow_, GA_ROOT);
                SetForegroundWindow(root != nullptr ? root : targetWindow_);
            }
            UpdatePreview(result.preview, result.height);
            window_.startTimer(kScrollTimer, kScrollStepMs, [this] { OnScrollTimer(); });
            Log("[LongScreenshot] scrolling");
            return;
        case LongScreenshotResultKind::Frame:
            if (state_ != CaptureState::Capturing)
                return;
            frameInProcessing_ = false;
            if (result.undrawn && !result.failed) {
                // The page has moved but not drawn its new rows yet: the same step is captured again.
                LogFormat("[LongScreenshot] the page has not drawn its new rows yet: captured again ({} in a row)",
                          ++undrawnFrames_);
                window_.startTimer(kCaptureTimer, kSettleCaptureMs, [this] { OnCaptureTimer(); });
                return;
            }
            undrawnFrames_ = 0;
            scrollPending_ = false;
            if (result.failed) {
                FinishCapture(false, false);
            } else if (result.endReached) {
                StopBy(true, result.rowsAppended);
            } else if (result.ok) {
                wheelNotches_ = 1;
                rejectCount_ = 0;
                if (!result.noNewRows)
                    UpdatePreview(result.preview, result.height);
                if (result.full) {
                    Log("[LongScreenshot] the image is full: the capture stops");
                    FinishCapture(false, false);
                }
            } else if (++rejectCount_ >= kStopAfter) {
                Log("[LongScreenshot] three frames in a row could not be placed");
                StopBy(false, 0);
            }
            return;
        case LongScreenshotResultKind::Final:
            if (state_ != CaptureState::Finishing)
                return;
            state_ = CaptureState::Finished;
            finishedByUser_ = result.ok;
            reachedBottom_ = result.endReached;
            UpdatePreview(result.preview, 0);
            return;
        case LongScreenshotResultKind::Save:
            if (state_ != CaptureState::Saving)
                return;
            if (!result.ok) {
                ToFinished();
                return;
            }
            {
                // The dialog's outcome comes back on the UI thread; the host window lives as long as this
                // controller, so a host that is gone means nothing is told.
                HWND self = window_.Handle();
                const int number = CaptureNumber();
                auto finished = [this, self, number](SaveDialog::Result outcome) {
                    if (!::IsWindow(self))
                        return;
                    const bool saved = outcome == SaveDialog::Result::Saved;
                    if (saved)
                        ShowScreenshotTip(tips_, texts_, "long_screenshot.save_success", "Long screenshot saved");
                    window_.post(&LongScreenshotController::OnSaved, saved, number);
                };
                const bool queued =
                    links_.saves != nullptr &&
                    links_.saves->SaveImageAsync(std::move(result.image), std::move(result.fileName),
                                                 std::string("long") + "_screenshot", std::move(finished));
                if (!queued) {
                    Log("[LongScreenshot] the save could not be queued");
                    ToFinished();
                    ActivatePanel();
                }
            }
            return;
        case LongScreenshotResultKind::Editor: {
            if (state_ != CaptureState::OpeningEditor)
                return;
            const int width = result.image.width;
            const int height = result.image.height;
            if (result.ok && links_.openEditor &&
                links_.openEditor(std::move(result.image), width, height, 0, 0, result.fileName)) {
                Close();
                return;
            }
            if (result.ok)
                Log("[LongScreenshot] the image editor did not open");
            ToFinished();
            return;
        }
    }
}

bool LongScreenshotController::RegionCovered() const {
    HWND target = GetAncestor(targetWindow_, GA_ROOT);
    if (target == nullptr || targetWindow_ == GetDesktopWindow())
        return false;
    // Nine points spread over the region, each looked up as the system would give it the pointer.
    const RECT& r = captureRect_;
    for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column) {
            const POINT point{r.left + (r.right - r.left) * column / 4, r.top + (r.bottom - r.top) * row / 4};
            HWND root = GetAncestor(WindowFromPoint(point), GA_ROOT);
            if (root != nullptr && root != target && GetWindowRole(root) != WindowRole::LongScreenshot)
                return true;
        }
    }
    return false;
}

void LongScreenshotController::StopBy(bool endReached, std::int64_t rowsAppended) {
    stop_ = ChooseLongScreenshotStop(RegionCovered(), endReached, rowsAppended);
    LogFormat("[LongScreenshot] stopped by itself: {}",
              stop_ == LongScreenshotStop::WindowCovers     ? "a window covers the region"
              : stop_ == LongScreenshotStop::PageDidNotMove ? "the page did not move"
              : stop_ == LongScreenshotStop::EndReached     ? "the end was reached"
                                                            : "no reason known");
    // A page that never moved has no end to report: the capture simply stopped.
    if (stop_ == LongScreenshotStop::EndReached)
        FinishCapture(true, true);
    else
        FinishCapture(false, false);
}

void LongScreenshotController::ToFinished() {
    state_ = CaptureState::Finished;
    BuildContent();
}

void LongScreenshotController::ActivatePanel() {
    if (HWND panel = PanelWindow())
        SetForegroundWindow(panel);
}

void LongScreenshotController::OnSaved(bool saved, int number) {
    window_.guard("save completion", [&] {
        if (number != CaptureNumber())
            return;
        if (saved) {
            Close();
            return;
        }
        state_ = CaptureState::Finished;
        ActivatePanel();
        BuildContent();
    });
}

void LongScreenshotController::OnCommand(LongScreenshotCommand command, std::uint64_t generation) {
    if (window_.lumoWindow() == nullptr || generation != surfaceGeneration_)
        return;
    window_.guard("action", [&] {
        RunCommand(command);
        if (window_.IsWindow())
            BuildContent();
    });
}

void LongScreenshotController::RunCommand(LongScreenshotCommand command) {
    switch (command) {
        case LongScreenshotCommand::Complete:
            FinishCapture(true, false);
            break;
        case LongScreenshotCommand::Drag:
            ReleaseCapture();
            ::SendMessageW(PanelWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
            break;
        case LongScreenshotCommand::Cancel:
            Cancel();
            break;
        case LongScreenshotCommand::Save:
            Export(false);
            break;
        case LongScreenshotCommand::Edit:
            Export(true);
            break;
    }
}

void LongScreenshotController::Cancel() {
    window_.stopTimer(kScrollTimer);
    window_.stopTimer(kCaptureTimer);
    DestroyOutlines();
    outOfTheWay_.reset();
    scrollPending_ = false;
    rejectCount_ = captureFailures_ = settleCount_ = undrawnFrames_ = 0;
    ++captureGeneration_;
    active_ = frameInProcessing_ = false;
    state_ = CaptureState::Idle;
    previousFrame_.reset();
    ReleaseCaptureMemory();
    if (worker_)
        PostLongScreenshotReset(*worker_, workerState_);
    initialImage_ = {};
    Close();
}

void LongScreenshotController::Export(bool forEditor) {
    if (state_ != CaptureState::Finished || !active_ || !worker_)
        return;
    std::wstring name = Utils::MakeCaptureFileName(targetWindow_, L"Long" + std::wstring(L"Screenshot"));
    DestroyOutlines();
    state_ = forEditor ? CaptureState::OpeningEditor : CaptureState::Saving;
    if (!PostLongScreenshotExport(*worker_, JobTarget(), forEditor, std::move(name))) {
        Log("[LongScreenshot] the export could not be posted");
        state_ = CaptureState::Finished;
        ActivatePanel();
    }
}

void LongScreenshotController::UpdatePreview(const PixelImage& preview, int height) {
    const bool shown = window_.guard("preview", [&] {
        if (!preview.pixels.empty()) {
            std::shared_ptr<lumo::Image> image =
                preview.IsValid() ? lumo::Image::fromPixels(preview.pixels, preview.width, preview.height) : nullptr;
            if (!image || image->empty() || image->width() <= 0 || image->height() <= 0)
                throw std::runtime_error("Invalid long screenshot preview");
            previewImage_ = std::move(image);
        }
        if (height > 0)
            displayedHeight_ = height;
    });
    if (shown)
        BuildContent();
}

void LongScreenshotController::Refresh() {
    if (window_.IsWindow())
        window_.post(&LongScreenshotController::OnRebuild);
}

void LongScreenshotController::OnRebuild() {
    BuildContent();
}

void LongScreenshotController::BuildContent() {
    window_.guard("panel", [this] { Build(); });
}

void LongScreenshotController::Build() {
    lumo::Win32Window* window = window_.lumoWindow();
    if (window == nullptr || initialImage_.pixels.empty())
        return;
    HWND native = PanelWindow();
    RECT shown{};
    if (IsWindowVisible(native) && GetWindowRect(native, &shown)) {
        const int width = panelRect_.right - panelRect_.left;
        const int height = panelRect_.bottom - panelRect_.top;
        panelRect_ = {shown.left, shown.top, shown.left + width, shown.top + height};
    }
    const std::uint64_t generation = ++surfaceGeneration_;
    const ThemePalette palette(config_, "screenshot");
    darkTheme_ = palette.dark;
    LongPanelModel model;
    model.state = state_;
    model.active = active_;
    model.finishedByUser = finishedByUser_;
    model.reachedBottom = reachedBottom_;
    model.stop = stop_;
    model.imageWidth = initialImage_.width;
    model.displayedHeight = displayedHeight_;
    model.preview = previewImage_;
    LongPanelContent content = BuildLongScreenshotPanel(
        model, palette,
        [&texts = texts_](const std::string& key, const std::string& fallback) {
            return texts.Translate(key, fallback);
        },
        Replies(), generation);
    SetWindowTextW(native, Utf8ToWide(content.title).c_str());
    if (!window->setBoundsAndRoot(panelRect_.left, panelRect_.top, panelRect_.right - panelRect_.left,
                                  panelRect_.bottom - panelRect_.top, content.root))
        throw std::runtime_error("Cannot commit long screenshot panel");
}

LongScreenshotFeature::LongScreenshotFeature(const ConfigManager& config, TipShower& tips, const Translator& texts,
                                             ErrorReports& reports, UiPoster& ui, ToolkitApplication& toolkit,
                                             LongScreenshotLinks links)
    : controller(config, tips, texts, reports, ui, toolkit, [&] {
          links.createWindow = [this] {
              if (controller.EnsureWindow() != nullptr)
                  return true;
              LogFormat("[LongScreenshot] the window could not be created: {}", GetLastError());
              return false;
          };
          return std::move(links);
      }()) {}

void LongScreenshotFeature::DestroyWindow() {
    if (controller.IsOpen())
        controller.Window().DestroyWindow();
}

std::unique_ptr<LongScreenshotFeature> MakeLongScreenshot(const ConfigManager& config, TipShower& tips,
                                                          const Translator& texts, ErrorReports& reports,
                                                          SaveDialog& saves, ImageEditors& editors, UiPoster& ui,
                                                          ToolkitApplication& toolkit, PostJob postToBackgroundPool) {
    LongScreenshotLinks links;
    links.saves = &saves;
    links.postToBackgroundPool = std::move(postToBackgroundPool);
    links.openEditor = [&editors](PixelImage image, int width, int height, int displayWidth, int displayHeight,
                                  const std::wstring& name) {
        return editors.Open(std::move(image), width, height, displayWidth, displayHeight, name);
    };
    return std::make_unique<LongScreenshotFeature>(config, tips, texts, reports, ui, toolkit, std::move(links));
}

}  // namespace quorv
