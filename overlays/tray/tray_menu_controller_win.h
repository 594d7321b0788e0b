#pragma once
// The tray menu's window: its lumo window (role TrayMenu) with the menu card, owned by a hidden host window
// of the class "Quorv_TrayMenuFrame" with the tray window's styles, opened at a screen point and rebuilt at
// every opening. Deactivation, Escape, a click beside the card and a failing callback hide the menu; the
// window stays until the next menu replaces it. A row's choice goes to the rows' sink with the menu's token.
// Failures are logged as "[MenuFrame]". UI thread.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "overlays/host/feature_window_win.h"
#include "overlays/tray/tray_menu_content.h"

namespace quorv {

class ConfigManager;
class Translator;

inline constexpr wchar_t kTrayMenuFrameClassName[] = L"Quorv_TrayMenuFrame";

class TrayMenuController final : public FeatureController {
public:
    // Called on a render thread with a row (TrayMenuRow) and the token of its menu.
    using RowSink = std::function<void(int row, std::uint64_t menuToken)>;

    // texts: the rows' language; config: the store of the menu's theme; ui: where the menu's calls are
    // posted (all outlive the controller). choose: where the rows go.
    TrayMenuController(const Translator& texts, const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit,
                       RowSink choose);
    ~TrayMenuController() override;

    // Replaces the menu by a new one in that state at the screen point, shown and focused. entrance: the
    // window closed when the menu's entrance fails. Throws std::runtime_error when the menu cannot be shown
    // (nothing of it is left then).
    void ShowAt(POINT point, TrayMenuState state, WindowMessageTarget entrance);
    // Moves the open menu's switches to the state; nothing without a menu.
    void ApplyState(TrayMenuState state);
    // Hides the menu; its window stays.
    void Hide();
    // Destroys the menu; nothing without one.
    void Close();

    // The menu on screen; its rows carry it. Every close changes it.
    std::uint64_t Token() const { return token_; }
    bool HasMenu() const { return window_.lumoWindow() != nullptr; }
    HWND MenuHandle() const { return window_.lumoHandle(); }
    LumoPopup& Popup() { return window_.popup(); }
    FeatureWindow<TrayMenuController>& Window() { return window_; }

private:
    void OnWindowGone() override;
    // A failing render task or callback asks the host to close: the menu is hidden.
    bool OnCloseRequest() override;
    void Build(POINT point, TrayMenuState state, WindowMessageTarget entrance);

    const Translator& texts_;
    const ConfigManager& config_;
    RowSink choose_;
    FeatureWindow<TrayMenuController> window_;
    TrayMenuSwitches switches_;
    std::uint64_t token_ = 0;
};

}  // namespace quorv
