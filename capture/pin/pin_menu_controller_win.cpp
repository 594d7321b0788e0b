#include "capture/pin/pin_menu_controller_win.h"

#include <stdexcept>
#include <utility>

#include "app/util/debug_log.h"
#include "base/monitor_work_area_win.h"
#include "lumo/core/window.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/popup_placement_win.h"

namespace quorv {
namespace {

FeatureWindowOptions PinMenuHostOptions() {
    FeatureWindowOptions options{"PinMenu", L"Quorv_PinMenuFrame", true};
    options.traits = {WS_POPUP, WS_EX_TOOLWINDOW};
    return options;
}

}  // namespace

PinMenuController::PinMenuController(const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit,
                                     PinCommandSink toPin)
    : texts_(texts), toPin_(std::move(toPin)), window_(PinMenuHostOptions(), *this, ui, toolkit) {}

PinMenuController::~PinMenuController() {
    // The render thread ends here, while every part it may call back into is still alive.
    Close();
    window_.popup().Destroy();
}

void PinMenuController::OnWindowGone() {
    ++menuToken_;
    targetFrame_ = nullptr;
    targetPopup_ = nullptr;
}

void PinMenuController::ShowAt(const ConfigManager& config, POINT point, HWND pinFrame, HWND pinPopup) {
    if (window_.ensureWindow() == nullptr) {
        return;
    }
    targetFrame_ = pinFrame;
    targetPopup_ = pinPopup;
    ++menuToken_;
    window_.guard("LUMO display", [&] { Build(config, point); });
}

void PinMenuController::Close() {
    window_.checkUiThread("pin menu close");
    DestroyWindowIfValid(window_);
}

void PinMenuController::OnClose() {
    Close();
}

PinMenuReplies PinMenuController::Replies() {
    PinMenuReplies replies;
    replies.choose = [this](int row, std::uint64_t token) { window_.post(&PinMenuController::OnRow, row, token); };
    replies.close = [this] { window_.post(&PinMenuController::OnClose); };
    replies.guard = window_.renderGuard();
    return replies;
}

void PinMenuController::Build(const ConfigManager& config, POINT point) {
    const std::uint64_t token = menuToken_;
    LumoPopup& popup = window_.popup();
    popup.Create(window_.Handle(), WindowRole::PinMenu, false, 0);
    lumo::Win32Window* window = popup.Window();
    window->setPosition(point.x, point.y);
    const float scale = window->scaleFactor();

    const MenuTheme theme(config);
    const PinMenuTexts texts = TranslatePinMenuTexts(texts_);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
        throw std::runtime_error("Cannot query pin menu monitor");
    }
    const RECT work = base::UsableWorkArea(info);
    const float workWidth = static_cast<float>(work.right - work.left) / scale;
    const float width = PinMenuWidth(MeasurePinMenuLabels(texts), workWidth);

    const PinMenuReplies replies = Replies();
    const WindowMessageTarget host(SystemWindowMessages(), window_.Handle());
    PinMenuTree tree = BuildPinMenu(theme, texts, width, replies, host, token, true);
    RECT content{};
    PositionPopupNearPoint(content, window, point, width, kPinMenuHeight, kPinMenuMargin, false);

    window->onActivate = [choose = replies.choose, token](bool active) {
        if (!active) {
            choose(static_cast<int>(PinMenuRow::Dismiss), token);
        }
    };
    window->setRootWidget(tree.root);
    window->focusManager.focusVisible = 0;
    window->focusManager.requestFocus(tree.card.get());
    window->show();
    HWND menu = window_.lumoHandle();
    SetForegroundWindow(menu);
    SetFocus(menu);
    LogFormat("[PinMenu] shown at {},{} ({}x{})", content.left, content.top, content.right - content.left,
              content.bottom - content.top);
}

void PinMenuController::OnRow(int row, std::uint64_t menuToken) {
    if (window_.lumoWindow() == nullptr || menuToken != menuToken_ || row < 0 ||
        row > static_cast<int>(PinMenuRow::Dismiss)) {
        return;
    }
    const HWND target = targetFrame_;
    const HWND targetPopup = targetPopup_;
    Close();
    if (row != static_cast<int>(PinMenuRow::Dismiss) && target != nullptr && toPin_) {
        toPin_(target, row, targetPopup);
    }
}

}  // namespace quorv
