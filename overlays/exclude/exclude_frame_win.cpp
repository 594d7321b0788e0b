#include "overlays/exclude/exclude_frame_win.h"

#include <exception>
#include <stdexcept>

#include "app/config/config_manager.h"
#include "app/config/config_sections.h"
#include "app/runtime/feature_services.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/boundary_failure.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

namespace {

constexpr const char* kTag = "ExcludeFrame";
constexpr int kTipMs = 3000;
constexpr const char* kTipPlacement = "bottom_right";

void SetDialogIcons(HWND window) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto load = [instance](int width, int height) {
        return static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(CExcludeFrame::kIconResource), IMAGE_ICON, width, height, LR_SHARED));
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

}  // namespace

CExcludeFrame::CExcludeFrame(const Translator& texts, ConfigManager& config) : texts_(texts), config_(config) {}

ExcludeTextSource CExcludeFrame::DialogText() const {
    return [&texts = texts_](const std::string& key, const std::string& fallback) {
        return texts.Translate(key, fallback);
    };
}
CExcludeFrame::~CExcludeFrame() = default;

BOOL CExcludeFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                         DWORD mapId) {
    const char* operation = message == WM_TIMER             ? "theme check"
                            : message == kMsgExcludeChoice  ? "selection"
                            : message == kMsgExcludeRebuild ? "LUMO display"
                                                            : "message handling";
    try {
        return ExcludeFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    } catch (const std::exception& e) {
        LogBoundaryFailure(kTag, operation, &e);
    } catch (...) {
        LogBoundaryFailure(kTag, operation, nullptr);
    }
    result = 0;
    DestroyWindowIfValid(*this);
    return TRUE;
}

HWND CExcludeFrame::ToolkitWindow() const {
    return static_cast<HWND>(popup.NativeWindow());
}

void CExcludeFrame::DestroyPopup() {
    popup.Destroy();
    content = {};
}

void CExcludeFrame::Show(const ActionContext& newTarget, FeatureServices& features) {
    if (!IsWindow() && Create(nullptr, nullptr, L"") == nullptr) {
        LogFormat("[ExcludeFrame] the dialog window could not be created: {}", GetLastError());
        return;
    }
    target = newTarget;
    features_ = &features;
    BuildContent(false);
}

void CExcludeFrame::Refresh() {
    if (IsWindow() && HasToolkitWindow()) {
        PostMessage(kMsgExcludeRebuild);
    }
}

void CExcludeFrame::BuildContent(bool rebuild) {
    try {
        Build(rebuild);
    } catch (const std::exception& e) {
        LogBoundaryFailure(kTag, "LUMO display", &e);
        DestroyWindowIfValid(*this);
    } catch (...) {
        LogBoundaryFailure(kTag, "LUMO display", nullptr);
        DestroyWindowIfValid(*this);
    }
}

void CExcludeFrame::Build(bool rebuild) {
    lumo::Win32Window* window = rebuild ? popup.Window() : nullptr;
    if (!rebuild) {
        popup.Create(Handle(), WindowRole::ExcludeDialog, false, 0);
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
    darkTheme = palette.dark;
    const WindowMessageTarget self(SystemWindowMessages(), Handle());
    ExcludeContent built = BuildExcludeContent(target, palette, size, DialogText(), self, native);
    content = built;

    if (!rebuild) {
        // Bounds and root together: the surface is sized before the first frame is drawn. The
        // entrance shows the content at full opacity at once: on an activated layered window under
        // Wine the fade stayed at its first, invisible step.
        if (!window->setBoundsAndRoot(size.left, size.top, size.pixelWidth, size.pixelHeight,
                                      LumoEntrance::create(built.root, self, false))) {
            throw std::runtime_error("the dialog could not be laid out");
        }
        window->show();
        SetForegroundWindow(native);
        SetFocus(native);
        // After the activation, which can move the toolkit's focus.
        window->postToRenderThread([window, close = built.close] { FocusClose(*window, close); });
        LogFormat("[ExcludeFrame] dialog shown at {},{} size {}x{}", size.left, size.top, size.pixelWidth,
                  size.pixelHeight);
        return;
    }
    HWND frame = Handle();
    window->postToRenderThread([window, built, frame] {
        try {
            window->setRootWidget(built.root);
            FocusClose(*window, built.close);
        } catch (const std::exception& e) {
            LogBoundaryFailure(kTag, "appearance update", &e);
            ::PostMessageW(frame, WM_CLOSE, 0, 0);
        } catch (...) {
            LogBoundaryFailure(kTag, "appearance update", nullptr);
            ::PostMessageW(frame, WM_CLOSE, 0, 0);
        }
    });
}

void CExcludeFrame::OnTimer(UINT_PTR id) {
    if (id != kThemeTimer || !HasToolkitWindow()) {
        return;
    }
    if (ThemePalette(config_, kGeneralSection).dark != darkTheme && IsWindow()) {
        PostMessage(kMsgExcludeRebuild);
    }
}

LRESULT CExcludeFrame::ApplyChoice(HWND, WPARAM wParam, LPARAM lParam) {
    if (!HasToolkitWindow() || reinterpret_cast<HWND>(lParam) != ToolkitWindow()) {
        return 0;
    }
    if (wParam >= kExcludeChoices.size()) {
        return 0;
    }
    if (WriteExclusionRule(target, kExcludeChoices[wParam].kind, RuleHost())) {
        DestroyWindow();
    }
    return 0;
}

ExclusionRuleHost CExcludeFrame::RuleHost() const {
    ExclusionRuleHost host;
    FeatureServices& features = *features_;
    host.store = DefaultConfigActionHost(config_, features);
    host.showTip = [&features](const std::string& text) { features.showTip(text, kTipMs, kTipPlacement); };
    host.text = DialogText();
    return host;
}

void ShowExcludeDialog(CExcludeFrame& dialog, const ActionContext& target, FeatureServices& features, UiPoster& ui) {
    // Scripts ask from the Lua runner's thread; the dialog's windows live on the UI thread.
    if (!ui.RunOnUi([&dialog, target, &features] { dialog.Show(target, features); })) {
        Log("[ExcludeFrame] the dialog could not be handed to the UI thread");
    }
}

void DestroyExcludeDialog(CExcludeFrame& dialog) {
    DestroyWindowIfValid(dialog);
}

void RefreshExcludeDialog(CExcludeFrame& dialog) {
    dialog.Refresh();
}

}  // namespace quorv
