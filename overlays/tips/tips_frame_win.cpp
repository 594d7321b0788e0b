#include "overlays/tips/tips_frame_win.h"

#include <exception>
#include <stdexcept>

#include "app/config/config_sections.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/boundary_failure.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"
#include "overlays/tips/tip_card.h"
#include "overlays/tips/tip_layout.h"

namespace quorv {
namespace {

constexpr DWORD kTipsStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kTipsExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_LAYERED;

}  // namespace

CTipsFrame::CTipsFrame() = default;
CTipsFrame::~CTipsFrame() = default;

BOOL CTipsFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD mapId) {
    try {
        return TipsFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    } catch (const std::exception& e) {
        LogBoundaryFailure("TipsFrame", message == WM_TIMER ? "timer" : "message handling", &e);
    } catch (...) {
        LogBoundaryFailure("TipsFrame", message == WM_TIMER ? "timer" : "message handling", nullptr);
    }
    result = 0;
    DestroyWindowIfValid(*this);
    return TRUE;
}

bool CTipsFrame::Show(const std::string& text, unsigned durationMs, const std::string& placement,
                      const ThemePalette& palette) {
    try {
        Present(text, durationMs, placement, palette);
        return IsWindow();
    } catch (const std::exception& e) {
        LogBoundaryFailure("TipsFrame", "LUMO display", &e);
        DestroyWindowIfValid(*this);
    } catch (...) {
        LogBoundaryFailure("TipsFrame", "LUMO display", nullptr);
        DestroyWindowIfValid(*this);
    }
    return false;
}

void CTipsFrame::Present(const std::string& text, unsigned durationMs, const std::string& placement,
                         const ThemePalette& palette) {
    if (!IsWindow()) {
        throw std::runtime_error("the tips window does not exist");
    }
    KillTimers({kHideTimer});
    popup_.Create(Handle(), WindowRole::Tips, true, 0);
    lumo::Win32Window* window = popup_.Window();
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
            LumoEntrance::create(content.root, WindowMessageTarget(SystemWindowMessages(), Handle()), true))) {
        throw std::runtime_error("the tip could not be laid out");
    }
    // The tip's text is its window's name too, for screen readers and window lists.
    SetWindowTextW(static_cast<HWND>(popup_.NativeWindow()), Utf8ToWide(text).c_str());
    window->setTopmost(true);
    window->show();
    LogFormat("[TipsFrame] tip shown at {},{} size {}x{}", bounds.x, bounds.y, bounds.width, bounds.height);
    if (!ArmTimer(kHideTimer, TipTimerMs(durationMs))) {
        Log("[TipsFrame] the hide timer could not be set");
        DestroyWindow();
    }
}

TipsWindow::TipsWindow(const ConfigManager& config) : config_(config) {}

bool TipsWindow::ShowTip(const std::string& text, int durationMs, const std::string& placement) {
    if (!frame_.IsWindow() && frame_.Create(nullptr, nullptr, L"", kTipsStyle, kTipsExStyle) == nullptr) {
        LogFormat("[TipsFrame] the tips window could not be created: {}", GetLastError());
        return false;
    }
    return frame_.Show(text, TipTimerMs(durationMs), placement, ThemePalette(config_, kGeneralSection));
}

void TipsWindow::Destroy() {
    DestroyWindowIfValid(frame_);
}

}  // namespace quorv
