#include "overlays/gesture/gesture_frame_win.h"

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
#include "overlays/gesture/gesture_trail.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr char kNoShapeText[] = "\x01";  // resultText once recognition found nothing (replaced by a status text)

GesturePointI ToPoint(POINT p) {
    return {p.x, p.y};
}

POINT UnpackLParam(LPARAM lParam) {
    const auto packed = static_cast<std::uintptr_t>(lParam);
    return {UnpackPointX(packed), UnpackPointY(packed)};
}

HWND RootWindowAt(POINT point) {
    HWND window = WindowFromPoint(point);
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

std::vector<GestureMatch::Point> AsMatchPoints(const std::vector<GesturePointI>& trail) {
    std::vector<GestureMatch::Point> points;
    points.reserve(trail.size());
    for (const GesturePointI& p : trail)
        points.push_back({static_cast<double>(p.x), static_cast<double>(p.y)});
    return points;
}

constexpr char kGuardName[] = "GestureFrame";
// What the trail's popup grows by past the stroke when the stroke reaches its edge (logical pixels): its
// frames cost the window system as much as the popup is large, so it stays close to the stroke.
constexpr int kGrowMargin = 48;

// The guard of the overlay's render-thread work: a failure is logged and closes the frame window.
FeatureGuard RenderGuard(HWND owner) {
    return FeatureGuard(kGuardName, [owner] { PostMessageW(owner, WM_CLOSE, 0, 0); });
}

}  // namespace

CGestureFrame::CGestureFrame(const ConfigManager& config, const GestureMatch& rules, GestureActionHost& host,
                             const Translator& texts, const base::SteadyClock& clock)
    : config_(config),
      rules_(rules),
      host_(host),
      texts_(texts),
      clock_(clock),
      guard_(kGuardName, [this] { DestroyWindowIfValid(*this); }),
      renderGuard_(kGuardName) {}
CGestureFrame::~CGestureFrame() = default;

BOOL CGestureFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                         DWORD mapId) {
    const char* what = message == kHookMsgGesturePhase ? "hook message"
                       : message == WM_TIMER           ? "timer"
                       : message == kMsgGestureRefresh ? "refresh"
                                                       : "message";
    BOOL handled = FALSE;
    if (guard_.run(what, [&] {
            handled = GestureFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
        })) {
        return handled;
    }
    result = 0;
    return TRUE;
}

void CGestureFrame::DestroyPopup() {
    cardPopup_.Destroy();
    popup_.Destroy();
}

void CGestureFrame::ResetOnDestroy() {
    surface_.reset();
    binding_ = {};
    cardSurface_.reset();
    stroke_.End();
    stroke_ = GestureStroke();
}

LRESULT CGestureFrame::OnGestureInput(WPARAM phase, LPARAM lParam) {
    const POINT point = UnpackLParam(lParam);
    switch (static_cast<GesturePhase>(phase)) {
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
    return 0;
}

LRESULT CGestureFrame::OnRefreshAppearance(WPARAM) {
    if (OverlayShown()) {
        settings_ = GestureSettings::Read(config_);
        UpdateUI();
    }
    return 0;
}

void CGestureFrame::BeginGesture(POINT point) {
    if (stroke_.Active()) {
        KillTimer(Handle(), kStationaryTimer);
        if (stroke_.Started())
            HideOverlay();
    }
    settings_ = GestureSettings::Read(config_);
    stroke_.Begin(ToPoint(point), NowMs(), settings_.startDistance);
    targetWindow_ = nullptr;
    resultText_.clear();
    actionName_.clear();
    shapeName_.clear();
    if (settings_.stationaryTimeoutMs > 0) {
        ArmTimer(kStationaryTimer, static_cast<UINT>(settings_.stationaryTimeoutMs));
    }
}

void CGestureFrame::NoteTarget() {
    const GesturePointI start = stroke_.StartPoint();
    targetWindow_ = RootWindowAt({start.x, start.y});
    processPath_ = ProcessImagePath(targetWindow_);
}

void CGestureFrame::AddPoint(POINT point) {
    if (!stroke_.Active())
        return;
    const std::uint64_t now = NowMs();
    const GestureStroke::MoveOutcome outcome = stroke_.AddPoint(ToPoint(point), now);
    if (outcome.started) {
        NoteTarget();
        ShowOverlay();
        stroke_.MarkRefreshed(now);
        return;
    }
    if (!stroke_.Started() || !outcome.refresh)
        return;
    SubmitTrail();
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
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

bool CGestureFrame::MatchShape(const std::vector<GesturePointI>& trail, std::string& name) const {
    const int sensitivity = SectionReader(*config_.GetSnapshot(), GestureConfig::kSection)(GestureConfig::kSensitivity);
    return rules_.Match(AsMatchPoints(trail), sensitivity, name);
}

void CGestureFrame::Recognise() {
    stroke_.SetRecognisedCount(stroke_.Trail().size());
    std::string name;
    if (MatchShape(stroke_.Trail(), name)) {
        shapeName_ = name;
        resultText_ = Text("gesture." + name, name);
    } else {
        shapeName_.clear();
        actionName_.clear();
        resultText_ = kNoShapeText;
    }
}

bool CGestureFrame::ResolveBinding(HWND window, const std::string& shape, std::string& action, std::string& script) {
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

void CGestureFrame::ShowOverlay() {
    KillTimer(Handle(), kTrimTimer);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (height > 0)
        height -= 1;  // one pixel short: a window covering the screen counts as full screen
    if (popup_.Window() == nullptr) {
        popup_.Create(Handle(), WindowRole::GestureOverlay, true, 60, LumoPopup::Bounds{left, top, width, height});
        // The trail repaints only its end as it grows or follows the pointer, and the presenter hands the
        // window system that part alone: the popup keeps its pixels between frames.
        popup_.Window()->options.partialFramesWhenTransparent = true;
    }
    if (cardPopup_.Window() == nullptr) {
        cardPopup_.Create(Handle(), WindowRole::GestureOverlay, true, 60, LumoPopup::Bounds{left, top, 1, 1});
    }
    lumo::Win32Window* window = popup_.Window();
    window->stopRenderThread();
    cardPopup_.Window()->stopRenderThread();
    overlayRect_ = {left, top, left + width, top + height};
    scale_ = window->scaleFactor();
    submittedCount_ = 0;
    strokeBounds_ = {};
    cardRect_ = {};
    windowRect_ = {};
    cardWindowRect_ = {};
    for (const GesturePointI& p : stroke_.Trail())
        strokeBounds_ = UniteRects(strokeBounds_, {p.x, p.y, p.x + 1, p.y + 1});
    renderGuard_ = RenderGuard(Handle());
    surface_ = std::make_shared<GestureSurface>(renderGuard_,
                                                lumo::Point{static_cast<float>(left), static_cast<float>(top)}, scale_);
    cardSurface_ = std::make_shared<GestureSurface>(
        renderGuard_, lumo::Point{static_cast<float>(left), static_cast<float>(top)}, scale_);
    std::weak_ptr<GestureSurface> weak = surface_;
    window->onFrame = [weak, guard = renderGuard_] {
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
    if (!ArmTimer(kThemeTimer, 500)) {
        throw std::runtime_error("Cannot set gesture appearance timer");
    }
}

void CGestureFrame::HideOverlay() {
    KillTimer(Handle(), kThemeTimer);
    LogFormat("[GestureFrame] overlay hidden: popup {}x{} at {},{}", windowRect_.right - windowRect_.left,
              windowRect_.bottom - windowRect_.top, windowRect_.left, windowRect_.top);
    for (LumoPopup* popup : {&cardPopup_, &popup_}) {
        if (lumo::Win32Window* window = popup->Window()) {
            window->hide();
            window->stopRenderThread();
        }
    }
    if (!ArmTimer(kTrimTimer, 2000)) {
        popup_.TrimIdleResources();
        cardPopup_.TrimIdleResources();
    }
}

void CGestureFrame::SubmitTrail() {
    lumo::Win32Window* window = popup_.Window();
    const auto& trail = stroke_.Trail();
    if (window == nullptr || !surface_ || trail.size() <= submittedCount_)
        return;
    std::vector<lumo::Point> points;
    points.reserve(trail.size() - submittedCount_);
    for (std::size_t i = submittedCount_; i < trail.size(); ++i) {
        points.push_back({(trail[i].x - overlayRect_.left) / scale_, (trail[i].y - overlayRect_.top) / scale_});
        strokeBounds_ = UniteRects(strokeBounds_, {trail[i].x, trail[i].y, trail[i].x + 1, trail[i].y + 1});
    }
    submittedCount_ = trail.size();
    window->postToRenderThread([surface = surface_, points = std::move(points), guard = renderGuard_] {
        guard.run("trail update", [&] { surface->AppendPoints(points); });
    });
    FitWindow();
}

void CGestureFrame::FitWindow() {
    if (popup_.Window() == nullptr || !surface_)
        return;
    // The pen's reach past a point: half the line, the arrow head or the start dot, and the edge's
    // anti-aliasing. The live pointer the surface follows between hand-overs runs ahead of the points:
    // the margin keeps it on the popup until the next hand-over grows it.
    const float pen = settings_.width;
    const int reach =
        static_cast<int>(std::ceil((pen + std::max(ArrowHeadLength(pen), StartDotRadius(pen))) * scale_)) + 2;
    const GestureRectI stroke{strokeBounds_.left - reach, strokeBounds_.top - reach, strokeBounds_.right + reach,
                              strokeBounds_.bottom + reach};
    const GestureRectI screen{overlayRect_.left, overlayRect_.top, overlayRect_.right, overlayRect_.bottom};
    const GestureRectI next = GrowOverlayRect(windowRect_, stroke, static_cast<int>(kGrowMargin * scale_), screen);
    if (next.right > next.left && next.bottom > next.top && !(next == windowRect_))
        MovePopup(popup_, surface_, next, windowRect_);
}

void CGestureFrame::PlaceCard() {
    lumo::Win32Window* window = cardPopup_.Window();
    if (window == nullptr || !cardSurface_)
        return;
    const GestureRectI screen{overlayRect_.left, overlayRect_.top, overlayRect_.right, overlayRect_.bottom};
    const GestureRectI card = GrowOverlayRect({}, cardRect_, 0, screen);
    if (card.right > card.left && card.bottom > card.top && !(card == cardWindowRect_))
        MovePopup(cardPopup_, cardSurface_, card, cardWindowRect_);
    // Above the trail's popup: shown after it.
    lumo::Win32Window* trail = popup_.Window();
    const bool trailShown = trail != nullptr && IsWindowVisible(static_cast<HWND>(trail->nativeHandle()));
    if (trailShown && cardWindowRect_.right > cardWindowRect_.left &&
        !IsWindowVisible(static_cast<HWND>(window->nativeHandle())))
        window->show();
}

void CGestureFrame::MovePopup(LumoPopup& popup, const std::shared_ptr<GestureSurface>& surface,
                              const GestureRectI& rect, GestureRectI& placed) {
    lumo::Win32Window* window = popup.Window();
    const lumo::Point offset{(rect.left - overlayRect_.left) / scale_, (rect.top - overlayRect_.top) / scale_};
    window->postToRenderThread([surface, offset, guard = renderGuard_] {
        guard.run("popup move", [&] { surface->SetViewOffset(offset); });
    });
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

void CGestureFrame::UpdateUI() {
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr || !surface_)
        return;
    if (!shapeName_.empty()) {
        resultText_ = Text("gesture." + shapeName_, shapeName_);
        std::string action, script;
        actionName_ =
            ResolveBinding(targetWindow_, shapeName_, action, script) ? Text("actions." + action, action) : std::string();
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
    const GesturePointI last = stroke_.LastPoint();
    labelMonitor_ = MonitorFromPoint({last.x, last.y}, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(labelMonitor_, &info))
        throw std::runtime_error("Cannot query gesture monitor");
    const RECT work = base::UsableWorkArea(info);
    const CardPlacement card = PlaceResultCard({work.left, work.top, work.right, work.bottom},
                                               {overlayRect_.left, overlayRect_.top}, scale_, settings_.resultPosition);
    s.cardCenter = {card.centerX, card.centerY};
    s.cardWidth = card.width;
    if (!resultText_.empty()) {
        if (shapeName_.empty()) {
            s.text = settings_.addMode ? Text("gesture.status.add", "Release to Add Gesture")
                                       : Text("gesture.status.invalid", "Unrecognized");
        } else {
            s.text = actionName_.empty() ? Text("gesture.status.shape", "No Action Assigned") : actionName_;
        }
    }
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
    window->postToRenderThread([surface = surface_, snapshot = std::move(s), guard = renderGuard_]() mutable {
        guard.run("render update", [&] { surface->Update(std::move(snapshot), false); });
    });
    if (lumo::Win32Window* cardWindow = cardPopup_.Window(); cardWindow != nullptr && cardSurface_) {
        cardWindow->postToRenderThread(
            [surface = cardSurface_, snapshot = std::move(cardView), guard = renderGuard_, animate]() mutable {
                guard.run("render update", [&] { surface->Update(std::move(snapshot), animate); });
            });
    }
}

void CGestureFrame::OnTimer(UINT_PTR id) {
    switch (id) {
        case kStationaryTimer: {
            const std::uint64_t remaining = stroke_.StationaryRemaining(NowMs(), settings_.stationaryTimeoutMs);
            if (stroke_.Active() && settings_.stationaryTimeoutMs > 0 && remaining > 0) {
                ArmTimer(kStationaryTimer, static_cast<UINT>(remaining));
                return;
            }
            KillTimer(Handle(), kStationaryTimer);
            POINT cursor{};
            if (!GetCursorPos(&cursor)) {
                const GesturePointI last = stroke_.LastPoint();
                cursor = {last.x, last.y};
            }
            Finish(cursor, true);
            break;
        }
        case kThemeTimer:
            if (OverlayShown() && ThemePalette(config_, "gesture").dark != dark_)
                UpdateUI();
            break;
        case kTrimTimer:
            KillTimer(Handle(), kTrimTimer);
            if (!stroke_.Started()) {
                popup_.TrimIdleResources();
                cardPopup_.TrimIdleResources();
            }
            break;
        default:
            break;
    }
}

void CGestureFrame::Finish(POINT point, bool cancel) {
    if (!stroke_.Active())
        return;
    const bool started = stroke_.Started();
    KillTimer(Handle(), kStationaryTimer);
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
    const GesturePointI start = stroke_.StartPoint();
    const std::vector<GesturePointI> trail = stroke_.Trail();
    const GesturePointI last = stroke_.LastPoint();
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
        const GestureRectI region = StrokeRegion(start, trail, last, ToPoint(point));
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

}  // namespace quorv
