#include "capture/screenshot/screenshot_frame_win.h"

#include <exception>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "app/desktop/utils_clipboard_win.h"
#include "app/i18n/language_manager.h"
#include "app/runtime/ui_poster.h"
#include "app/runtime/workers.h"
#include "app/telemetry/clipboard_reports.h"
#include "app/util/clock.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "capture/image/image_codecs_win.h"
#include "capture/screenshot/element_rects_win.h"
#include "capture/screenshot/element_walk.h"
#include "capture/screenshot/screenshot_tips_win.h"
#include "capture/screenshot/window_candidates.h"
#include "capture/screenshot/window_candidates_win.h"
#include "capture/surface/image_performance_log.h"
#include "capture/surface/magnifier.h"
#include "capture/surface/native_image_surface.h"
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

// The toolbar for the current appearance, its icons read from the resources the frame was handed.
ImageToolbarModel ToolbarModel(const ConfigManager& config, const ResourceManager* resources, const Translator& texts) {
    if (resources == nullptr)
        throw std::runtime_error("Missing screenshot toolbar icons");
    return BuildImageToolbarModel(config, *resources, texts);
}

}  // namespace

CScreenshotFrame::CScreenshotFrame(const ConfigManager& config, TipShower& tips, const Translator& texts,
                                   ErrorReports& reports, UiPoster& ui, Utils::ClipboardOwner& clipboard,
                                   ScreenshotFrameLinks links)
    : config_(config),
      tips_(tips),
      texts_(texts),
      reports_(reports),
      ui_(ui),
      clipboard_(clipboard),
      links_(std::move(links)) {}

CScreenshotFrame::~CScreenshotFrame() {
    popup_.Destroy();
}

BOOL CScreenshotFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                            DWORD mapId) {
    if (message == WM_CREATE)
        ownHwnd_.store(window);
    return ScreenshotFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
}

void CScreenshotFrame::ClearKeyFlags() {
    selectionExists_ = false;
    if (resetKeyFlags_)
        resetKeyFlags_();
}

void CScreenshotFrame::Start(int mode, const RECT* region, const std::wstring& name) {
    HWND foreground = GetForegroundWindow();
    HWND root = foreground != nullptr ? GetAncestor(foreground, GA_ROOT) : nullptr;
    if (root == nullptr)
        root = foreground;
    if (!IsWindow() && !(links_.createWindow && links_.createWindow())) {
        LogFormat("[Screenshot] the screenshot window could not be created: {}", GetLastError());
        ShowCaptureFailureTip(tips_, texts_);
        return;
    }
    if (active_.load() && popup_.Window() != nullptr && IsWindowVisible(static_cast<HWND>(popup_.NativeWindow()))) {
        // The shown overlay keeps its capture; a new start would orphan its results.
        LogFormat("[Screenshot] a capture is already on screen; start (mode {}) ignored", mode);
        return;
    }
    deferredClose_.Cancel();
    KillTimer(Handle(), kCloseTimer);
    active_ = true;
    captureGeneration_.fetch_add(1);
    foregroundRoot_ = root;
    ClearKeyFlags();
    colorFormatDecimal_ = false;
    hasInitialRegion_ = region != nullptr && region->left < region->right && region->top < region->bottom;
    if (hasInitialRegion_)
        initialRegion_ = *region;
    captureName_ = name;
    startedAtMs_ = SteadyClockMs();
    trace_.clear();
    PostMessage(kMsgCaptureStart, static_cast<WPARAM>(mode), 0);
}

LRESULT CScreenshotFrame::OnStartCapture(WPARAM mode) {
    if (!active_.load())
        return 0;
    if (popup_.Window() != nullptr && IsWindowVisible(static_cast<HWND>(popup_.NativeWindow())))
        return 0;
    mode_ = static_cast<int>(mode);
    capturing_ = true;
    TraceStep("dispatch");
    try {
        if (CaptureDesktop()) {
            SendStartMessages();
        } else {
            capturing_ = false;
            Close();
            ShowCaptureFailureTip(tips_, texts_);
        }
    } catch (const std::exception& e) {
        LogFormat("[Screenshot] native display failed: {}", e.what());
        Close();
    } catch (...) {
        Log("[Screenshot] native display failed");
        Close();
    }
    return 0;
}

bool CScreenshotFrame::CaptureDesktop() {
    const VirtualScreen screen = CurrentVirtualScreen();
    const RECT rect{screen.left, screen.top, screen.left + screen.width, screen.top + screen.height};
    origin_ = {screen.left, screen.top};
    std::optional<PixelImage> image = Utils::CaptureScreenRect(rect);
    if (!image) {
        LogFormat("[Screenshot] the desktop could not be captured ({}, {}, {} x {})", screen.left, screen.top,
                  screen.width, screen.height);
        return false;
    }
    desktopImage_ = std::move(*image);
    TraceStep("capture");
    return true;
}

void CScreenshotFrame::SendStartMessages() {
    PixelImage image = desktopImage_;
    TraceStep("pixels");
    const int width = image.width;
    const int height = image.height;
    // The toolkit window of an earlier capture waits hidden, its render thread stopped: only the first
    // capture pays for making it (or a later one, should the window have gone meanwhile).
    if (popup_.Window() != nullptr && !popup_.Window()->isOpen())
        popup_.Destroy();
    if (popup_.Window() == nullptr) {
        popup_.Create(Handle(), WindowRole::Screenshot, false, 0,
                      LumoPopup::Bounds{origin_.x, origin_.y, width, height});
        TraceStep("window");
    }
    lumo::Win32Window* window = popup_.Window();
    const std::uint64_t generation = captureGeneration_.load();
    ImageToolbarModel model = CurrentToolbarModel();
    TraceStep("toolbar");
    darkTheme_ = model.dark;
    HWND own = Handle();
    surface_ = std::make_shared<NativeImageSurface>(
        std::move(image), false, std::move(model), [this, generation](NativeImageResult result) {
            // A copy's clipboard block is written here, on the render thread; the UI thread only places it.
            // (Held by a shared pointer: the UI thread's tasks are copyable.)
            const std::int64_t resultAtMs = SteadyClockMs();
            auto dib = std::make_shared<std::optional<Utils::ClipboardDib>>();
            if (result.kind == ImageResultKind::Done)
                *dib = Utils::ClipboardDib::FromPixels(result.image);
            const std::int64_t dibAtMs = SteadyClockMs();
            if (!ui_.PostToUi([this, generation, result = std::move(result), dib, resultAtMs, dibAtMs]() mutable {
                    resultAtMs_ = resultAtMs;
                    resultTrace_ = fmt::format(" dib {} hop {}", dibAtMs - resultAtMs, SteadyClockMs() - resultAtMs);
                    OnResultHop(generation, std::move(result), std::move(*dib));
                }))
                Log("[Screenshot] a result could not be handed to the UI thread");
        });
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
        trace_ += fmt::format(" (first frame: target {:.0f} layout {:.0f} paint {:.0f} present {:.0f})",
                              (*firstFrame)->target, (*firstFrame)->layout, (*firstFrame)->paint,
                              (*firstFrame)->submit);
    InstallImagePerformanceLog(window, surface_, "Screenshot");
    window->startRenderThread();

    BOOL animate = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
        animate = TRUE;
    std::weak_ptr<NativeImageSurface> weak = surface_;
    const ScreenPoint origin = origin_;
    auto lastPoint = std::make_shared<POINT>(cursor);
    window->onFrame = [weak, origin, own, lastPoint] {
        try {
            std::shared_ptr<NativeImageSurface> surface = weak.lock();
            if (!surface)
                return;
            POINT point{};
            if (!GetCursorPos(&point) || (point.x == lastPoint->x && point.y == lastPoint->y))
                return;
            *lastPoint = point;
            if (!surface->EditorMode() && !surface->HasSelection() && !surface->Selecting() && !surface->Drawing())
                surface->HoverAt({float(point.x - origin.x), float(point.y - origin.y)});
        } catch (...) {
            Log("[Screenshot] frame input sampling failed");
            ::PostMessageW(own, WM_CLOSE, 0, 0);
        }
    };
    const bool hasRegion = hasInitialRegion_;
    const lumo::Rect region{float(initialRegion_.left - origin_.x), float(initialRegion_.top - origin_.y),
                            float(initialRegion_.right - initialRegion_.left),
                            float(initialRegion_.bottom - initialRegion_.top)};
    window->postToRenderThread([surface = surface_, hasRegion, region, animate = animate != FALSE]() mutable {
        try {
            if (hasRegion)
                surface->SetSelection(region);
            surface->SetFramePointerMode(animate);
            surface->requestFocus();
        } catch (...) {
            Log("[Screenshot] focus failed");
        }
    });
    ArmTimer(kThemeTimer, 500);
    ActivateSurface();
    StartUiaElementScan(foregroundRoot_, generation);
}

void CScreenshotFrame::StartUiaElementScan(HWND window, std::uint64_t generation) {
    if (!WorthElementScan(window))
        return;
    // The walk ends early once this capture's surface is gone.
    std::weak_ptr<NativeImageSurface> capture = surface_;
    const bool posted = PostToBackgroundPool([this, window, generation, capture] {
        std::vector<ScreenRect> rects = CollectUiaElementRects(window, [&capture] { return capture.expired(); });
        if (rects.empty() || capture.expired())
            return;
        if (!ui_.PostToUi([this, window, generation, rects = std::move(rects)]() mutable {
                OnElementScanDone(window, generation, std::move(rects));
            }))
            Log("[Screenshot] the element candidates could not be handed to the UI thread");
    });
    if (!posted)
        Log("[Screenshot] the element scan could not be started");
}

void CScreenshotFrame::OnElementScanDone(HWND window, std::uint64_t generation, std::vector<ScreenRect> rects) {
    lumo::Win32Window* toolkitWindow = popup_.Window();
    if (!AcceptCaptureHop(active_.load(), generation, captureGeneration_.load()) || !surface_ ||
        toolkitWindow == nullptr)
        return;
    LogFormat("[Screenshot] {} element candidates", rects.size());
    std::vector<HoverCandidate> all =
        WithElementCandidates(candidates_, rects, reinterpret_cast<std::uint64_t>(window), origin_);
    toolkitWindow->postToRenderThread([surface = surface_, all = std::move(all)]() mutable {
        try {
            surface->SetHoverCandidates(std::move(all));
        } catch (const std::exception& e) {
            LogFormat("[Screenshot] candidates failed: {}", e.what());
        } catch (...) {
            Log("[Screenshot] candidates failed");
        }
    });
}

void CScreenshotFrame::CollectCandidates() {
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

void CScreenshotFrame::ActivateSurface() {
    capturing_ = false;
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr)
        return;
    window->show();
    TraceStep("show");
    HWND native = static_cast<HWND>(popup_.NativeWindow());
    SetForegroundWindow(native);
    SetFocus(native);
    overlayVisible_ = true;
    if (startedAtMs_ != 0) {
        LogFormat("[Screenshot] overlay shown {} x {} at {},{} after {} ms", desktopImage_.width, desktopImage_.height,
                  origin_.x, origin_.y, SteadyClockMs() - startedAtMs_);
        startedAtMs_ = 0;
    }
    if (!trace_.empty()) {
        LogFormat("[Screenshot] start steps:{}", trace_);
        trace_.clear();
    }
    // While a region is chosen, a clipboard block of the whole image is made ready for a copy.
    Utils::ClipboardDib::Prepare(desktopImage_.width, desktopImage_.height);
}

ImageToolbarModel CScreenshotFrame::CurrentToolbarModel() {
    const bool dark = ThemePalette(config_, "screenshot").dark;
    if (!toolbarModel_ || toolbarModel_->dark != dark)
        toolbarModel_ = ToolbarModel(config_, links_.resources, texts_);
    return *toolbarModel_;
}

void CScreenshotFrame::TraceStep(const char* step) {
    if (startedAtMs_ != 0)
        trace_ += fmt::format(" {} {}", step, SteadyClockMs() - startedAtMs_);
}

void CScreenshotFrame::HideOverlay() {
    overlayVisible_ = false;
    if (lumo::Win32Window* window = popup_.Window())
        window->hide();
}

void CScreenshotFrame::OnResultHop(std::uint64_t generation, NativeImageResult result,
                                   std::optional<Utils::ClipboardDib> dib) {
    if (!AcceptCaptureHop(active_.load(), generation, captureGeneration_.load()))
        return;
    if (result.kind == ImageResultKind::SelectionState) {
        selectionExists_ = result.flag;
    } else if (result.kind == ImageResultKind::ColorFormat) {
        colorFormatDecimal_ = result.flag;
    } else {
        HandleScreenshotResult(std::move(result), std::move(dib));
    }
}

void CScreenshotFrame::Close() {
    overlayVisible_ = false;
    captureGeneration_.fetch_add(1);
    const HWND own = ownHwnd_.load();
    const bool ownThread = own != nullptr && GetWindowThreadProcessId(own, nullptr) == GetCurrentThreadId();
    if (!ui_.IsOnUiThread() && !ownThread) {
        if (!ui_.PostToUi([this] { CloseOnUiThread(); }))
            Log("[Screenshot] the close could not be handed to the UI thread");
        return;
    }
    CloseOnUiThread();
}

void CScreenshotFrame::CloseOnUiThread() {
    if (active_.exchange(false))
        Log("[Screenshot] capture closed");
    foregroundRoot_ = nullptr;
    windowRects_.clear();
    ClearKeyFlags();
    colorFormatDecimal_ = false;
    capturing_ = false;
    hasInitialRegion_ = false;
    mode_ = 0;
    ParkOverlay();
}

void CScreenshotFrame::ParkOverlay() {
    overlayVisible_ = false;
    resultPending_ = false;
    deferredClose_.Cancel();
    if (IsWindow()) {
        KillTimer(Handle(), kCloseTimer);
        KillTimer(Handle(), kThemeTimer);
    }
    if (lumo::Win32Window* window = popup_.Window()) {
        // Hidden with its render thread stopped, the window keeps for the next capture; the surface, and
        // with it the captured desktop, leaves it.
        popup_.TrimIdleResources();
        window->onFrame = nullptr;
        window->onFrameStatistics = nullptr;
        if (!window->replaceRoot(std::make_shared<lumo::Container>()))
            Log("[Screenshot] the overlay's surface could not be released");
    }
    surface_.reset();
    desktopImage_ = {};
    Utils::ClipboardDib::DropPrepared();
    candidates_.clear();
    captureName_.clear();
    selectionExists_ = false;
    // What the overlay put in the shared caches goes with it.
    lumo::releaseSharedCaches();
}

void CScreenshotFrame::DestroyPopup() {
    overlayVisible_ = false;
    deferredClose_.Cancel();
    popup_.Destroy();
    // The overlay's render caches ended with its render thread; what it put in the shared caches goes too.
    lumo::releaseSharedCaches();
}

void CScreenshotFrame::ResetOnDestroy() {
    ownHwnd_ = nullptr;
    surface_.reset();
    capturing_ = false;
    active_ = false;
    selectionExists_ = false;
    colorFormatDecimal_ = false;
    hasInitialRegion_ = false;
    captureName_.clear();
    desktopImage_ = {};
    candidates_.clear();
}

void CScreenshotFrame::BeginRightClickClose() {
    if (!active_.load() || !deferredClose_.Arm(SteadyClockMs()))
        return;
    Log("[Screenshot] cancel armed: closing once the right button is up");
    ArmTimer(kCloseTimer, DeferredClose::kTickMs);
}

void CScreenshotFrame::OnTimer(UINT_PTR id) {
    if (id == kCloseTimer) {
        if (!deferredClose_.Pending()) {
            KillTimer(Handle(), kCloseTimer);
            return;
        }
        const std::int64_t now = SteadyClockMs();
        const std::int64_t armedAt = deferredClose_.ArmedAtMs();
        if (deferredClose_.DueAt(now, (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0)) {
            KillTimer(Handle(), kCloseTimer);
            LogFormat("[Screenshot] cancel closes {} ms after it", now - armedAt);
            Close();
        }
        return;
    }
    if (id == kThemeTimer && popup_.Window() != nullptr) {
        try {
            if (ThemePalette(config_, "screenshot").dark != darkTheme_)
                RefreshAppearance();
        } catch (...) {
            Log("[Screenshot] theme check failed");
        }
    }
}

void CScreenshotFrame::RefreshAppearance() {
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr || !surface_)
        return;
    try {
        toolbarModel_.reset();
        ImageToolbarModel model = CurrentToolbarModel();
        darkTheme_ = model.dark;
        window->postToRenderThread([surface = surface_, model = std::move(model)]() mutable {
            try {
                surface->SetToolbarModel(std::move(model));
            } catch (const std::exception& e) {
                LogFormat("[Screenshot] appearance failed: {}", e.what());
            } catch (...) {
                Log("[Screenshot] appearance failed");
            }
        });
    } catch (const std::exception& e) {
        LogFormat("[Screenshot] appearance failed: {}", e.what());
    } catch (...) {
        Log("[Screenshot] appearance failed");
    }
}

LRESULT CScreenshotFrame::OnKeyDown(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    const bool ctrl = KeyDown(VK_CONTROL) || KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL);
    const bool shift = KeyDown(VK_SHIFT) || KeyDown(VK_LSHIFT) || KeyDown(VK_RSHIFT);
    const bool repeat = (lParam & (1 << 30)) != 0;
    if (TakeShortcutKey(static_cast<unsigned>(wParam), repeat, ctrl, shift)) {
        handled = TRUE;
        return 0;
    }
    if (wParam == VK_ESCAPE) {
        Close();
        handled = TRUE;
        return 0;
    }
    handled = FALSE;
    return 0;
}

void CScreenshotFrame::HandleShortcutKey(WPARAM key, bool repeat, bool ctrl, bool shift) {
    TakeShortcutKey(static_cast<unsigned>(key), repeat, ctrl, shift);
}

bool CScreenshotFrame::TakeShortcutKey(unsigned key, bool repeat, bool ctrl, bool shift) {
    lumo::Win32Window* window = popup_.Window();
    ShortcutKeyScene scene;
    scene.active = active_.load();
    scene.overlayShown = window != nullptr && popup_.NativeWindow() != nullptr &&
                         IsWindowVisible(static_cast<HWND>(popup_.NativeWindow()));
    scene.selectionExists = selectionExists_.load();
    const ShortcutDecision decision = DecideShortcutKey(key, repeat, ctrl, shift, scene);
    std::shared_ptr<NativeImageSurface> surface = surface_;
    switch (decision.action) {
        case ShortcutAction::NotConsumed:
            return false;
        case ShortcutAction::Swallow:
            return true;
        case ShortcutAction::CycleHover:
            window->postToRenderThread([surface, backwards = decision.backwards] {
                try {
                    if (surface)
                        surface->CycleHoverLevel(backwards);
                } catch (...) {
                    Log("[Screenshot] candidate shortcut failed");
                }
            });
            return true;
        case ShortcutAction::MovePicker:
            return MovePickerCursorByKey(key, decision.fast);
        case ShortcutAction::DeliverArrow:
            window->postToRenderThread([surface, decision] {
                try {
                    if (surface)
                        surface->DeliverKey(decision.toolkitKey, decision.modifiers);
                } catch (const std::exception& e) {
                    LogFormat("[Screenshot] arrow shortcut failed: {}", e.what());
                } catch (...) {
                    Log("[Screenshot] arrow shortcut failed");
                }
            });
            return true;
        case ShortcutAction::ToggleColorFormat:
            window->postToRenderThread([surface] {
                try {
                    if (surface)
                        surface->ToggleColorFormat();
                } catch (...) {
                    Log("[Screenshot] color shortcut failed");
                }
            });
            return true;
        case ShortcutAction::CopyColor:
            return CopyPickerColor();
    }
    return false;
}

bool CScreenshotFrame::MovePickerCursorByKey(unsigned key, bool fast) {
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
    if (lumo::Win32Window* window = popup_.Window()) {
        const lumo::Point point{float(to->x - origin_.x), float(to->y - origin_.y)};
        window->postToRenderThread([surface = surface_, point] {
            try {
                if (surface && !surface->HasSelection())
                    surface->HoverAt(point);
            } catch (const std::exception& e) {
                LogFormat("[Screenshot] picker nudge failed: {}", e.what());
            } catch (...) {
                Log("[Screenshot] picker nudge failed");
            }
        });
    }
    return true;
}

bool CScreenshotFrame::CopyPickerColor() {
    POINT cursor{};
    if (!GetCursorPos(&cursor))
        return false;
    const VirtualScreen screen = CurrentVirtualScreen();
    const std::optional<std::uint32_t> color =
        DesktopPixelAt(desktopImage_, {cursor.x, cursor.y}, {screen.left, screen.top});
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
