#include "overlays/guide/guide_frame_win.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "app/config/config_manager.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/guide/guide_content.h"
#include "overlays/shared/boundary_failure.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr const char* kGuideTag = "GuideFrame";
constexpr const char* kPaletteSection = "guide";

}  // namespace

CGuideFrame::CGuideFrame(const Translator& texts, const ConfigManager& config) : texts_(texts), config_(config) {}
CGuideFrame::~CGuideFrame() = default;

BOOL CGuideFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                       DWORD mapId) {
    try {
        return GuideFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    } catch (const std::exception& e) {
        LogBoundaryFailure(kGuideTag, message == WM_TIMER ? "theme check" : "message", &e);
    } catch (...) {
        LogBoundaryFailure(kGuideTag, message == WM_TIMER ? "theme check" : "message", nullptr);
    }
    result = 0;
    DestroyWindowIfValid(*this);
    return TRUE;
}

void CGuideFrame::Show() {
    if (!IsWindow() && Create(nullptr, nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW) == nullptr) {
        LogFormat("[GuideFrame] host creation failed: {}", GetLastError());
        return;
    }
    BuildGuarded(popup_.Window() == nullptr);
    if (HWND native = ToolkitWindow()) {
        SetForegroundWindow(native);
        SetFocus(native);
    }
}

void CGuideFrame::BuildGuarded(bool first) {
    try {
        BuildContent(first);
    } catch (const std::exception& e) {
        LogBoundaryFailure(kGuideTag, "LUMO display", &e);
        DestroyWindowIfValid(*this);
    } catch (...) {
        LogBoundaryFailure(kGuideTag, "LUMO display", nullptr);
        DestroyWindowIfValid(*this);
    }
}

void CGuideFrame::BuildContent(bool first) {
    if (first && popup_.Window() == nullptr) {
        popup_.Create(Handle(), WindowRole::Guide, false, 0);
    }
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr) {
        return;
    }
    const std::uint64_t generation = ++buildGeneration_;
    const ThemePalette palette(config_, kPaletteSection);
    dark_ = palette.dark;

    RECT bounds{};
    if (first) {
        const RECT work = Utils::GetCursorWorkArea();
        window->setPosition(work.left, work.top);  // the scale of the work area's monitor
        const ScreenRect placed =
            ComputeGuideWindow({work.left, work.top, work.right, work.bottom}, window->scaleFactor());
        bounds = {placed.left, placed.top, placed.right, placed.bottom};
    } else if (!GetWindowRect(ToolkitWindow(), &bounds)) {
        throw std::runtime_error("Cannot query guide bounds");
    }
    const float scale = window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;

    GuideBuild build;
    build.step = static_cast<unsigned>(step_);
    build.width = static_cast<float>(width) / scale;
    build.height = static_cast<float>(height) / scale;
    build.owner = WindowMessageTarget(SystemWindowMessages(), Handle());
    build.generation = generation;
    build.first = first;
    build.animate = ClientAreaAnimationEnabled();
    const GuideTexts texts = LoadGuideTexts(texts_);
    const GuideContent content = BuildGuideContent(build, palette, texts);

    SetWindowTextW(ToolkitWindow(), Utf8ToWide(texts.windowTitle).c_str());
    if (!window->setBoundsAndRoot(bounds.left, bounds.top, width, height, content.root)) {
        throw std::runtime_error("Cannot commit guide content");
    }
    HWND owner = Handle();
    window->postToRenderThread([window, surface = content.surface, owner] {
        try {
            lumo::FocusManager& focus = window->focusManager;
            if (focus.focusVisible != 0) {
                focus.focusVisible = 0;
                lumo::Widget::markNeedsRepaintUpward(focus.focusedWidget());
            }
            focus.requestFocus(surface.get());
        } catch (const std::exception& e) {
            LogBoundaryFailure(kGuideTag, "focus", &e);
            ::PostMessageW(owner, WM_CLOSE, 0, 0);
        } catch (...) {
            LogBoundaryFailure(kGuideTag, "focus", nullptr);
            ::PostMessageW(owner, WM_CLOSE, 0, 0);
        }
    });
    LogFormat("[GuideFrame] step {} built at {},{} size {}x{}", step_, bounds.left, bounds.top, width, height);
    if (first) {
        if (!ArmTimer(kThemeTimer, 500)) {
            Log("[GuideFrame] the theme timer could not be set");
        }
        window->show();
    }
}

void CGuideFrame::OnTimer(UINT_PTR id) {
    if (id == kThemeTimer && popup_.Window() != nullptr && ThemePalette(config_, kPaletteSection).dark != dark_) {
        BuildGuarded(false);
    }
}

void ShowGuideWindow(CGuideFrame& guide) {
    guide.Show();
}

void RefreshGuideWindow(CGuideFrame& guide) {
    if (guide.IsWindow() && guide.Popup().Window() != nullptr) {
        guide.PostMessage(kMsgGuideRebuild);
    }
}

void DestroyGuideWindow(CGuideFrame& guide) {
    DestroyWindowIfValid(guide);
}

}  // namespace quorv
