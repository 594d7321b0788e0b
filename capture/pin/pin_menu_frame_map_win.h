#pragma once
// The pin menu window's message map: menu commands posted by its rows, checked against the menu they belong to.

#include <windows.h>

#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"
#include "capture/pin/pin_menu_messages.h"

namespace quorv {

inline constexpr UINT kMsgPinMenuCommand = kPinMenuCommandMessage;

class PinMenuFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual LRESULT OnMenuCommand(WPARAM row, LPARAM menuToken) = 0;
    virtual void ForgetPinTarget() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
    std::uint64_t menuGeneration_ = 0;
};

}  // namespace quorv
