#include "overlays/selection/selection_toolbar_controller_win.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/sections/switch_sections.h"
#include "app/context/window_system.h"
#include "app/desktop/utils_clipboard.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "base/monitor_work_area_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/popup_placement_win.h"
#include "overlays/selection/selection_toolbar_model.h"
#include "overlays/selection/selection_toolbar_widgets.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr const char* kIconFile = "selection_toolbar_icons.json";

// A failure destroys the hidden host window with the toolbar; the hub makes it again at the next show.
FeatureWindowOptions HostOptions() {
    FeatureWindowOptions options{"SelectionToolbar", L"Quorv_SelectionToolbar", true};
    options.traits = {WS_POPUP, WS_EX_TOOLWINDOW};
    return options;
}

}  // namespace

SelectionToolbarController::SelectionToolbarController(const ConfigManager& config, const ResourceManager& resources,
                                                       ActionRunner runner, const Translator& texts, UiPoster& ui,
                                                       ToolkitApplication& toolkit)
    : config_(config),
      runner_(std::move(runner)),
      texts_(texts),
      resources_(resources),
      window_(HostOptions(), *this, ui, toolkit) {}

SelectionToolbarController::~SelectionToolbarController() {
    // The render thread ends here, while every part it may call back into is still alive.
    if (window_.IsWindow()) {
        window_.DestroyWindow();
    }
    window_.popup().Destroy();
}

void SelectionToolbarController::OnWindowGone() {
    surface_.reset();
    buttonActions_.clear();
    selectedText_.clear();
    ++generation_;
    toolbarRect_ = {};
}

bool SelectionToolbarController::IsShown() const {
    HWND window = window_.lumoHandle();
    return window != nullptr && IsWindowVisible(window) != FALSE;
}

void SelectionToolbarController::Close() {
    if (!window_.onUiThread()) {
        window_.post(&SelectionToolbarController::Close);
        return;
    }
    TakeDown();
}

void SelectionToolbarController::OnDismiss(std::uint64_t generation) {
    if (generation == generation_) {
        TakeDown();
    }
}

void SelectionToolbarController::TakeDown() {
    window_.popup().Destroy();
    surface_.reset();
    selectedText_.clear();
    buttonActions_.clear();
    ++generation_;
}

void SelectionToolbarController::ShowTextToolbar(const std::string& text, POINT point) {
    window_.guard("LUMO display", [&] { Present(text, point); });
}

void SelectionToolbarController::Present(const std::string& text, POINT point) {
    if (IsShown()) {
        TakeDown();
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
    if (window_.ensureWindow() == nullptr) {
        return;
    }

    LumoPopup& popup = window_.popup();
    popup.Create(window_.Handle(), WindowRole::SelectionToolbar, false, 0);
    lumo::Win32Window* window = popup.Window();
    window->setNoActivate(true);
    window->setPosition(point.x, point.y);

    selectedText_ = text;
    anchor_ = point;
    const std::uint64_t generation = ++generation_;

    const ThemePalette palette(config_, "selection_toolbar");
    std::vector<ToolbarButtonView> views;
    buttonActions_.clear();
    for (const ToolbarButton& button : buttons) {
        buttonActions_.push_back(button.action);
        views.push_back({button.action, texts_.Translate("actions." + button.action, button.action),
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
    ToolbarReplies replies;
    replies.press = [this, generation](std::size_t index) {
        window_.post(&SelectionToolbarController::OnButton, index, generation);
    };
    replies.dismiss = [this, generation] { window_.post(&SelectionToolbarController::OnDismiss, generation); };
    replies.guard = window_.renderGuard();
    const ToolbarContent content = BuildToolbarContent(views, palette, card, replies);

    PositionPopupNearPoint(toolbarRect_, window, point, card.width, card.height, 20, true);
    const ToolbarWindow placed = PlaceToolbarWindow(
        work, {toolbarRect_.left, toolbarRect_.top, toolbarRect_.right, toolbarRect_.bottom}, card, scale,
        ToolbarTooltipTextWidth(views));
    PlaceToolbarCard(content, placed);
    surface_ = content.surface;

    const WindowMessageTarget host(SystemWindowMessages(), window_.Handle());
    if (!window->setBoundsAndRoot(placed.left, placed.top, placed.width, placed.height,
                                  LumoEntrance::create(content.surface, host, true))) {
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

void SelectionToolbarController::OnButton(std::size_t index, std::uint64_t generation) {
    if (generation != generation_ || index >= buttonActions_.size() || !IsShown()) {
        return;
    }
    window_.guard("action", [&] {
        const std::string name = buttonActions_[index];
        ActionContext context;
        context.CaptureForeground(PlatformWindowSystem());
        context.selectedText = Utf8ToWide(selectedText_);
        context.pointerStart = {anchor_.x, anchor_.y};
        context.pointerEnd = {anchor_.x, anchor_.y};
        TakeDown();
        RunAction(name, context);
    });
}

void SelectionToolbarController::RunAction(const std::string& name, const ActionContext& context) {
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

SelectionToolbarFeature::SelectionToolbarFeature(const ConfigManager& config, const ResourceManager& resources,
                                                 SelectionToolbarController::ActionRunner runner,
                                                 const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit,
                                                 SelectedTextCopy copy)
    : controller(config, resources, std::move(runner), texts, ui, toolkit),
      config_(config),
      ui_(ui),
      copy_(std::move(copy)) {}

SelectionToolbarFeature::~SelectionToolbarFeature() {
    *alive_ = false;
    if (copier_.joinable())
        copier_.join();
}

bool SelectionToolbarFeature::ContainsPoint(POINT point) const {
    const RECT rect = controller.ToolbarRect();
    return controller.IsShown() && PtInRect(&rect, point);
}

bool SelectionToolbarFeature::EnsureWindow() {
    if (controller.EnsureWindow() != nullptr)
        return true;
    LogFormat("[SelectionToolbar] the window could not be created: {}", GetLastError());
    return false;
}

void SelectionToolbarFeature::ShowForSelection(POINT point) {
    if (!EnsureWindow())
        return;
    std::string text;
    if (SectionReader(*config_.GetSnapshot(), SelectionToolbarConfig::kSection)(SelectionToolbarConfig::kAutoCopy)) {
        if (copy_) {
            CopyThenShow(point);
            return;
        }
        text = std::string(Utils::kNoSelectedText);
    }
    controller.ShowTextToolbar(text, point);
}

void SelectionToolbarFeature::CopyThenShow(POINT point) {
    if (copying_->exchange(true)) {
        Log("[SelectionToolbar] a copy is still running; this selection is left out");
        return;
    }
    if (copier_.joinable())
        copier_.join();  // the last copy has ended: it cleared the flag as its last step
    copier_ = std::thread([this, point, copying = copying_, alive = alive_, copy = copy_] {
        std::string text;
        try {
            text = copy();
        } catch (const std::exception& e) {
            LogFormat("[SelectionToolbar] the selection could not be copied: {}", e.what());
            text = std::string(Utils::kNoSelectedText);
        }
        const bool posted = ui_.PostToUi([this, point, alive, text = std::move(text)] {
            if (*alive)
                controller.ShowTextToolbar(text, point);
        });
        if (!posted)
            Log("[SelectionToolbar] the copied selection could not be handed to the UI thread");
        copying->store(false);
    });
}

void SelectionToolbarFeature::ApplySettings() {
    const SectionReader selection(*config_.GetSnapshot(), SelectionToolbarConfig::kSection);
    if (selection(SelectionToolbarConfig::kEnabled) || selection(SelectionToolbarConfig::kDoubleCtrlC))
        EnsureWindow();
    else
        DestroyWindow();
}

void SelectionToolbarFeature::DestroyWindow() {
    if (controller.Window().IsWindow())
        controller.Window().DestroyWindow();
}

}  // namespace quorv
