#pragma once
// The tips window ("Quorv_TipsFrame"): shows one short notice at a time as a card on a click-through,
// never-activated toolkit popup over the work area of the cursor's monitor, and destroys itself when its
// hide timer (1) fires. A new tip replaces the one on screen. UI thread.

#include <windows.h>

#include <string>

#include "overlays/popup/lumo_popup.h"
#include "overlays/tips/tips_frame_map_win.h"

namespace quorv {

class CTipsFrame : public TipsFrameMap {
public:
    static constexpr UINT_PTR kHideTimer = 1;

    CTipsFrame();
    ~CTipsFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Placement "center", "fullscreen", anything else bottom right. A failure is logged, destroys the
    // tips window and answers false.
    bool Show(const std::string& text, unsigned durationMs, const std::string& placement);

    LumoPopup& Popup() { return popup_; }

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }

private:
    void Present(const std::string& text, unsigned durationMs, const std::string& placement);

    LumoPopup popup_;
};

// The main window's tips window: created on first use (a creation failure is logged with its error
// code), then shows the tip. False when the window could not be made or shows nothing. UI thread.
bool ShowTip(const std::string& text, int durationMs, const std::string& placement);
// Destroys the main window's tips window when it exists.
void DestroyTipsWindow();
// The main window's tips frame (its window may not exist).
CTipsFrame& MainTipsFrame();

}  // namespace quorv
