#include "overlays/gesture/gesture_controller_win.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/config/sections/gesture_config.h"
#include "app/desktop/window_activation_win.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "base/monitor_work_area_win.h"
#include "input/hooks/hook_messages.h"
#include "lumo/platform/win32_window.h"
#include "overlays/gesture/gesture_surface.h"
#include "overlays/gesture/trail_window_placement.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr char kNoShapeText[] = "\x01";  // resultText once recognition found nothing (replaced by a status text)

HWND RootWindowAt(ScreenPoint point) {
    HWND window = WindowFromPoint(POINT{point.x, point.y});
    if (window == nullptr)
        return nullptr;
    HWND root = GetAncestor(window, GA_ROOT);
    return root != nullptr ? root : window;
}

std::wstring ProcessImagePath(HWND window) {
    DWORD pid = 0;
    if (window == nullptr || GetWindowThreadProcessId(window, &pid) == 0 || pid == 0)
        return L"unknown.exe";
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return L"unknown.exe";
    wchar_t path[260] = {};
    DWORD size = 260;
    std::wstring result = L"unknown.exe";
    if (QueryFullProcessImageNameW(process, 0, path, &size))
        result.assign(path, size);
    CloseHandle(process);
    return result;
}

std::vector<GestureMatch::Point> AsMatchPoints(const std::vector<ScreenPoint>& trail) {
    std::vector<GestureMatch::Point> points;
    points.reserve(trail.size());
    for (const ScreenPoint& p : trail)
        points.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    return points;
}

// What the trail's window grows by past the stroke when the stroke reaches its edge (logical pixels): its
// frames cost the window system as much as the window is large, so it stays close to the stroke.
constexpr int kGrowMargin = 48;

constexpr char kStationaryTimer[] = "stationary";  // the pointer held still: the stroke is cancelled
constexpr char kGestureThemeTimer[] = "theme";
constexpr char kGestureTrimTimer[] = "trim";

FeatureWindowOptions GestureHostOptions() {
    FeatureWindowOptions options;
    options.name = "GestureFrame";
    options.windowClass = L"Quorv_GestureFrame";
    options.lumoWindows = 2;  // the trail and the card
    return options;
}

}  // namespace

GestureController::GestureController(const ConfigManager& config, const GestureMatch& rules, GestureActionHost& host,
                                     const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit,
                                     const base::SteadyClock& clock)
    : config_(config),
      rules_(rules),
      host_(host),
      texts_(texts),
      clock_(clock),
      window_(GestureHostOptions(), *this, ui, toolkit) {}

GestureController::~GestureController() {
    // The render threads end here, while every part they may call back into is still alive.
    if (window_.IsWindow()) {
        window_.DestroyWindow();
    }
    window_.destroyLumoWindows();
}

void GestureController::OnWindowGone() {
    surface_.reset();
    binding_ = {};
    cardSurface_.reset();
    stroke_.End();
    stroke_ = GestureStroke();
}

void GestureController::RefreshAppearance() {
    window_.post(&GestureController::OnRefresh);
}

void GestureController::OnRefresh() {
    window_.guard("refresh", [&] {
        if (OverlayShown()) {
            settings_ = GestureSettings::Read(config_);
            UpdateUI();
        }
    });
}

void GestureController::OnGesturePhase(GesturePhase phase, ScreenPoint point) {
    switch (phase) {
        case GesturePhase::Begin:
            BeginGesture(point);
            break;
        case GesturePhase::Move:
            AddPoint(point);
            break;
        case GesturePhase::End:
            Finish(point, false);
            break;
        case GesturePhase::WheelGestureRan:
            Finish(point, true);
            break;
        default:
            break;
    }
}

void GestureController::BeginGesture(ScreenPoint point) {
    if (stroke_.Active()) {
        window_.stopTimer(kStationaryTimer);
        if (stroke_.Started())
            HideOverlay();
    }
    settings_ = GestureSettings::Read(config_);
    stroke_.Begin(point, NowMs(), settings_.startDistance);
    targetWindow_ = nullptr;
    resultText_.clear();
    actionName_.clear();
    shapeName_.clear();
    if (settings_.stationaryTimeoutMs > 0) {
        window_.startTimer(kStationaryTimer, static_cast<unsigned>(settings_.stationaryTimeoutMs),
                           [this] { OnStationaryTimer(); });
    }
}

void GestureController::NoteTarget() {
    const ScreenPoint start = stroke_.StartPoint();
    targetWindow_ = RootWindowAt({start.x, start.y});
    processPath_ = ProcessImagePath(targetWindow_);
}

void GestureController::AddPoint(ScreenPoint point) {
    if (!stroke_.Active())
        return;
    const std::uint64_t now = NowMs();
    const GestureStroke::MoveOutcome outcome = stroke_.AddPoint(point, now);
    if (outcome.started) {
        NoteTarget();
        ShowOverlay();
        stroke_.MarkRefreshed(now);
        return;
    }
    if (!stroke_.Started() || !outcome.refresh)
        return;
    SubmitTrail();
    HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
    if (stroke_.Trail().size() == stroke_.RecognisedCount()) {
        if (monitor != labelMonitor_)
            UpdateUI();
        stroke_.MarkRefreshed(now);
        return;
    }
    const std::string previousShape = shapeName_;
    const bool wasEmpty = resultText_.empty();
    Recognise();
    if (wasEmpty || shapeName_ != previousShape || monitor != labelMonitor_)
        UpdateUI();
    stroke_.MarkRefreshed(now);
}

bool GestureController::MatchShape(const std::vector<ScreenPoint>& trail, std::string& name) const {
    const int sensitivity = SectionReader(*config_.GetSnapshot(), GestureConfig::kSection)(GestureConfig::kSensitivity);
    return rules_.Match(AsMatchPoints(trail), sensitivity, name);
}

void GestureController::Recognise() {
    stroke_.SetRecognisedCount(stroke_.Trail().size());
    std::string name;
    if (MatchShape(stroke_.Trail(), name)) {
        // The shape's text is looked up when the shape changes; a refresh that finds the same shape keeps it.
        if (shapeName_.empty() || name != shapeName_)
            resultText_ = Text("gesture." + name, name);
        shapeName_ = name;
    } else {
        shapeName_.clear();
        actionName_.clear();
        resultText_ = kNoShapeText;
    }
}

bool GestureController::ResolveBinding(HWND window, const std::string& shape, std::string& action,
                                       std::string& script) {
    std::shared_ptr<const GestureMatch::State> rules = rules_.GetState();
    if (binding_.rules != rules || binding_.window != window || binding_.processPath != processPath_ ||
        binding_.shape != shape) {
        binding_ = {std::move(rules), window, processPath_, shape, false, {}, {}};
        binding_.found = rules_.ResolveBinding(window, processPath_, shape, binding_.action, binding_.script);
    }
    if (!binding_.found)
        return false;
    action = binding_.action;
    script = binding_.script;
    return true;
}

void GestureController::ShowOverlay() {
    window_.stopTimer(kGestureTrimTimer);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (height > 0)
        height -= 1;  // one pixel short: a window covering the screen counts as full screen
    LumoPopup& trailPopup = window_.popup(kTrailWindow);
    if (trailPopup.Window() == nullptr) {
        trailPopup.Create(window_.Handle(), WindowRole::GestureOverlay, true, 60,
                          LumoPopup::Bounds{left, top, width, height});
        // The trail repaints only its end as it grows or follows the pointer, and the presenter hands the
        // window system that part alone: the window keeps its pixels between frames.
        trailPopup.Window()->options.partialFramesWhenTransparent = true;
        trailPopup.Window()->onFrameStatistics = [presents = trailPresents_, window = trailPopup.Window(),
                                                  clock = &clock_](const lumo::FrameTiming& frame) {
            presents->Add(frame.shown, frame.partial, window->scaleFactor(),
                          static_cast<std::uint64_t>(clock->SteadyMs()));
        };
    }
    LumoPopup& cardPopup = window_.popup(kCardWindow);
    if (cardPopup.Window() == nullptr) {
        cardPopup.Create(window_.Handle(), WindowRole::GestureOverlay, true, 60, LumoPopup::Bounds{left, top, 1, 1});
    }
    lumo::Win32Window* window = trailPopup.Window();
    window->stopRenderThread();
    cardPopup.Window()->stopRenderThread();
    overlayRect_ = {left, top, left + width, top + height};
    scale_ = window->scaleFactor();
    submittedCount_ = 0;
    trailPresents_->Reset();
    strokeBounds_ = {};
    cardRect_ = {};
    windowRect_ = {};
    cardWindowRect_ = {};
    for (const ScreenPoint& p : stroke_.Trail())
        strokeBounds_ = UniteRects(strokeBounds_, {p.x, p.y, p.x + 1, p.y + 1});
    const FeatureGuard& renderGuard = window_.renderGuard();
    surface_ = std::make_shared<GestureSurface>(renderGuard,
                                                lumo::Point{static_cast<float>(left), static_cast<float>(top)}, scale_);
    cardSurface_ = std::make_shared<GestureSurface>(
        renderGuard, lumo::Point{static_cast<float>(left), static_cast<float>(top)}, scale_);
    std::weak_ptr<GestureSurface> weak = surface_;
    window->onFrame = [weak, guard = renderGuard] {
        guard.run("pointer sampling", [&] {
            POINT cursor{};
            if (auto surface = weak.lock(); surface && GetCursorPos(&cursor)) {
                surface->FollowPointer(cursor.x, cursor.y);
            }
        });
    };
    FitWindow();
    if (windowRect_.right <= windowRect_.left || windowRect_.bottom <= windowRect_.top) {
        throw std::runtime_error("Cannot commit gesture overlay");
    }
    scale_ = window->scaleFactor();
    surface_->SetOriginAndScale({static_cast<float>(left), static_cast<float>(top)}, scale_);
    cardSurface_->SetOriginAndScale({static_cast<float>(left), static_cast<float>(top)}, scale_);
    UpdateUI();
    SubmitTrail();
    window->show();
    PlaceCard();
    if (!window_.startTimer(kGestureThemeTimer, kThemePollMs, [this] { OnThemeTimer(); })) {
        throw std::runtime_error("Cannot set gesture appearance timer");
    }
}

void GestureController::HideOverlay() {
    window_.stopTimer(kGestureThemeTimer);
    for (std::size_t index : {kCardWindow, kTrailWindow}) {
        if (lumo::Win32Window* window = window_.lumoWindow(index)) {
            window->hide();
            window->stopRenderThread();
        }
    }
    // The render threads have stopped: the trail's tally holds every frame it presented.
    LogFormat("[GestureFrame] overlay hidden: popup {}x{} at {},{}; {}", windowRect_.right - windowRect_.left,
              windowRect_.bottom - windowRect_.top, windowRect_.left, windowRect_.top,
              DescribePresentSum(trailPresents_->Sum()));
    if (!window_.startTimer(kGestureTrimTimer, kTrimDelayMs, [this] { OnTrimTimer(); })) {
        Popup().TrimIdleResources();
        CardPopup().TrimIdleResources();
    }
}

void GestureController::SubmitTrail() {
    const auto& trail = stroke_.Trail();
    if (window_.lumoWindow(kTrailWindow) == nullptr || !surface_ || trail.size() <= submittedCount_)
        return;
    std::vector<lumo::Point> points;
    points.reserve(trail.size() - submittedCount_);
    for (std::size_t i = submittedCount_; i < trail.size(); ++i) {
        points.push_back({(trail[i].x - overlayRect_.left) / scale_, (trail[i].y - overlayRect_.top) / scale_});
        strokeBounds_ = UniteRects(strokeBounds_, {trail[i].x, trail[i].y, trail[i].x + 1, trail[i].y + 1});
    }
    submittedCount_ = trail.size();
    window_.postToRender(kTrailWindow, "trail update",
                         [surface = surface_, points = std::move(points)] { surface->AppendPoints(points); });
    FitWindow();
}

void GestureController::FitWindow() {
    if (window_.lumoWindow(kTrailWindow) == nullptr || !surface_)
        return;
    // The live pointer the surface follows between hand-overs runs ahead of the points: the margin keeps
    // it on the popup until the next hand-over grows it.
    TrailWindowMetrics metrics;
    metrics.penWidth = settings_.width;
    metrics.scale = scale_;
    metrics.margin = kGrowMargin;
    const GestureRectI screen{overlayRect_.left, overlayRect_.top, overlayRect_.right, overlayRect_.bottom};
    const GestureRectI next = PlaceTrailWindow(windowRect_, strokeBounds_, metrics, screen);
    if (next.right > next.left && next.bottom > next.top && !(next == windowRect_))
        MovePopup(kTrailWindow, surface_, next, windowRect_);
}

void GestureController::PlaceCard() {
    lumo::Win32Window* window = window_.lumoWindow(kCardWindow);
    if (window == nullptr || !cardSurface_)
        return;
    const GestureRectI screen{overlayRect_.left, overlayRect_.top, overlayRect_.right, overlayRect_.bottom};
    const GestureRectI card = GrowOverlayRect({}, cardRect_, 0, screen);
    if (card.right > card.left && card.bottom > card.top && !(card == cardWindowRect_))
        MovePopup(kCardWindow, cardSurface_, card, cardWindowRect_);
    // Above the trail's window: shown after it.
    lumo::Win32Window* trail = window_.lumoWindow(kTrailWindow);
    const bool trailShown = trail != nullptr && IsWindowVisible(static_cast<HWND>(trail->nativeHandle()));
    if (trailShown && cardWindowRect_.right > cardWindowRect_.left &&
        !IsWindowVisible(static_cast<HWND>(window->nativeHandle())))
        window->show();
}

void GestureController::MovePopup(std::size_t index, const std::shared_ptr<GestureSurface>& surface,
                                  const GestureRectI& rect, GestureRectI& placed) {
    lumo::Win32Window* window = window_.lumoWindow(index);
    const lumo::Point offset{(rect.left - overlayRect_.left) / scale_, (rect.top - overlayRect_.top) / scale_};
    window_.postToRender(index, "popup move", [surface, offset] { surface->SetViewOffset(offset); });
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (!window->isRenderThreadRunning()) {
        // The first placement: the popup takes the surface as its root and draws its first frame here,
        // after the queued tasks.
        if (!window->setBoundsAndRoot(rect.left, rect.top, width, height, surface))
            throw std::runtime_error("Cannot commit gesture overlay");
    } else {
        // The render thread keeps running: the new size reaches it as a task queued behind the offset, so
        // its first frame at the new bounds is drawn shifted.
        if (!SetWindowPos(static_cast<HWND>(window->nativeHandle()), nullptr, rect.left, rect.top, width, height,
                          SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOCOPYBITS))
            throw std::runtime_error("Cannot grow gesture overlay");
    }
    placed = rect;
}

void GestureController::UpdateUI() {
    lumo::Win32Window* window = window_.lumoWindow(kTrailWindow);
    if (window == nullptr || !surface_)
        return;
    if (!shapeName_.empty()) {
        resultText_ = Text("gesture." + shapeName_, shapeName_);
        std::string action, script;
        actionName_ = ResolveBinding(targetWindow_, shapeName_, action, script) ? Text("actions." + action, action)
                                                                                : std::string();
    }
    const ThemePalette palette(config_, "gesture");
    dark_ = palette.dark;
    GestureOverlaySnapshot s;
    s.trailColor = GestureTrailColor(!shapeName_.empty(), !actionName_.empty(), settings_);
    s.cardBackground = palette.background;
    s.textColor = actionName_.empty() ? palette.secondaryText : palette.text;
    s.strong = !actionName_.empty();
    s.dark = palette.dark;
    s.textScale = window->textScale;
    s.showTrail = settings_.showTrail;
    s.showResult = settings_.showResult;
    s.width = settings_.width;
    const ScreenPoint last = stroke_.LastPoint();
    labelMonitor_ = MonitorFromPoint({last.x, last.y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(labelMonitor_, &info))
        throw std::runtime_error("Cannot query gesture monitor");
    const RECT work = base::UsableWorkArea(info);
    if (!resultText_.empty()) {
        if (shapeName_.empty()) {
            s.text = settings_.addMode ? Text("gesture.status.add", "Release to Add Gesture")
                                       : Text("gesture.status.invalid", "Unrecognized");
        } else {
            s.text = actionName_.empty() ? Text("gesture.status.shape", "No Action Assigned") : actionName_;
        }
    }
    const CardPlacement card =
        PlaceResultCard({work.left, work.top, work.right, work.bottom}, {overlayRect_.left, overlayRect_.top}, scale_,
                        settings_.resultPosition, GestureSurface::MeasureCardText(s.text, s.strong, s.textScale));
    s.cardCenter = {card.centerX, card.centerY};
    s.cardWidth = card.width;
    cardRect_ = {};
    if (s.showResult && !s.text.empty()) {
        // The card and its shadow (blur 8 below a 4 px drop), in screen pixels.
        const float shade = 16.0f;
        const float halfWidth = card.width / 2.0f + shade;
        const float halfHeight = GestureSurface::kCardHeight / 2.0f + shade;
        cardRect_ = {overlayRect_.left + static_cast<int>(std::floor((card.centerX - halfWidth) * scale_)),
                     overlayRect_.top + static_cast<int>(std::floor((card.centerY - halfHeight) * scale_)),
                     overlayRect_.left + static_cast<int>(std::ceil((card.centerX + halfWidth) * scale_)),
                     overlayRect_.top + static_cast<int>(std::ceil((card.centerY + halfHeight) * scale_))};
    }
    if (!shapeName_.empty()) {
        const auto state = rules_.GetState();
        if (state) {
            const auto it = state->shapes.find(shapeName_);
            if (it != state->shapes.end()) {
                for (const auto& p : it->second)
                    s.iconPoints.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
            }
        }
    }
    const bool animate = ClientAreaAnimationEnabled();
    // The trail's popup draws the trail alone, the card's the card alone.
    GestureOverlaySnapshot cardView = s;
    cardView.showTrail = false;
    s.showResult = false;
    s.iconPoints.clear();
    s.text.clear();
    FitWindow();
    // Placed first: the card's surface is the popup's root when the update reaches it, so that its
    // animation runs on that popup's frames.
    PlaceCard();
    window_.postToRender(kTrailWindow, "render update", [surface = surface_, snapshot = std::move(s)]() mutable {
        surface->Update(std::move(snapshot), false);
    });
    if (cardSurface_) {
        window_.postToRender(kCardWindow, "render update",
                             [surface = cardSurface_, snapshot = std::move(cardView), animate]() mutable {
                                 surface->Update(std::move(snapshot), animate);
                             });
    }
}

void GestureController::OnStationaryTimer() {
    const std::uint64_t remaining = stroke_.StationaryRemaining(NowMs(), settings_.stationaryTimeoutMs);
    if (stroke_.Active() && settings_.stationaryTimeoutMs > 0 && remaining > 0) {
        window_.startTimer(kStationaryTimer, static_cast<unsigned>(remaining), [this] { OnStationaryTimer(); });
        return;
    }
    window_.stopTimer(kStationaryTimer);
    POINT cursor{};
    Finish(GetCursorPos(&cursor) ? ScreenPoint{cursor.x, cursor.y} : stroke_.LastPoint(), true);
}

void GestureController::OnThemeTimer() {
    if (OverlayShown() && ThemePalette(config_, "gesture").dark != dark_)
        UpdateUI();
}

void GestureController::OnTrimTimer() {
    window_.stopTimer(kGestureTrimTimer);
    if (!stroke_.Started()) {
        Popup().TrimIdleResources();
        CardPopup().TrimIdleResources();
    }
}

void GestureController::Finish(ScreenPoint point, bool cancel) {
    if (!stroke_.Active())
        return;
    const bool started = stroke_.Started();
    window_.stopTimer(kStationaryTimer);
    if (!started) {
        stroke_.End();
        return;
    }
    HideOverlay();
    if (cancel || stroke_.Trail().size() < 2) {
        stroke_.End();
        return;
    }
    // The result shown while drawing is the result: only points that came after it are recognised again.
    if (stroke_.RecognisedCount() != stroke_.Trail().size())
        Recognise();
    const ScreenPoint start = stroke_.StartPoint();
    const std::vector<ScreenPoint> trail = stroke_.Trail();
    const ScreenPoint last = stroke_.LastPoint();
    stroke_.End();
    const std::string name = shapeName_;
    if (!name.empty()) {
        HWND window = RootWindowAt({start.x, start.y});
        std::string action, script;
        if (!ResolveBinding(window, name, action, script)) {
            LogFormat("[GestureFrame] shape '{}' has no action in {}", name, WideToUtf8(processPath_));
            return;
        }
        LogFormat("[GestureFrame] {} shape '{}' runs action '{}' ({} bytes of script)", WideToUtf8(processPath_), name,
                  action, script.size());
        if (window != nullptr && ::IsWindow(window)) {
            // The action may send keys: they must not reach another window than the stroke's.
            if (!Utils::ActivateWindowForInput(window)) {
                Utils::ReportTargetNotActivated(
                    window, "GestureFrame", texts_,
                    [this](const std::string& text, int durationMs, const std::string& placement) {
                        host_.ShowTip(text, durationMs, placement);
                    });
                return;
            }
            LogFormat("[GestureFrame] target window {:#x}", reinterpret_cast<std::uintptr_t>(window));
        }
        ActionContext context;
        context.window = window;
        context.pointerStart = {start.x, start.y};
        context.pointerEnd = {point.x, point.y};
        const GestureRectI region = StrokeRegion(start, trail, last, point);
        context.selectionRect = {region.left, region.top, region.right, region.bottom};
        host_.RunAction(script, context);
        return;
    }
    Log("[GestureFrame] the stroke matches no shape");
    if (!settings_.addMode)
        return;
    const std::string path = AddModePath(trail);
    LogFormat("[GestureFrame] new shape path: {}", path);
    host_.ShowSettings();
    host_.PostSettingsMessage({{"type", "navigate"}, {"page", "gesture_list"}, {"path", path}});
}

GestureFeature::GestureFeature(const ConfigManager& config, const GestureMatch& rules, GestureActionHost& host,
                               const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit)
    : controller(config, rules, host, texts, ui, toolkit), config_(config) {}

void GestureFeature::OnGesturePhase(GesturePhase phase, ScreenPoint point) {
    if (controller.Window().ensureWindow() == nullptr) {
        LogFormat("[GestureFrame] the window could not be created: {}", GetLastError());
        return;
    }
    if (!controller.Window().post(&GestureController::OnGesturePhase, phase, point))
        Log("[GestureFrame] a gesture phase could not be handed to the UI thread");
}

void GestureFeature::ApplySettings() {
    if (!SectionReader(*config_.GetSnapshot(), GestureConfig::kSection)(GestureConfig::kEnabled)) {
        DestroyWindow();
        return;
    }
    if (controller.Window().ensureWindow() == nullptr) {
        LogFormat("[GestureFrame] the window could not be created: {}", GetLastError());
        return;
    }
    if (controller.OverlayShown())
        controller.RefreshAppearance();
}

void GestureFeature::DestroyWindow() {
    if (controller.Window().IsWindow())
        controller.Window().DestroyWindow();
}

}  // namespace quorv
