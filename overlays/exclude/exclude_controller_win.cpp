#include "overlays/exclude/exclude_controller_win.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_sections.h"
#include "app/runtime/tip_shower.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

namespace {

constexpr char kDialogThemeTimer[] = "theme";
constexpr int kTipMs = 3000;
constexpr const char* kTipPlacement = "bottom_right";

void SetDialogIcons(HWND window) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto load = [instance](int width, int height) {
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ExcludeController::kIconResource), IMAGE_ICON,
                                             width, height, LR_SHARED));
    };
    if (HICON small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON))) {
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    if (HICON big = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))) {
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    }
}

// Focus on the close button without a focus ring until the keyboard is used.
void FocusClose(lumo::Window& window, const std::shared_ptr<ExcludeClose>& close) {
    window.focusManager.focusVisible = 0;
    if (lumo::Widget* focused = window.focusManager.focusedWidget()) {
        focused->markNeedsRepaint();
    }
    close->requestFocus();
}

// The host is hidden; as the owner of an ordinary taskbar window it is an ordinary window itself, so
// that the dialog is not made topmost through it.
FeatureWindowOptions HostOptions() {
    FeatureWindowOptions options{"ExcludeFrame", L"Quorv_ExcludeFrame", true};
    options.traits = {WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_APPWINDOW};
    return options;
}

}  // namespace

ExcludeController::ExcludeController(const Translator& texts, ConfigManager& config, SettingsApplier& settingsPush,
                                     TipShower& tips, UiPoster& ui, ToolkitApplication& toolkit)
    : texts_(texts),
      config_(config),
      settingsPush_(settingsPush),
      tips_(tips),
      window_(HostOptions(), *this, ui, toolkit) {}

ExcludeController::~ExcludeController() {
    // The render thread ends here, while every part it may call back into is still alive.
    Close();
    window_.popup().Destroy();
}

ExcludeTextSource ExcludeController::DialogText() const {
    return [&texts = texts_](const std::string& key, const std::string& fallback) {
        return texts.Translate(key, fallback);
    };
}

HWND ExcludeController::ToolkitWindow() const {
    return window_.lumoHandle();
}

void ExcludeController::OnWindowGone() {
    content_ = {};
}

void ExcludeController::ShowExcludeDialog(const ActionContext& target) {
    // Scripts ask from the Lua runner's thread; the dialog's windows live on the UI thread.
    if (window_.onUiThread()) {
        OnOpen(target);
    } else if (!window_.post(&ExcludeController::OnOpen, target)) {
        Log("[ExcludeFrame] the dialog could not be handed to the UI thread");
    }
}

void ExcludeController::OnOpen(ActionContext target) {
    if (window_.ensureWindow() == nullptr) {
        return;
    }
    target_ = std::move(target);
    if (!window_.timerRunning(kDialogThemeTimer)) {
        window_.startTimer(kDialogThemeTimer, kThemePollMs, [this] { OnThemeTimer(); });
    }
    window_.guard("LUMO display", [&] { Build(false); });
}

void ExcludeController::Refresh() {
    if (window_.IsWindow()) {
        window_.post(&ExcludeController::OnRebuild);
    }
}

void ExcludeController::OnRebuild() {
    if (window_.lumoWindow() != nullptr) {
        window_.guard("LUMO display", [&] { Build(true); });
    }
}

void ExcludeController::Close() {
    window_.checkUiThread("exclude dialog close");
    DestroyWindowIfValid(window_);
}

void ExcludeController::OnClose() {
    Close();
}

ExcludeReplies ExcludeController::Replies(HWND popup) {
    ExcludeReplies replies;
    replies.choose = [this, popup](std::size_t index) { window_.post(&ExcludeController::OnChoice, index, popup); };
    replies.close = [this] { window_.post(&ExcludeController::OnClose); };
    replies.drag = [this, popup] { window_.post(&ExcludeController::OnDrag, popup); };
    replies.guard = window_.renderGuard();
    return replies;
}

void ExcludeController::Build(bool rebuild) {
    LumoPopup& popup = window_.popup();
    lumo::Win32Window* window = rebuild ? popup.Window() : nullptr;
    if (!rebuild) {
        popup.Create(window_.Handle(), WindowRole::ExcludeDialog, false, 0);
        window = popup.Window();
    }
    if (window == nullptr) {
        throw std::runtime_error("the dialog window does not exist");
    }
    HWND native = static_cast<HWND>(window->nativeHandle());
    const LONG_PTR exStyle = GetWindowLongPtrW(native, GWL_EXSTYLE);
    SetWindowLongPtrW(native, GWL_EXSTYLE, (exStyle & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW)) | WS_EX_APPWINDOW);
    window->setTopmost(false);
    SetDialogIcons(native);

    ExcludeDialogSize size;
    if (!rebuild) {
        const RECT work = Utils::GetCursorWorkArea();
        window->setPosition(work.left, work.top);  // the scale of the work area's monitor
        size = FitExcludeDialog(work.left, work.top, work.right, work.bottom, window->scaleFactor());
        SetWindowPos(native, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED | SWP_NOACTIVATE);
    } else {
        RECT client{};
        GetClientRect(native, &client);
        const float scale = window->scaleFactor() > 0 ? window->scaleFactor() : 1.0f;
        size = KeepExcludeDialog(static_cast<float>(client.right) / scale, static_cast<float>(client.bottom) / scale);
    }

    const ThemePalette palette(config_, kGeneralSection);
    darkTheme_ = palette.dark;
    ExcludeContent built = BuildExcludeContent(target_, palette, size, DialogText(), Replies(native));
    content_ = built;

    if (!rebuild) {
        // Bounds and root together: the surface is sized before the first frame is drawn. The
        // entrance shows the content at full opacity at once: on an activated layered window under
        // Wine the fade stayed at its first, invisible step.
        const WindowMessageTarget host(SystemWindowMessages(), window_.Handle());
        if (!window->setBoundsAndRoot(size.left, size.top, size.pixelWidth, size.pixelHeight,
                                      LumoEntrance::create(built.root, host, false))) {
            throw std::runtime_error("the dialog could not be laid out");
        }
        window->show();
        SetForegroundWindow(native);
        SetFocus(native);
        // After the activation, which can move the toolkit's focus.
        window_.postToRender("focus", [window, close = built.close] { FocusClose(*window, close); });
        LogFormat("[ExcludeFrame] dialog shown at {},{} size {}x{}", size.left, size.top, size.pixelWidth,
                  size.pixelHeight);
        return;
    }
    window_.postToRender("appearance update", [window, built] {
        window->setRootWidget(built.root);
        FocusClose(*window, built.close);
    });
}

void ExcludeController::OnThemeTimer() {
    if (window_.lumoWindow() != nullptr && ThemePalette(config_, kGeneralSection).dark != darkTheme_) {
        window_.post(&ExcludeController::OnRebuild);
    }
}

void ExcludeController::OnChoice(std::size_t index, HWND from) {
    if (window_.lumoWindow() == nullptr || from == nullptr || from != ToolkitWindow()) {
        return;
    }
    if (index >= kExcludeChoices.size()) {
        return;
    }
    if (WriteExclusionRule(target_, kExcludeChoices[index].kind, RuleHost())) {
        Close();
    }
}

void ExcludeController::OnDrag(HWND from) {
    if (window_.lumoWindow() != nullptr && from != nullptr && from == ToolkitWindow()) {
        ReleaseCapture();
        ::SendMessageW(from, WM_SYSCOMMAND, kMoveByCaption, 0);
    }
}

ExclusionRuleHost ExcludeController::RuleHost() const {
    ExclusionRuleHost host;
    host.store = DefaultConfigActionHost(config_, settingsPush_);
    host.showTip = [&tips = tips_](const std::string& text) { tips.ShowTip(text, kTipMs, kTipPlacement); };
    host.text = DialogText();
    return host;
}

}  // namespace quorv
