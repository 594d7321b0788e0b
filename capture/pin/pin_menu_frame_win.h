#pragma once
// The pin menu ("Quorv_PinMenuFrame"): one context menu for all pins, opened where the user pressed the
// secondary button on a pin. Its rows send their command back to that pin; Escape, a click beside the
// card and the loss of activation close it. The frame window stays hidden and is destroyed at every
// close. UI thread.

#include <windows.h>

#include <cstdint>

#include "capture/pin/pin_menu_frame_map_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;
class Translator;

class CPinMenuFrame : public PinMenuFrameMap {
public:
    // texts: the rows' language (it outlives the frame).
    explicit CPinMenuFrame(const Translator& texts);
    ~CPinMenuFrame() override;

    // The hidden frame window (WS_POPUP, WS_EX_TOOLWINDOW); null on failure.
    HWND CreateMenuWindow();
    // Builds the menu for the pin (its frame and toolkit window) in the store's theme and shows it at the
    // screen point, focused. A failure is logged and destroys the frame window.
    void ShowAt(const ConfigManager& config, POINT point, HWND pinFrame, HWND pinPopup);
    // A row of the current menu (its token): 0 to 4 close the menu and send that pin command to the pin,
    // 5 only closes.
    LRESULT OnMenuCommand(WPARAM row, LPARAM menuToken) override;

    std::uint64_t MenuToken() const { return menuGeneration_; }
    LumoPopup& Popup() { return popup_; }
    HWND TargetFrame() const { return targetFrame_; }

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }
    void ForgetPinTarget() override;

private:
    void Build(const ConfigManager& config, POINT point);

    const Translator& texts_;
    LumoPopup popup_;
    HWND targetFrame_ = nullptr;
    HWND targetPopup_ = nullptr;
};

// Creates the menu's window when it has none (a failure is logged) and shows the menu.
void ShowPinMenu(CPinMenuFrame& menu, const ConfigManager& config, POINT point, HWND pinFrame, HWND pinPopup);

}  // namespace quorv
