#pragma once
// The pin menu: one context menu for all pins, opened where the user pressed the secondary button on a pin.
// Its lumo window (role PinMenu) is owned by a hidden host window of the class "Quorv_PinMenuFrame". A row
// sends its command back to that pin; Escape, a click beside the card and the loss of activation close the
// menu. The host window is destroyed at every close. UI thread.

#include <windows.h>

#include <cstdint>
#include <functional>

#include "capture/pin/pin_menu_content.h"
#include "overlays/host/feature_window_win.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class Translator;

class PinMenuController final : public FeatureController {
public:
    // Hands a row's command to the pin of that host window and lumo window (nothing when it is gone).
    using PinCommandSink = std::function<void(HWND pinFrame, int command, HWND pinPopup)>;

    // texts: the rows' language; ui: where the menu's calls are posted (both outlive the controller);
    // toPin: where the rows' commands go.
    PinMenuController(const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit, PinCommandSink toPin);
    ~PinMenuController() override;

    // Builds the menu for the pin (its frame and toolkit window) in the store's theme and shows it at the
    // screen point, focused; the host window is made when missing. A failure is logged and closes the menu.
    void ShowAt(const ConfigManager& config, POINT point, HWND pinFrame, HWND pinPopup);
    // Closes the menu; nothing when it is not open.
    void Close();

    // Posted calls.
    // A row (PinMenuRow) of the menu of that token: a pin command closes the menu and goes to the pin,
    // Dismiss only closes. Rows of an earlier menu are dropped.
    void OnRow(int row, std::uint64_t menuToken);
    void OnClose();

    std::uint64_t MenuToken() const { return menuToken_; }
    bool IsOpen() const { return window_.IsWindow(); }
    HWND TargetFrame() const { return targetFrame_; }
    FeatureWindow<PinMenuController>& Window() { return window_; }
    LumoPopup& Popup() { return window_.popup(); }

private:
    void OnWindowGone() override;
    void Build(const ConfigManager& config, POINT point);
    PinMenuReplies Replies();

    const Translator& texts_;
    PinCommandSink toPin_;
    FeatureWindow<PinMenuController> window_;
    std::uint64_t menuToken_ = 0;
    HWND targetFrame_ = nullptr;
    HWND targetPopup_ = nullptr;
};

}  // namespace quorv
