#include "capture/screenshot/screenshot_controller_win.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "app/desktop/utils_clipboard_win.h"
#include "app/frames/frame_decisions.h"
#include "app/i18n/language_manager.h"
#include "app/runtime/ui_poster.h"
#include "app/telemetry/clipboard_reports.h"
#include "app/util/clock.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "capture/image/floating_windows_hidden_win.h"
#include "capture/image/image_codecs_win.h"
#include "capture/screenshot/element_rects_win.h"
#include "capture/screenshot/element_walk.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "capture/screenshot/window_candidates.h"
#include "capture/screenshot/window_candidates_win.h"
#include "capture/surface/image_performance_log.h"
#include "capture/surface/magnifier.h"
#include "capture/surface/native_image_surface.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/window_role.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/shared_caches.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

namespace {

VirtualScreen CurrentVirtualScreen() {
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

bool KeyDown(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// The desktop and the program's own overlays have no elements worth offering.
bool WorthElementScan(HWND window) {
    if (window == nullptr || window == GetDesktopWindow() || window == GetShellWindow() || !::IsWindow(window))
        return false;
    wchar_t className[16]{};
    GetClassNameW(window, className, 16);
    if (std::wstring_view(className) == L"WorkerW" || std::wstring_view(className) == L"Progman")
        return false;
    return !IsOwnOverlayRole(WindowRoleFromNumber(reinterpret_cast<INT_PTR>(GetPropW(window, kWindowRoleProperty))));
}

constexpr char kScreenshotCloseTimer[] = "close";
constexpr char kScreenshotThemeTimer[] = "theme";

FeatureWindowOptions ScreenshotHostOptions() {
    // A failure is logged and the overlay closed where the capture cannot go on; the window stays.
    FeatureWindowOptions options{"Screenshot", L"Quorv_ScreenshotFrame", false};
    options.traits = {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST};
    return options;
}

// The toolbar for the current appearance, its icons read from the resources the controller was handed.
ImageToolbarModel ToolbarModel(const ConfigManager& config, const ResourceManager* resources, const Translator& texts) {
    if (resources == nullptr)
        throw std::runtime_error("Missing screenshot toolbar icons");
    return BuildImageToolbarModel(config, *resources, texts);
}

}  // namespace

ScreenshotController::ScreenshotController(const ConfigManager& config, TipShower& tips, const Translator& texts,
                                           ErrorReports& reports, UiPoster& ui, ToolkitApplication& toolkit,
                                           Utils::ClipboardOwner& clipboard, ScreenshotLinks links)
    : config_(config),
      tips_(tips),
      texts_(texts),
      reports_(reports),
      clipboard_(clipboard),
      links_(std::move(links)),
      window_(ScreenshotHostOptions(), *this, ui, toolkit) {}

ScreenshotController::~ScreenshotController() {
    // The render thread ends here, while every part its tasks may call back into is alive.
    DestroyWindowIfValid(window_);
    window_.popup().Destroy();
}

HWND ScreenshotController::EnsureWindow() {
    if (window_.IsWindow())
        return window_.Handle();
    HWND host = window_.ensureWindow();
    if (host == nullptr)
        return nullptr;
    ownHwnd_.store(host);
    deferredClose_.Cancel();
    return host;
}

void ScreenshotController::OnWindowGone() {
    resultPending_ = false;
    captureGeneration_.fetch_add(1);
    overlayVisible_ = false;
    deferredClose_.Cancel();
    window_.popup().Destroy();
    // The overlay's render caches ended with its render thread; what it put in the shared caches goes too.
    lumo::releaseSharedCaches();
    ownHwnd_ = nullptr;
    surface_.reset();
    capturing_ = false;
    active_ = false;
    selectionExists_ = false;
    colorFormatDecimal_ = false;
    initialRegion_.reset();
    captureName_.clear();
    ForgetDesktop();
    candidates_.clear();
}

bool ScreenshotController::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SIZE:
            return true;
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_RBUTTONDOWN:
            return active_.load();
        case WM_CONTEXTMENU:
        case WM_RBUTTONUP:
            if (!active_.load())
                return false;
            BeginRightClickClose();
            return true;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return OnKeyDown(wParam, lParam);
        case kScreenshotShortcutMsg: {
            const ShortcutKeyFlags flags = DecodeShortcutKeyFlags(static_cast<std::uint64_t>(lParam));
            TakeShortcutKey(static_cast<unsigned>(wParam), flags.repeat, flags.ctrl, flags.shift);
            return true;
        }
        default:
            return false;
    }
}

void ScreenshotController::ClearKeyFlags() {
    selectionExists_ = false;
    if (resetKeyFlags_)
        resetKeyFlags_();
}

void ScreenshotController::Start(CaptureMode mode, std::optional<RECT> region, std::wstring name) {
    HWND foreground = GetForegroundWindow();
    HWND root = foreground != nullptr ? GetAncestor(foreground, GA_ROOT) : nullptr;
    if (root == nullptr)
        root = foreground;
    if (!window_.IsWindow() && !(links_.createWindow && links_.createWindow())) {
        LogFormat("[Screenshot] the screenshot window could not be created: {}", GetLastError());
        ShowCaptureFailureTip(tips_, texts_);
        return;
    }
    if (active_.load() && window_.lumoWindow() != nullptr && IsWindowVisible(window_.lumoHandle())) {
        // The shown overlay keeps its capture; a new start would orphan its results.
        LogFormat("[Screenshot] a capture is already on screen; start (mode {}) ignored", CaptureModeNumber(mode));
        return;
    }
    deferredClose_.Cancel();
    window_.stopTimer(kScreenshotCloseTimer);
    active_ = true;
    captureGeneration_.fetch_add(1);
    foregroundRoot_ = root;
    ClearKeyFlags();
    colorFormatDecimal_ = false;
    if (region && region->left < region->right && region->top < region->bottom)
        initialRegion_ = region;
    else
        initialRegion_.reset();
    captureName_ = std::move(name);
    startedAtMs_ = SteadyClockMs();
    trace_.clear();
    // The capture starts once the message that asked for it is over.
    window_.post(&ScreenshotController::OnStartCapture, mode);
}

void ScreenshotController::OnStartCapture(CaptureMode mode) {
    if (!active_.load())
        return;
    if (window_.lumoWindow() != nullptr && IsWindowVisible(window_.lumoHandle()))
        return;
    mode_ = mode;
    capturing_ = true;
    TraceStep("dispatch");
    const bool ran = window_.guard("native display", [&] {
        if (CaptureDesktop()) {
            ShowOverlay();
        } else {
            capturing_ = false;
            Close();
            ShowCaptureFailureTip(tips_, texts_);
        }
    });
    if (!ran)
        Close();
}

bool ScreenshotController::CaptureDesktop() {
    const VirtualScreen screen = CurrentVirtualScreen();
    const RECT rect{screen.left, screen.top, screen.left + screen.width, screen.top + screen.height};
    origin_ = {screen.left, screen.top};
    std::optional<PixelImage> image = CaptureScreenWithoutFloatingWindows(rect);
    if (!image) {
        LogFormat("[Screenshot] the desktop could not be captured ({}, {}, {} x {})", screen.left, screen.top,
                  screen.width, screen.height);
        return false;
    }
    desktopImage_ = std::move(*image);
    TraceStep("capture");
    return true;
}

void ScreenshotController::ShowOverlay() {
    const int width = desktopImage_.width;
    const int height = desktopImage_.height;
    LumoPopup& popup = window_.popup();
    // The lumo window of an earlier capture waits hidden, its render thread stopped: only the first
    // capture pays for making it (or a later one, should the window have gone meanwhile).
    if (popup.Window() != nullptr && !popup.Window()->isOpen())
        popup.Destroy();
    if (popup.Window() == nullptr) {
        popup.Create(window_.Handle(), WindowRole::Screenshot, false, 0,
                     LumoPopup::Bounds{origin_.x, origin_.y, width, height});
        TraceStep("window");
    }
    lumo::Win32Window* window = popup.Window();
    const std::uint64_t generation = captureGeneration_.load();
    ImageToolbarModel model = CurrentToolbarModel();
    TraceStep("toolbar");
    darkTheme_ = model.dark;
    // The surface takes the captured words as they are; the colour picker reads them through its document.
    surface_ = std::make_shared<NativeImageSurface>(
        std::exchange(desktopImage_, {}), false, std::move(model), [this, generation](NativeImageResult result) {
            // A copy's clipboard block is written here, on the render thread; the UI thread only places it.
            auto hop = std::make_shared<ScreenshotResultHop>();
            hop->resultAtMs = SteadyClockMs();
            if (result.kind == ImageResultKind::Done)
                hop->dib = Utils::ClipboardDib::FromPixels(result.image);
            hop->dibAtMs = SteadyClockMs();
            hop->result = std::move(result);
            if (!window_.post(&ScreenshotController::OnResultHop, generation, std::move(hop)))
                Log("[Screenshot] a result could not be handed to the UI thread");
        });
    desktopWidth_ = width;
    desktopHeight_ = height;
    desktopPixels_ = surface_->Document().SharedPixels();
    surface_->SetDefaultResultKind(DefaultResultKindForMode(mode_));
    TraceStep("surface");
    CollectCandidates();
    TraceStep("candidates");

    POINT cursor{};
    GetCursorPos(&cursor);
    const lumo::Point pointer{float(cursor.x - origin_.x), float(cursor.y - origin_.y)};
    // The hover under the pointer is set before the surface is in the window (no render thread reaches it
    // yet), so the frame painted while the bounds are set is already the one the user sees.
    surface_->SetHoverCandidates(candidates_);
    surface_->HoverAt(pointer);
    // The first frame is painted here, with the new bounds, while the render thread is still stopped (a
    // running one would be stopped for it and started again). The thread starts after it, so showing the
    // window paints nothing more on this thread.
    // The first frame's own times go into the start's line (the frame log below counts later frames).
    auto firstFrame = std::make_shared<std::optional<lumo::FrameTiming>>();
    window->onFrameStatistics = [firstFrame](const lumo::FrameTiming& timing) {
        if (!*firstFrame)
            *firstFrame = timing;
    };
    if (!window->setBoundsAndRoot(origin_.x, origin_.y, width, height, surface_))
        throw std::runtime_error("Cannot commit screenshot surface");
    TraceStep("root");
    if (*firstFrame)
        trace_ +=
            fmt::format(" (first frame: target {:.0f} layout {:.0f} paint {:.0f} present {:.0f})",
                        (*firstFrame)->target, (*firstFrame)->layout, (*firstFrame)->paint, (*firstFrame)->submit);
    InstallImagePerformanceLog(window, surface_, "Screenshot");
    window->startRenderThread();

    BOOL animate = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
        animate = TRUE;
    std::weak_ptr<NativeImageSurface> weak = surface_;
    const ScreenPoint origin = origin_;
    auto lastPoint = std::make_shared<POINT>(cursor);
    window->onFrame = [weak, origin, lastPoint, guard = window_.renderGuard()] {
        guard.run("frame input sampling", [&] {
            std::shared_ptr<NativeImageSurface> surface = weak.lock();
            if (!surface)
                return;
            POINT point{};
            if (!GetCursorPos(&point) || (point.x == lastPoint->x && point.y == lastPoint->y))
                return;
            *lastPoint = point;
            if (!surface->EditorMode() && !surface->HasSelection() && !surface->Selecting() && !surface->Drawing())
                surface->HoverAt({float(point.x - origin.x), float(point.y - origin.y)});
        });
    };
    std::optional<lumo::Rect> region;
    if (initialRegion_)
        region = lumo::Rect{float(initialRegion_->left - origin_.x), float(initialRegion_->top - origin_.y),
                            float(initialRegion_->right - initialRegion_->left),
                            float(initialRegion_->bottom - initialRegion_->top)};
    PostToSurface("focus", [region, animate = animate != FALSE](NativeImageSurface& surface) {
        if (region)
            surface.SetSelection(*region);
        surface.SetFramePointerMode(animate);
        surface.requestFocus();
    });
    window_.startTimer(kScreenshotThemeTimer, kThemeCheckMs, [this] { OnThemeTimer(); });
    ActivateSurface();
    StartUiaElementScan(foregroundRoot_, generation);
}

void ScreenshotController::PostToSurface(const char* what, std::function<void(NativeImageSurface&)> task) {
    if (surface_)
        window_.postToRender(what, [surface = surface_, task = std::move(task)] { task(*surface); });
}

void ScreenshotController::StartUiaElementScan(HWND window, std::uint64_t generation) {
    if (!WorthElementScan(window))
        return;
    // The walk ends early once this capture's surface is gone.
    std::weak_ptr<NativeImageSurface> capture = surface_;
    auto scan = [this, window, generation, capture] {
        std::vector<ScreenRect> rects = CollectUiaElementRects(window, [&capture] { return capture.expired(); });
        if (rects.empty() || capture.expired())
            return;
        if (!window_.post(&ScreenshotController::OnElementScanDone, window, generation, std::move(rects)))
            Log("[Screenshot] the element candidates could not be handed to the UI thread");
    };
    const PostJob& post = links_.postToBackgroundPool;
    if (!post || !post(std::move(scan)))
        Log("[Screenshot] the element scan could not be started");
}

void ScreenshotController::OnElementScanDone(HWND window, std::uint64_t generation, std::vector<ScreenRect> rects) {
    if (!AcceptCaptureHop(active_.load(), generation, captureGeneration_.load()) || !surface_ ||
        window_.lumoWindow() == nullptr)
        return;
    LogFormat("[Screenshot] {} element candidates", rects.size());
    std::vector<HoverCandidate> all =
        WithElementCandidates(candidates_, rects, reinterpret_cast<std::uint64_t>(window), origin_);
    PostToSurface("candidates", [all = std::move(all)](NativeImageSurface& surface) mutable {
        surface.SetHoverCandidates(std::move(all));
    });
}

void ScreenshotController::CollectCandidates() {
    std::vector<WindowRectEntry>& windows = windowRects_;
    if (!CollectTopLevelWindowRects(windows)) {
        Log("[Screenshot] the window list could not be read");
        windows.clear();
    }
    candidates_.clear();
    candidates_.reserve(windows.size());
    for (const WindowRectEntry& entry : windows)
        candidates_.push_back(ToSurfaceCandidate(entry.x, entry.y, entry.width, entry.height,
                                                 reinterpret_cast<std::uint64_t>(entry.window), origin_));
}

void ScreenshotController::ActivateSurface() {
    capturing_ = false;
    lumo::Win32Window* window = window_.lumoWindow();
    if (window == nullptr)
        return;
    window->show();
    TraceStep("show");
    HWND native = window_.lumoHandle();
    SetForegroundWindow(native);
    SetFocus(native);
    overlayVisible_ = true;
    if (startedAtMs_ != 0) {
        LogFormat("[Screenshot] overlay shown {} x {} at {},{} after {} ms", desktopWidth_, desktopHeight_, origin_.x,
                  origin_.y, SteadyClockMs() - startedAtMs_);
        startedAtMs_ = 0;
    }
    if (!trace_.empty()) {
        LogFormat("[Screenshot] start steps:{}", trace_);
        trace_.clear();
    }
    // While a region is chosen, a clipboard block and the region's memory are made ready for a copy.
    Utils::ClipboardDib::Prepare(desktopWidth_, desktopHeight_, links_.postToBackgroundPool);
    PrepareCopyRegion(captureGeneration_.load());
}

void ScreenshotController::PrepareCopyRegion(std::uint64_t generation) {
    if (copyRegionPrepared_ || !surface_ || !desktopPixels_)
        return;
    copyRegionPrepared_ = true;
    const std::size_t pixels = desktopPixels_->size();
    const bool posted = links_.postToBackgroundPool && links_.postToBackgroundPool([this, pixels, generation] {
        // The zeros write every page, so a copy's rows later land in memory already in place.
        auto storage = std::make_shared<std::vector<std::uint32_t>>(pixels);
        if (!window_.post(&ScreenshotController::OnCopyRegionStorage, generation, std::move(storage)))
            Log("[Screenshot] the copy's region memory could not be handed to the UI thread");
    });
    if (!posted)
        Log("[Screenshot] the copy's region memory could not be made ready");
}

void ScreenshotController::OnCopyRegionStorage(std::uint64_t generation,
                                               std::shared_ptr<std::vector<std::uint32_t>> storage) {
    if (!AcceptCaptureHop(active_.load(), generation, captureGeneration_.load()) || !surface_)
        return;
    PostToSurface("copy region memory", [storage = std::move(storage)](NativeImageSurface& surface) {
        surface.SetCopyRegionStorage(std::move(*storage));
    });
}

ImageToolbarModel ScreenshotController::CurrentToolbarModel() {
    const bool dark = ThemePalette(config_, "screenshot").dark;
    if (!toolbarModel_ || toolbarModel_->dark != dark)
        toolbarModel_ = ToolbarModel(config_, links_.resources, texts_);
    return *toolbarModel_;
}

void ScreenshotController::TraceStep(const char* step) {
    if (startedAtMs_ != 0)
        trace_ += fmt::format(" {} {}", step, SteadyClockMs() - startedAtMs_);
}

void ScreenshotController::HideOverlay() {
    overlayVisible_ = false;
    if (lumo::Win32Window* window = window_.lumoWindow())
        window->hide();
}

void ScreenshotController::OnResultHop(std::uint64_t generation, std::shared_ptr<ScreenshotResultHop> hop) {
    resultAtMs_ = hop->resultAtMs;
    resultTrace_ = fmt::format(" export {:.0f} dib {} hop {}", hop->result.exportMs, hop->dibAtMs - hop->resultAtMs,
                               SteadyClockMs() - hop->resultAtMs);
    if (!AcceptCaptureHop(active_.load(), generation, captureGeneration_.load()))
        return;
    NativeImageResult& result = hop->result;
    if (result.kind == ImageResultKind::SelectionState) {
        selectionExists_ = result.flag;
    } else if (result.kind == ImageResultKind::ColorFormat) {
        colorFormatDecimal_ = result.flag;
    } else {
        HandleScreenshotResult(std::move(result), std::move(hop->dib));
    }
}

void ScreenshotController::Close() {
    overlayVisible_ = false;
    captureGeneration_.fetch_add(1);
    if (!window_.onUiThread()) {
        if (!window_.post(&ScreenshotController::CloseOnUiThread))
            Log("[Screenshot] the close could not be handed to the UI thread");
        return;
    }
    CloseOnUiThread();
}

void ScreenshotController::CloseOnUiThread() {
    if (active_.exchange(false))
        Log("[Screenshot] capture closed");
    foregroundRoot_ = nullptr;
    windowRects_.clear();
    ClearKeyFlags();
    colorFormatDecimal_ = false;
    capturing_ = false;
    initialRegion_.reset();
    mode_ = CaptureMode::Free;
    ParkOverlay();
}

void ScreenshotController::ParkOverlay() {
    overlayVisible_ = false;
    resultPending_ = false;
    deferredClose_.Cancel();
    window_.stopTimer(kScreenshotCloseTimer);
    window_.stopTimer(kScreenshotThemeTimer);
    if (lumo::Win32Window* window = window_.lumoWindow()) {
        // Hidden with its render thread stopped, the window keeps for the next capture; the surface, and
        // with it the captured desktop, leaves it.
        window_.popup().TrimIdleResources();
        window->onFrame = nullptr;
        window->onFrameStatistics = nullptr;
        if (!window->replaceRoot(std::make_shared<lumo::Container>()))
            Log("[Screenshot] the overlay's surface could not be released");
    }
    surface_.reset();
    ForgetDesktop();
    Utils::ClipboardDib::DropPrepared();
    copyRegionPrepared_ = false;
    candidates_.clear();
    captureName_.clear();
    selectionExists_ = false;
    // What the overlay put in the shared caches goes with it.
    lumo::releaseSharedCaches();
}

void ScreenshotController::ForgetDesktop() {
    desktopImage_ = {};
    desktopWidth_ = 0;
    desktopHeight_ = 0;
    desktopPixels_.reset();
}

void ScreenshotController::BeginRightClickClose() {
    if (!active_.load() || !deferredClose_.Arm(SteadyClockMs()))
        return;
    Log("[Screenshot] cancel armed: closing once the right button is up");
    window_.startTimer(kScreenshotCloseTimer, DeferredClose::kTickMs, [this] { OnCloseTimer(); });
}

void ScreenshotController::OnCloseTimer() {
    if (!deferredClose_.Pending()) {
        window_.stopTimer(kScreenshotCloseTimer);
        return;
    }
    const std::int64_t now = SteadyClockMs();
    const std::int64_t armedAt = deferredClose_.ArmedAtMs();
    if (deferredClose_.DueAt(now, (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0)) {
        window_.stopTimer(kScreenshotCloseTimer);
        LogFormat("[Screenshot] cancel closes {} ms after it", now - armedAt);
        Close();
    }
}

void ScreenshotController::OnThemeTimer() {
    if (window_.lumoWindow() != nullptr && ThemePalette(config_, "screenshot").dark != darkTheme_)
        RefreshAppearance();
}

void ScreenshotController::RefreshAppearance() {
    if (window_.lumoWindow() == nullptr || !surface_)
        return;
    window_.guard("appearance", [&] {
        toolbarModel_.reset();
        ImageToolbarModel model = CurrentToolbarModel();
        darkTheme_ = model.dark;
        PostToSurface("appearance", [model = std::move(model)](NativeImageSurface& surface) mutable {
            surface.SetToolbarModel(std::move(model));
        });
    });
}

bool ScreenshotController::OnKeyDown(WPARAM key, LPARAM flags) {
    const bool ctrl = KeyDown(VK_CONTROL) || KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL);
    const bool shift = KeyDown(VK_SHIFT) || KeyDown(VK_LSHIFT) || KeyDown(VK_RSHIFT);
    const bool repeat = (flags & (1 << 30)) != 0;
    if (TakeShortcutKey(static_cast<unsigned>(key), repeat, ctrl, shift))
        return true;
    if (key == VK_ESCAPE) {
        Close();
        return true;
    }
    return false;
}

bool ScreenshotController::TakeShortcutKey(unsigned key, bool repeat, bool ctrl, bool shift) {
    ShortcutKeyScene scene;
    scene.active = active_.load();
    scene.overlayShown =
        window_.lumoWindow() != nullptr && window_.lumoHandle() != nullptr && IsWindowVisible(window_.lumoHandle());
    scene.selectionExists = selectionExists_.load();
    const ShortcutDecision decision = DecideShortcutKey(key, repeat, ctrl, shift, scene);
    switch (decision.action) {
        case ShortcutAction::NotConsumed:
            return false;
        case ShortcutAction::Swallow:
            return true;
        case ShortcutAction::CycleHover:
            PostToSurface("candidate shortcut", [backwards = decision.backwards](NativeImageSurface& surface) {
                surface.CycleHoverLevel(backwards);
            });
            return true;
        case ShortcutAction::MovePicker:
            return MovePickerCursorByKey(key, decision.fast);
        case ShortcutAction::DeliverArrow:
            PostToSurface("arrow shortcut", [decision](NativeImageSurface& surface) {
                surface.DeliverKey(decision.toolkitKey, decision.modifiers);
            });
            return true;
        case ShortcutAction::ToggleColorFormat:
            PostToSurface("color shortcut", [](NativeImageSurface& surface) { surface.ToggleColorFormat(); });
            return true;
        case ShortcutAction::CopyColor:
            return CopyPickerColor();
    }
    return false;
}

bool ScreenshotController::MovePickerCursorByKey(unsigned key, bool fast) {
    POINT cursor{};
    if (!GetCursorPos(&cursor))
        return false;
    const std::optional<ScreenPoint> to = NudgePickerPoint(key, fast, {cursor.x, cursor.y}, CurrentVirtualScreen());
    if (!to)
        return false;
    if (to->x == cursor.x && to->y == cursor.y)
        return true;
    if (!SetCursorPos(to->x, to->y)) {
        LogFormat("[Screenshot] SetCursorPos failed: {}", GetLastError());
        return false;
    }
    const lumo::Point point{float(to->x - origin_.x), float(to->y - origin_.y)};
    PostToSurface("picker nudge", [point](NativeImageSurface& surface) {
        if (!surface.HasSelection())
            surface.HoverAt(point);
    });
    return true;
}

bool ScreenshotController::CopyPickerColor() {
    POINT cursor{};
    if (!GetCursorPos(&cursor))
        return false;
    const VirtualScreen screen = CurrentVirtualScreen();
    const std::optional<std::uint32_t> color = desktopPixels_
                                                   ? DesktopPixelAt(desktopWidth_, desktopHeight_, *desktopPixels_,
                                                                    {cursor.x, cursor.y}, {screen.left, screen.top})
                                                   : std::nullopt;
    if (!color)
        return false;
    if (!Utils::SetClipboardText(clipboard_, Utf8ToWide(MagnifierColorText(*color, colorFormatDecimal_)),
                                 ClipboardReportsTo(reports_))) {
        Log("[Screenshot] the clipboard did not take the colour");
        ShowClipboardBusyTip(tips_, texts_);
    }
    return true;
}

}  // namespace quorv
