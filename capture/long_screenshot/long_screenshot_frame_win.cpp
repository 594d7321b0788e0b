#include "capture/long_screenshot/long_screenshot_frame_win.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/i18n/translator.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files_win.h"
#include "app/util/utils_input_win.h"
#include "capture/editor/image_editors_win.h"
#include "capture/image/image_codecs_win.h"
#include "capture/long_screenshot/long_screenshot_panel.h"
#include "capture/long_screenshot/long_screenshot_wheel.h"
#include "capture/save_dialog/save_dialog.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "input/hooks/window_probes_win.h"
#include "lumo/platform/image.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/boundary_failure.h"
#include "overlays/shared/theme_palette.h"
#include "overlays/shared/topmost_windows_win.h"

namespace quorv {

namespace {

constexpr const char* kLongShotTag = "LongScreenshot";
constexpr wchar_t kOutlineClass[] = L"Quorv_LongScreenshotOutline";
constexpr COLORREF kOutlineColour = RGB(0x8B, 0x5C, 0xF6);
constexpr int kOutlineThickness = 3;

// A UI-thread failure: logged with the operation, and the window goes.
template <typename Body>
void LongShotGuard(CLongScreenshotFrame& frame, const char* operation, Body&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        LogBoundaryFailure(kLongShotTag, operation, &e);
        DestroyWindowIfValid(frame);
    } catch (...) {
        LogBoundaryFailure(kLongShotTag, operation, nullptr);
        DestroyWindowIfValid(frame);
    }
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

CLongScreenshotFrame::CLongScreenshotFrame(const ConfigManager& config, TipShower& tips, const Translator& texts,
                                           ErrorReports& reports, FloatingWindowRaiser& floatingWindows,
                                           LongScreenshotFrameLinks links)
    : config_(config),
      tips_(tips),
      texts_(texts),
      reports_(reports),
      floatingWindows_(floatingWindows),
      links_(std::move(links)) {}

CLongScreenshotFrame::~CLongScreenshotFrame() = default;

HWND CLongScreenshotFrame::PanelWindow() const {
    return static_cast<HWND>(popup_.NativeWindow());
}

double CLongScreenshotFrame::Scale() const {
    const lumo::Win32Window* window = popup_.Window();
    return window != nullptr && window->scaleFactor() > 0 ? window->scaleFactor() : 1.0;
}

PreviewBox CLongScreenshotFrame::Box(int width, int height) const {
    return {ScaledLength(width, Scale()), ScaledLength(height, Scale())};
}

LongScreenshotJobTarget CLongScreenshotFrame::JobTarget() const {
    return {workerState_, CaptureNumber(), WindowMessageTarget(SystemWindowMessages(), Handle()), &reports_};
}

std::optional<Utils::ImageBuffer> CLongScreenshotFrame::CaptureRegion(const RECT& region) {
    // Captured every 60 to 120 ms: layered windows (tips, the program's own panel) are not wanted in the
    // page, and copying them would make the pointer flicker.
    return Utils::CaptureScreenRect(region, Utils::LayeredWindows::Exclude);
}

int CLongScreenshotFrame::OnCreate() {
    try {
        if (!worker_) {
            std::shared_ptr<IoWorker> worker = StartLongScreenshotWorker();
            if (worker) {
                worker_ = std::move(worker);
                workerState_ = std::make_shared<WorkerState>();
            } else {
                Log("[LongScreenshot] the worker did not start");
            }
        }
        popup_.Create(Handle(), WindowRole::LongScreenshot, false, 0);
        ArmTimer(kThemeTimer, kThemeCheckMs);
        return 0;
    } catch (const std::exception& e) {
        LogFormat("[LongScreenshot] initialization failed: {}", e.what());
    } catch (...) {
        Log("[LongScreenshot] initialization failed");
    }
    popup_.Destroy();
    StopWorker();
    return -1;
}

void CLongScreenshotFrame::StopWorker() {
    std::shared_ptr<IoWorker> worker = std::move(worker_);
    std::shared_ptr<WorkerState> state = std::move(workerState_);
    if (!worker)
        return;
    PostLongScreenshotReset(*worker, std::move(state));
    StopLongScreenshotWorker(*worker);
}

void CLongScreenshotFrame::FreeProcessResult(WPARAM, LPARAM lParam) {
    delete reinterpret_cast<LongScreenshotResult*>(lParam);
}

void CLongScreenshotFrame::ResetOnDestroy() {
    previewImage_.reset();
    scrollPending_ = false;
    active_ = false;
    frameInProcessing_ = false;
    state_ = CaptureState::Idle;
    initialImage_ = {};
    previousFrame_.reset();
}

void CLongScreenshotFrame::DestroyOutlines() {
    for (HWND& bar : outlines_) {
        if (bar != nullptr && ::IsWindow(bar))
            ::DestroyWindow(bar);
        bar = nullptr;
    }
}

void CLongScreenshotFrame::DrawOutlines() {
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

void CLongScreenshotFrame::SetPanelSize(int cardWidth) {
    const PanelGeometry geometry = SizeLongPanel({panelRect_.left, panelRect_.top, panelRect_.right, panelRect_.bottom},
                                                 shadowMargin_, cardWidth, Scale(), VirtualScreenBounds());
    panelRect_ = {geometry.window.left, geometry.window.top, geometry.window.right, geometry.window.bottom};
    shadowMargin_ = geometry.margin;
}

void CLongScreenshotFrame::StartOnWindowUnderCursor(const RECT& region, const Utils::ImageBuffer& image) {
    if (!IsWindow() && !(links_.createWindow && links_.createWindow()))
        return;
    if (!IsWindow() || image.pixels.empty() || image.width <= 0 || image.height <= 0)
        return;
    LongShotGuard(*this, "start", [&] {
        captureRect_ = region;
        initialImage_ = image;
        ++captureGeneration_;
        scrollPending_ = false;
        rejectCount_ = captureFailures_ = settleCount_ = 0;
        active_ = frameInProcessing_ = false;
        wheelNotches_ = 1;
        state_ = CaptureState::Idle;
        previousFrame_.reset();
        previewImage_.reset();
        displayedHeight_ = image.height;
        finishedByUser_ = reachedBottom_ = false;
        scrollSteps_ = captures_ = 0;
        KillTimers({kScrollTimer, kCaptureTimer});

        lumo::Win32Window* window = popup_.Window();
        if (window == nullptr)
            throw std::runtime_error("no panel window");
        window->setPosition(region.left, region.top);  // the scale of the region's monitor
        panelRect_ = {region.left, region.top, region.left, region.top};
        shadowMargin_ = 0;
        SetPanelSize(kLongPanelCaptureWidth);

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
        const ScreenPoint card = PlaceLongPanel({region.left, region.top, region.right, region.bottom},
                                                       innerWidth, innerHeight, VirtualScreenBounds());
        DrawOutlines();
        const int windowWidth = panelRect_.right - panelRect_.left;
        const int windowHeight = panelRect_.bottom - panelRect_.top;
        panelRect_ = {card.x - shadowMargin_, card.y - shadowMargin_, card.x - shadowMargin_ + windowWidth,
                      card.y - shadowMargin_ + windowHeight};
        SetWindowPos(PanelWindow(), HWND_TOPMOST, panelRect_.left, panelRect_.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        Build();
        if (!IsWindow())
            return;
        window->show();
        LogFormat("[LongScreenshot] started on {}x{} at {},{}", image.width, image.height, region.left, region.top);
        BeginCapture();
    });
}

void CLongScreenshotFrame::BeginCapture() {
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

void CLongScreenshotFrame::OnTimer(UINT_PTR id) {
    floatingWindows_.RaiseAfterForegroundChange();
    if (id == kThemeTimer) {
        try {
            if (HasToolkitWindow() && ThemePalette(config_, "screenshot").dark != darkTheme_)
                BuildContent();
        } catch (...) {
            Log("[LongScreenshot] theme refresh failed");
            DestroyWindowIfValid(*this);
        }
    } else if (id == kScrollTimer) {
        LongShotGuard(*this, "scroll", [this] { ScrollStep(); });
    } else if (id == kCaptureTimer) {
        KillTimers({kCaptureTimer});
        LongShotGuard(*this, "capture", [this] { CaptureStep(); });
    }
}

void CLongScreenshotFrame::ScrollStep() {
    if (state_ != CaptureState::Capturing || !active_ || targetWindow_ == nullptr || scrollPending_ ||
        frameInProcessing_)
        return;
    // The system drops input injected into a window of an administrator's program.
    if (IsElevatedAboveUs(targetWindow_)) {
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
    ArmTimer(kCaptureTimer, kFirstCaptureMs);
}

bool CLongScreenshotFrame::TurnWheel() {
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

void CLongScreenshotFrame::CaptureStep() {
    if (!active_ || targetWindow_ == nullptr)
        return;
    std::optional<Utils::ImageBuffer> frame = CaptureRegion(captureRect_);
    if (!frame) {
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
        previousFrame_ = std::move(*frame);
        settleCount_ = 1;
        ArmTimer(kCaptureTimer, kSettleCaptureMs);
        return;
    }
    if (CompareFrames(*previousFrame_, *frame) > kStandStillDifference && settleCount_ < 3) {
        ++settleCount_;
        previousFrame_ = std::move(*frame);
        ArmTimer(kCaptureTimer, kSettleCaptureMs);
        return;
    }
    ProcessFrame(std::move(*frame));
}

void CLongScreenshotFrame::ProcessFrame(Utils::ImageBuffer frame) {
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

void CLongScreenshotFrame::FinishCapture(bool finishedByUser, bool reachedBottom) {
    if (state_ != CaptureState::Capturing || !IsWindow())
        return;
    state_ = CaptureState::Finishing;
    KillTimers({kScrollTimer, kCaptureTimer});
    DestroyOutlines();
    scrollPending_ = frameInProcessing_ = false;
    rejectCount_ = captureFailures_ = settleCount_ = 0;
    previousFrame_.reset();
    SetPanelSize(kLongPanelResultWidth);
    finishedByUser_ = finishedByUser;
    reachedBottom_ = reachedBottom;
    LogFormat("[LongScreenshot] capture ends ({}{}) after {} steps and {} captures, {} rows",
              finishedByUser ? "finished" : "stopped", reachedBottom ? ", end of page" : "", scrollSteps_, captures_,
              displayedHeight_);
    BuildContent();
    if (!IsWindow())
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

LRESULT CLongScreenshotFrame::OnProcessDone(WPARAM, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    std::unique_ptr<LongScreenshotResult> result(reinterpret_cast<LongScreenshotResult*>(lParam));
    if (!result || result->captureNumber != CaptureNumber())
        return 0;
    try {
        HandleResult(*result);
    } catch (const std::exception& e) {
        LogFormat("[LongScreenshot] result failed: {}", e.what());
        DestroyWindowIfValid(*this);
    } catch (...) {
        Log("[LongScreenshot] result failed");
        DestroyWindowIfValid(*this);
    }
    return 0;
}

void CLongScreenshotFrame::HandleResult(LongScreenshotResult& result) {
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
            UpdatePreview(result.previewPng, result.height);
            ArmTimer(kScrollTimer, kScrollStepMs);
            Log("[LongScreenshot] scrolling");
            return;
        case LongScreenshotResultKind::Frame:
            if (state_ != CaptureState::Capturing)
                return;
            frameInProcessing_ = scrollPending_ = false;
            if (result.failed) {
                FinishCapture(false, false);
            } else if (result.endReached) {
                // A page that never moved has no end to report: the capture simply stopped.
                if (result.rowsAppended == 0)
                    FinishCapture(false, false);
                else
                    FinishCapture(true, true);
            } else if (result.ok) {
                wheelNotches_ = 1;
                rejectCount_ = 0;
                if (!result.noNewRows)
                    UpdatePreview(result.previewPng, result.height);
                if (result.full) {
                    Log("[LongScreenshot] the image is full: the capture stops");
                    FinishCapture(false, false);
                }
            } else if (++rejectCount_ >= kStopAfter) {
                Log("[LongScreenshot] three frames in a row could not be placed");
                FinishCapture(false, false);
            }
            return;
        case LongScreenshotResultKind::Final:
            if (state_ != CaptureState::Finishing)
                return;
            state_ = CaptureState::Finished;
            finishedByUser_ = result.ok;
            reachedBottom_ = result.endReached;
            UpdatePreview(result.previewPng, 0);
            return;
        case LongScreenshotResultKind::Save:
            if (state_ != CaptureState::Saving)
                return;
            if (!result.ok) {
                ToFinished();
                return;
            }
            {
                HWND self = Handle();
                const int number = CaptureNumber();
                auto finished = [self, number, &tips = tips_, &texts = texts_](SaveDialog::Result outcome) {
                    if (outcome == SaveDialog::Result::Saved && ::IsWindow(self))
                        ShowScreenshotTip(tips, texts, "long_screenshot.save_success", "Long screenshot saved");
                    ::PostMessageW(self, kMsgLongCaptureSaved, outcome == SaveDialog::Result::Saved ? 1 : 0,
                                   static_cast<LPARAM>(number));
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
        case LongScreenshotResultKind::Editor:
            if (state_ != CaptureState::OpeningEditor)
                return;
            if (result.ok && links_.openEditor &&
                links_.openEditor(result.dataUrl, result.image.width, result.image.height, 0, 0, result.fileName)) {
                DestroyWindowIfValid(*this);
                return;
            }
            if (result.ok)
                Log("[LongScreenshot] the image editor did not open");
            ToFinished();
            return;
    }
}

void CLongScreenshotFrame::ToFinished() {
    state_ = CaptureState::Finished;
    BuildContent();
}

void CLongScreenshotFrame::ActivatePanel() {
    if (HWND panel = PanelWindow())
        SetForegroundWindow(panel);
}

LRESULT CLongScreenshotFrame::OnResultHandled(WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    LongShotGuard(*this, "save completion",
                  [&] { ResultHandled(wParam != 0, static_cast<int>(static_cast<std::intptr_t>(lParam))); });
    return 0;
}

void CLongScreenshotFrame::ResultHandled(bool close, int number) {
    if (number != CaptureNumber())
        return;
    if (close) {
        DestroyWindowIfValid(*this);
        return;
    }
    state_ = CaptureState::Finished;
    ActivatePanel();
    BuildContent();
}

LRESULT CLongScreenshotFrame::OnToolbarCommand(WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = TRUE;
    if (!HasToolkitWindow() || static_cast<std::uint64_t>(lParam) != surfaceGeneration_)
        return 0;
    try {
        OnCommand(static_cast<LongScreenshotCommand>(wParam));
        if (IsWindow())
            BuildContent();
    } catch (const std::exception& e) {
        LogFormat("[LongScreenshot] action failed: {}", e.what());
        DestroyWindowIfValid(*this);
    } catch (...) {
        Log("[LongScreenshot] action failed");
        DestroyWindowIfValid(*this);
    }
    return 0;
}

void CLongScreenshotFrame::OnCommand(LongScreenshotCommand command) {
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

void CLongScreenshotFrame::Cancel() {
    KillTimers({kScrollTimer, kCaptureTimer});
    DestroyOutlines();
    scrollPending_ = false;
    rejectCount_ = captureFailures_ = settleCount_ = 0;
    ++captureGeneration_;
    active_ = frameInProcessing_ = false;
    state_ = CaptureState::Idle;
    previousFrame_.reset();
    if (worker_)
        PostLongScreenshotReset(*worker_, workerState_);
    initialImage_ = {};
    DestroyWindowIfValid(*this);
}

void CLongScreenshotFrame::Export(bool forEditor) {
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

void CLongScreenshotFrame::UpdatePreview(const std::vector<std::uint8_t>& png, int height) {
    try {
        if (!png.empty()) {
            std::shared_ptr<lumo::Image> image = lumo::Image::fromData(png.data(), png.size());
            if (!image || image->empty() || image->width() <= 0 || image->height() <= 0)
                throw std::runtime_error("Invalid long screenshot preview");
            previewImage_ = std::move(image);
        }
        if (height > 0)
            displayedHeight_ = height;
    } catch (const std::exception& e) {
        LogFormat("[LongScreenshot] preview failed: {}", e.what());
        DestroyWindowIfValid(*this);
        return;
    } catch (...) {
        Log("[LongScreenshot] preview failed");
        DestroyWindowIfValid(*this);
        return;
    }
    BuildContent();
}

void CLongScreenshotFrame::BuildContent() {
    try {
        Build();
    } catch (const std::exception& e) {
        LogFormat("[LongScreenshot] panel failed: {}", e.what());
        DestroyWindowIfValid(*this);
    } catch (...) {
        Log("[LongScreenshot] panel failed");
        DestroyWindowIfValid(*this);
    }
}

void CLongScreenshotFrame::Build() {
    lumo::Win32Window* window = popup_.Window();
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
    model.imageWidth = initialImage_.width;
    model.displayedHeight = displayedHeight_;
    model.preview = previewImage_;
    LongPanelContent content = BuildLongScreenshotPanel(
        model, palette,
        [&texts = texts_](const std::string& key, const std::string& fallback) {
            return texts.Translate(key, fallback);
        },
        WindowMessageTarget(SystemWindowMessages(), Handle()), generation);
    SetWindowTextW(native, Utf8ToWide(content.title).c_str());
    if (!window->setBoundsAndRoot(panelRect_.left, panelRect_.top, panelRect_.right - panelRect_.left,
                                  panelRect_.bottom - panelRect_.top, content.root))
        throw std::runtime_error("Cannot commit long screenshot panel");
}

CLongScreenshotFrame& WireLongScreenshot(CInteractionFrame& hub, const ConfigManager& config, TipShower& tips,
                                         const Translator& texts, ErrorReports& reports, SaveDialog& saves,
                                         FloatingWindowRaiser& floatingWindows, ImageEditors& editors) {
    LongScreenshotFrameLinks links;
    links.saves = &saves;
    links.createWindow = [&hub] { return hub.EnsureLongScreenshotFrame(); };
    links.openEditor = [&editors](const std::string& image, int width, int height, int displayWidth, int displayHeight,
                                  const std::wstring& name) {
        return editors.Open(image, width, height, displayWidth, displayHeight, name);
    };
    auto slot =
        std::make_unique<LongScreenshotFeatureWindow>(config, tips, texts, reports, floatingWindows, std::move(links));
    CLongScreenshotFrame& frame = slot->frame;
    hub.SetFeatureWindow(HubFeature::LongScreenshot, std::move(slot));
    return frame;
}

}  // namespace quorv
