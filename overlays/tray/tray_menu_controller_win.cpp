#include "overlays/tray/tray_menu_controller_win.h"

#include <stdexcept>
#include <utility>

#include "app/util/debug_log.h"
#include "lumo/core/window.h"
#include "lumo/platform/win32_window.h"
#include "overlays/tray/tray_controller_win.h"
#include "overlays/tray/tray_layout.h"

namespace quorv {
namespace {

FeatureWindowOptions TrayMenuHostOptions() {
    FeatureWindowOptions options{"MenuFrame", kTrayMenuFrameClassName, true};
    options.traits = {kMenuFrameStyle, kMenuFrameExStyle};
    return options;
}

}  // namespace

TrayMenuController::TrayMenuController(const Translator& texts, const ConfigManager& config, UiPoster& ui,
                                       ToolkitApplication& toolkit, RowSink choose)
    : texts_(texts), config_(config), choose_(std::move(choose)), window_(TrayMenuHostOptions(), *this, ui, toolkit) {}

TrayMenuController::~TrayMenuController() {
    // The render thread ends here, while the rows' sink is still alive.
    Close();
}

void TrayMenuController::OnWindowGone() {
    switches_ = {};
    ++token_;
}

bool TrayMenuController::OnCloseRequest() {
    Hide();
    return true;
}

void TrayMenuController::Close() {
    switches_ = {};
    ++token_;
    window_.destroyLumoWindows();
}

void TrayMenuController::Hide() {
    if (lumo::Win32Window* window = window_.lumoWindow()) {
        window->hide();
    }
}

void TrayMenuController::ApplyState(TrayMenuState state) {
    window_.postToRender("LUMO callback", [switches = switches_, state] { ApplyTrayMenuState(switches, state); });
}

void TrayMenuController::ShowAt(POINT point, TrayMenuState state, WindowMessageTarget entrance) {
    Close();
    // A menu that could not be shown is not left half made.
    struct Unfinished {
        TrayMenuController& menu;
        bool shown = false;
        ~Unfinished() {
            if (!shown) {
                menu.Close();
            }
        }
    } unfinished{*this};
    if (window_.ensureWindow() == nullptr) {
        throw std::runtime_error("Cannot create the tray menu's host window");
    }
    Build(point, state, entrance);
    unfinished.shown = true;
}

void TrayMenuController::Build(POINT point, TrayMenuState state, WindowMessageTarget entrance) {
    const std::uint64_t token = token_;
    window_.popup().Create(window_.Handle(), WindowRole::TrayMenu, false, 0);
    lumo::Win32Window* window = window_.lumoWindow();
    HWND menu = window_.lumoHandle();
    window->setPosition(point.x, point.y);

    const MenuTheme theme(config_);
    const TrayMenuTexts texts = TranslateTrayMenuTexts(texts_);
    const float width = MeasureTrayMenuWidth(texts);

    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
        throw std::runtime_error("Cannot query menu monitor");
    }
    const ScreenRect monitor{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    const MenuBounds bounds = PlaceTrayMenu(point.x, point.y, monitor, window->scaleFactor(), width, kTrayMenuHeight);

    window->onActivate = [window](bool active) {
        if (!active && IsWindowVisible(static_cast<HWND>(window->nativeHandle()))) {
            Log("[MenuFrame] menu hidden: another window took the activation");
            window->hide();
        }
    };
    window->onClose = [window] {
        window->hide();
        return false;  // the window stays until the next menu replaces it
    };

    TrayMenuReplies replies;
    replies.choose = choose_;
    replies.guard = window_.renderGuard();
    TrayMenuTree tree = BuildTrayMenu(theme, texts, state, width, WindowMessageTarget(SystemWindowMessages(), menu),
                                      replies, entrance, token, true);
    if (!window->setBoundsAndRoot(bounds.x, bounds.y, bounds.width, bounds.height, tree.root)) {
        throw std::runtime_error("Cannot lay out the tray menu");
    }
    SetWindowPos(menu, HWND_TOPMOST, bounds.x, bounds.y, bounds.width, bounds.height, SWP_NOACTIVATE);
    switches_ = tree.switches;

    window->focusManager.requestFocus(tree.card.get());
    window->show();
    SetForegroundWindow(menu);
    SetFocus(menu);
    LogFormat("[MenuFrame] menu shown at {},{} ({}x{})", bounds.x, bounds.y, bounds.width, bounds.height);
}

}  // namespace quorv
