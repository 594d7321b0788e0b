#include "overlays/tips/tips_controller_win.h"

#include <stdexcept>

#include "app/config/config_sections.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"
#include "overlays/tips/tip_card.h"
#include "overlays/tips/tip_layout.h"

namespace quorv {
namespace {

constexpr char kTipHideTimer[] = "hide";
// The activity of the tips' screen-reader notifications.
constexpr char kTipActivity[] = "Quorv.Tip";

FeatureWindowOptions TipsHostOptions() {
    FeatureWindowOptions options{"TipsFrame", L"Quorv_TipsFrame", true};
    options.traits = {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                      WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST};
    return options;
}

}  // namespace

TipsController::TipsController(const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit)
    : config_(config), window_(TipsHostOptions(), *this, ui, toolkit) {}

TipsController::~TipsController() {
    // The render thread ends here, while the controller is still whole.
    Destroy();
    window_.popup().Destroy();
}

bool TipsController::ShowTip(const std::string& text, int durationMs, const std::string& placement) {
    if (window_.ensureWindow() == nullptr) {
        return false;
    }
    return window_.guard("LUMO display", [&] { Present(text, TipTimerMs(durationMs), placement); }) &&
           window_.IsWindow();
}

void TipsController::Destroy() {
    DestroyWindowIfValid(window_);
}

void TipsController::Present(const std::string& text, unsigned durationMs, const std::string& placement) {
    window_.stopTimer(kTipHideTimer);
    const ThemePalette palette(config_, kGeneralSection);
    LumoPopup& popup = window_.popup();
    popup.Create(window_.Handle(), WindowRole::Tips, true, 0);
    lumo::Win32Window* window = popup.Window();
    const RECT work = Utils::GetCursorWorkArea();
    window->setPosition(work.left, work.top);  // the scale of the work area's monitor
    const float scale = window->scaleFactor();

    const TipPlacement where = ParseTipPlacement(placement);
    const TipLimits limits = ComputeTipLimits(work.right - work.left, work.bottom - work.top, scale);
    const TipContent content = BuildTipContent(text, palette, limits, window->textScale, where);
    const TipWindowBounds bounds =
        PlaceTipWindow(ScreenRect{work.left, work.top, work.right, work.bottom}, content.cardSize, scale, where);

    if (!window->setBoundsAndRoot(
            bounds.x, bounds.y, bounds.width, bounds.height,
            LumoEntrance::create(content.root, WindowMessageTarget(SystemWindowMessages(), window_.Handle()), true))) {
        throw std::runtime_error("the tip could not be laid out");
    }
    // The tip's text is its window's name too, for screen readers and window lists.
    SetWindowTextW(window_.lumoHandle(), Utf8ToWide(text).c_str());
    window->setTopmost(true);
    window->show();
    // A tip takes no focus, so screen readers are told its text: a later tip replaces one not yet read.
    window->announce(text, kTipActivity);
    LogFormat("[TipsFrame] tip shown at {},{} size {}x{}", bounds.x, bounds.y, bounds.width, bounds.height);
    if (!window_.startTimer(kTipHideTimer, durationMs, [this] { Destroy(); })) {
        Log("[TipsFrame] the hide timer could not be set");
        Destroy();
    }
}

}  // namespace quorv
