#include "overlays/selection/selection_toolbar_frame_win.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app/config/config_manager.h"
#include "app/context/window_system.h"
#include "app/resources/resource_manager.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "base/monitor_work_area_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/popup_placement_win.h"
#include "overlays/selection/selection_toolbar_model.h"
#include "overlays/selection/selection_toolbar_widgets.h"
#include "overlays/shared/boundary_failure.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr const char* kToolbarTag = "SelectionToolbar";
constexpr const char* kIconFile = "selection_toolbar_icons.json";

bool OnWindowThread(HWND window) {
    return window != nullptr && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

}  // namespace

CSelectionToolbarFrame::CSelectionToolbarFrame(const ConfigManager& config, const ResourceManager& resources,
                                               ActionRunner runner, const Translator& texts)
    : config_(config), runner_(std::move(runner)), texts_(texts), resources_(resources) {}
CSelectionToolbarFrame::~CSelectionToolbarFrame() = default;

QUORV_WINDOW_CLASS(CSelectionToolbarFrame, L"Quorv_SelectionToolbar")

BOOL CSelectionToolbarFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                                  DWORD) {
    result = 0;
    switch (message) {
        case kMsgSelectionToolbarButton:
            result = RunButtonAction(wParam, lParam);
            return TRUE;
        case WM_CLOSE:
            Close();
            return TRUE;
        case WM_DESTROY:
            popup_.Destroy();
            surface_.reset();
            buttonActions_.clear();
            selectedText_.clear();
            ++generation_;
            toolbarRect_ = {};
            return TRUE;
        default:
            return FALSE;
    }
}

bool CSelectionToolbarFrame::IsShown() const {
    lumo::Win32Window* window = popup_.Window();
    return window != nullptr && IsWindowVisible(static_cast<HWND>(window->nativeHandle())) != FALSE;
}

void CSelectionToolbarFrame::Close() {
    if (IsWindow() && !OnWindowThread(Handle())) {
        PostMessage(WM_CLOSE);
        return;
    }
    CloseOnThread();
}

void CSelectionToolbarFrame::CloseOnThread() {
    popup_.Destroy();
    surface_.reset();
    selectedText_.clear();
    buttonActions_.clear();
    ++generation_;
}

void CSelectionToolbarFrame::ShowTextToolbar(const std::string& text, POINT point) {
    try {
        Present(text, point);
    } catch (const std::exception& e) {
        LogBoundaryFailure(kToolbarTag, "LUMO display", &e);
        CloseOnThread();
    } catch (...) {
        LogBoundaryFailure(kToolbarTag, "LUMO display", nullptr);
        CloseOnThread();
    }
}

void CSelectionToolbarFrame::Present(const std::string& text, POINT point) {
    if (IsShown()) {
        CloseOnThread();
    }
    const nlohmann::json config = config_.GetConfig();
    const std::vector<ToolbarButton> buttons = ReadToolbarButtons(config);
    if (buttons.empty()) {
        return;
    }
    const std::optional<ResourceView> iconFile = resources_.Get(kIconFile);
    if (!iconFile) {
        throw std::runtime_error("Missing selection toolbar icons");
    }
    const nlohmann::json iconSet = nlohmann::json::parse(iconFile->text());

    popup_.Create(Handle(), WindowRole::SelectionToolbar, false, 0);
    lumo::Win32Window* window = popup_.Window();
    window->setNoActivate(true);
    window->setPosition(point.x, point.y);

    selectedText_ = text;
    anchor_ = point;
    const std::uint64_t generation = ++generation_;

    const ThemePalette palette(config_, "selection_toolbar");
    const Translator& language = texts_;
    std::vector<ToolbarButtonView> views;
    buttonActions_.clear();
    for (const ToolbarButton& button : buttons) {
        buttonActions_.push_back(button.action);
        views.push_back({button.action, language.Translate("actions." + button.action, button.action),
                         ToolbarIconSvg(iconSet, button.icon)});
    }

    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
        throw std::runtime_error("Cannot query toolbar monitor");
    }
    const RECT usable = base::UsableWorkArea(info);
    const ScreenRect work{usable.left, usable.top, usable.right, usable.bottom};
    const float scale = window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
    const ToolbarCard card = ComputeToolbarCard(views.size(), work.right - work.left, scale);
    const ToolbarContent content =
        BuildToolbarContent(views, palette, card, WindowMessageTarget(SystemWindowMessages(), Handle()),
                            kMsgSelectionToolbarButton, generation);

    PositionPopupNearPoint(toolbarRect_, window, point, card.width, card.height, 20, true);
    const ToolbarWindow placed = PlaceToolbarWindow(
        work, {toolbarRect_.left, toolbarRect_.top, toolbarRect_.right, toolbarRect_.bottom}, card, scale);
    PlaceToolbarCard(content, placed);
    surface_ = content.surface;

    if (!window->setBoundsAndRoot(
            placed.left, placed.top, placed.width, placed.height,
            LumoEntrance::create(content.surface, WindowMessageTarget(SystemWindowMessages(), Handle()), true))) {
        throw std::runtime_error("Cannot commit selection toolbar");
    }
    window->setTopmost(true);
    window->focusManager.clearFocus();
    window->focusManager.focusVisible = 0;
    window->show();
    LogFormat("[SelectionToolbar] shown at {},{} with {} buttons, card {},{} {}x{}", point.x, point.y,
              buttonActions_.size(), toolbarRect_.left, toolbarRect_.top, toolbarRect_.right - toolbarRect_.left,
              toolbarRect_.bottom - toolbarRect_.top);
}

LRESULT CSelectionToolbarFrame::RunButtonAction(WPARAM index, LPARAM generation) {
    if (static_cast<std::uint64_t>(generation) != generation_ || index >= buttonActions_.size() || !IsShown()) {
        return 0;
    }
    try {
        const std::string name = buttonActions_[index];
        ActionContext context;
        context.CaptureForeground(PlatformWindowSystem());
        context.selectedText = Utf8ToWide(selectedText_);
        context.pointerStart = {anchor_.x, anchor_.y};
        context.pointerEnd = {anchor_.x, anchor_.y};
        CloseOnThread();
        RunAction(name, context);
    } catch (const std::exception& e) {
        LogBoundaryFailure(kToolbarTag, "action", &e);
        CloseOnThread();
    } catch (...) {
        LogBoundaryFailure(kToolbarTag, "action", nullptr);
        CloseOnThread();
    }
    return 0;
}

void CSelectionToolbarFrame::RunAction(const std::string& name, const ActionContext& context) {
    const nlohmann::json config = config_.GetConfig();
    const auto actions = config.find("actions");
    if (actions != config.end() && actions->is_array()) {
        for (const nlohmann::json& action : *actions) {
            const auto found = action.find("name");
            if (!action.is_object() || found == action.end() || !found->is_string() || *found != name) {
                continue;
            }
            const std::string script = action.value("script", std::string());
            LogFormat("[SelectionToolbar] running '{}'", name);
            if (!script.empty() && runner_) {
                runner_(script, context);
            }
            return;
        }
    }
    LogFormat("[SelectionToolbar] Action '{}' not found", name);
}

bool SelectionToolbarFeatureWindow::ContainsPoint(POINT point) const {
    const RECT rect = frame.ToolbarRect();
    return frame.IsShown() && PtInRect(&rect, point);
}

void InstallSelectionToolbar(CInteractionFrame& hub, const ConfigManager& config, const ResourceManager& resources,
                             CSelectionToolbarFrame::ActionRunner runner, const Translator& texts) {
    hub.SetFeatureWindow(HubFeature::SelectionToolbar,
                         std::make_unique<SelectionToolbarFeatureWindow>(config, resources, std::move(runner), texts));
}

}  // namespace quorv
