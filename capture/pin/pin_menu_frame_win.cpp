#include "capture/pin/pin_menu_frame_win.h"

#include <exception>
#include <stdexcept>

#include "app/util/debug_log.h"
#include "base/monitor_work_area_win.h"
#include "capture/pin/pin_commands.h"
#include "capture/pin/pin_menu_content.h"
#include "lumo/core/window.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/popup_placement_win.h"
#include "overlays/shared/window_message.h"

namespace quorv {

CPinMenuFrame::CPinMenuFrame(const Translator& texts) : texts_(texts) {}

CPinMenuFrame::~CPinMenuFrame() {
    popup_.Destroy();
}

HWND CPinMenuFrame::CreateMenuWindow() {
    return Create(nullptr, nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW);
}

void CPinMenuFrame::ForgetPinTarget() {
    targetFrame_ = nullptr;
    targetPopup_ = nullptr;
}

void CPinMenuFrame::ShowAt(const ConfigManager& config, POINT point, HWND pinFrame, HWND pinPopup) {
    targetFrame_ = pinFrame;
    targetPopup_ = pinPopup;
    ++menuGeneration_;
    try {
        Build(config, point);
    } catch (const std::exception& e) {
        LogFormat("[PinMenu] LUMO display failed: {}", e.what());
        DestroyWindow();
    } catch (...) {
        Log("[PinMenu] LUMO display failed: unknown exception");
        DestroyWindow();
    }
}

void CPinMenuFrame::Build(const ConfigManager& config, POINT point) {
    const std::uint64_t token = menuGeneration_;
    popup_.Create(Handle(), WindowRole::PinMenu, false, 0);
    lumo::Win32Window* window = popup_.Window();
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

    const WindowMessageTarget frame(SystemWindowMessages(), Handle());
    PinMenuTree tree = BuildPinMenu(theme, texts, width, frame, token, true);
    RECT content{};
    PositionPopupNearPoint(content, window, point, width, kPinMenuHeight, kPinMenuMargin, false);

    window->onActivate = [frame, token](bool active) {
        if (!active) {
            frame.Post(kPinMenuCommandMessage, static_cast<std::uintptr_t>(PinMenuRow::Dismiss),
                       static_cast<std::intptr_t>(token));
        }
    };
    window->setRootWidget(tree.root);
    window->focusManager.focusVisible = 0;
    window->focusManager.requestFocus(tree.card.get());
    window->show();
    HWND menu = static_cast<HWND>(window->nativeHandle());
    SetForegroundWindow(menu);
    SetFocus(menu);
    LogFormat("[PinMenu] shown at {},{} ({}x{})", content.left, content.top, content.right - content.left,
              content.bottom - content.top);
}

LRESULT CPinMenuFrame::OnMenuCommand(WPARAM row, LPARAM menuToken) {
    if (popup_.Window() == nullptr || static_cast<std::uint64_t>(menuToken) != menuGeneration_ ||
        row > static_cast<WPARAM>(PinMenuRow::Dismiss)) {
        return 0;
    }
    const HWND target = targetFrame_;
    const HWND targetPopup = targetPopup_;
    DestroyWindow();
    if (row != static_cast<WPARAM>(PinMenuRow::Dismiss) && target != nullptr && ::IsWindow(target)) {
        ::PostMessageW(target, kMsgPinCommand, row, reinterpret_cast<LPARAM>(targetPopup));
    }
    return 0;
}

void ShowPinMenu(CPinMenuFrame& menu, const ConfigManager& config, POINT point, HWND pinFrame, HWND pinPopup) {
    if (!menu.IsWindow() && menu.CreateMenuWindow() == nullptr) {
        LogFormat("[PinMenu] the menu window could not be created: {}", GetLastError());
        return;
    }
    menu.ShowAt(config, point, pinFrame, pinPopup);
}

}  // namespace quorv
