#include "overlays/guide/guide_controller_win.h"

#include <stdexcept>

#include "app/config/config_manager.h"
#include "app/frames/frame_decisions.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/system_appearance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr const char* kPaletteSection = "guide";
constexpr char kGuideThemeTimer[] = "theme";

FeatureWindowOptions GuideHostOptions() {
    FeatureWindowOptions options{"GuideFrame", L"Quorv_GuideFrame", true};
    options.traits = {WS_POPUP, WS_EX_TOOLWINDOW};
    return options;
}

}  // namespace

GuideController::GuideController(const Translator& texts, const ConfigManager& config, UiPoster& ui,
                                 ToolkitApplication& toolkit)
    : texts_(texts), config_(config), window_(GuideHostOptions(), *this, ui, toolkit) {}

GuideController::~GuideController() {
    // The render thread ends here, while every part it may call back into is still alive.
    Close();
    window_.popup().Destroy();
}

HWND GuideController::ToolkitWindow() const {
    return window_.lumoHandle();
}

void GuideController::OnWindowGone() {
    content_ = {};
    ++buildGeneration_;
    step_ = 0;
}

void GuideController::Show() {
    if (window_.ensureWindow() == nullptr) {
        return;
    }
    const bool first = window_.lumoWindow() == nullptr;
    window_.guard("LUMO display", [&] { Build(first); });
    if (HWND native = ToolkitWindow()) {
        SetForegroundWindow(native);
        SetFocus(native);
    }
}

void GuideController::Refresh() {
    if (window_.IsWindow()) {
        window_.post(&GuideController::OnRebuild);
    }
}

void GuideController::Close() {
    window_.checkUiThread("guide close");
    DestroyWindowIfValid(window_);
}

void GuideController::OnClose() {
    Close();
}

void GuideController::OnRebuild() {
    if (window_.lumoWindow() != nullptr) {
        window_.guard("LUMO display", [&] { Build(false); });
    }
}

void GuideController::OnCommand(std::uintptr_t command, std::uint64_t generation) {
    const GuideStepOutcome outcome =
        DecideGuideStep(window_.lumoWindow() != nullptr, generation, buildGeneration_, command, step_);
    if (outcome.kind == GuideStepOutcome::Kind::Close) {
        Close();
    } else if (outcome.kind == GuideStepOutcome::Kind::Rebuild) {
        step_ = outcome.step;
        window_.guard("LUMO display", [&] { Build(false); });
    }
}

void GuideController::OnDrag(std::uint64_t generation) {
    if (IsCurrentGeneration(window_.lumoWindow() != nullptr, generation, buildGeneration_)) {
        ReleaseCapture();
        ::SendMessageW(ToolkitWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
    }
}

GuideReplies GuideController::Replies() {
    GuideReplies replies;
    replies.command = [this](std::uintptr_t command, std::uint64_t generation) {
        window_.post(&GuideController::OnCommand, command, generation);
    };
    replies.drag = [this](std::uint64_t generation) { window_.post(&GuideController::OnDrag, generation); };
    replies.close = [this] { window_.post(&GuideController::OnClose); };
    replies.guard = window_.renderGuard();
    return replies;
}

void GuideController::Build(bool first) {
    LumoPopup& popup = window_.popup();
    if (first && popup.Window() == nullptr) {
        popup.Create(window_.Handle(), WindowRole::Guide, false, 0);
    }
    lumo::Win32Window* window = popup.Window();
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
    build.replies = Replies();
    build.entrance = WindowMessageTarget(SystemWindowMessages(), window_.Handle());
    build.generation = generation;
    build.first = first;
    build.animate = ClientAreaAnimationEnabled();
    const GuideTexts texts = LoadGuideTexts(texts_);
    const GuideContent content = BuildGuideContent(build, palette, texts);
    content_ = content;

    SetWindowTextW(ToolkitWindow(), Utf8ToWide(texts.windowTitle).c_str());
    if (!window->setBoundsAndRoot(bounds.left, bounds.top, width, height, content.root)) {
        throw std::runtime_error("Cannot commit guide content");
    }
    window_.postToRender("focus", [window, surface = content.surface] {
        lumo::FocusManager& focus = window->focusManager;
        if (focus.focusVisible != 0) {
            focus.focusVisible = 0;
            lumo::Widget::markNeedsRepaintUpward(focus.focusedWidget());
        }
        focus.requestFocus(surface.get());
    });
    LogFormat("[GuideFrame] step {} built at {},{} size {}x{}", step_, bounds.left, bounds.top, width, height);
    if (first) {
        if (!window_.startTimer(kGuideThemeTimer, kThemePollMs, [this] { OnThemeTimer(); })) {
            Log("[GuideFrame] the theme timer could not be set");
        }
        window->show();
    }
}

void GuideController::OnThemeTimer() {
    if (window_.lumoWindow() != nullptr && ThemePalette(config_, kPaletteSection).dark != dark_) {
        window_.guard("LUMO display", [&] { Build(false); });
    }
}

}  // namespace quorv
