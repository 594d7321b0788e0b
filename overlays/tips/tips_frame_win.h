#pragma once
// The tips window ("Quorv_TipsFrame"): shows one short notice at a time as a card on a click-through,
// never-activated toolkit popup over the work area of the cursor's monitor, and destroys itself when its
// hide timer (1) fires. A new tip replaces the one on screen. UI thread.

#include <windows.h>

#include <string>

#include "overlays/popup/lumo_popup.h"
#include "overlays/shared/show_tip_win.h"
#include "overlays/tips/tips_frame_map_win.h"

namespace quorv {

class ConfigManager;
struct ThemePalette;

class CTipsFrame : public TipsFrameMap {
public:
    static constexpr UINT_PTR kHideTimer = 1;

    CTipsFrame();
    ~CTipsFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Placement "center", "fullscreen", anything else bottom right, in the palette's colours. A failure
    // is logged, destroys the tips window and answers false.
    bool Show(const std::string& text, unsigned durationMs, const std::string& placement, const ThemePalette& palette);

    LumoPopup& Popup() { return popup_; }

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }

private:
    void Present(const std::string& text, unsigned durationMs, const std::string& placement,
                 const ThemePalette& palette);

    LumoPopup popup_;
};

// The program's tips window, in the theme of the store's "general" section (the store outlives it).
class TipsWindow final : public TipShower {
public:
    explicit TipsWindow(const ConfigManager& config);

    bool ShowTip(const std::string& text, int durationMs, const std::string& placement) override;
    // Destroys the window when it exists.
    void Destroy();
    // The frame (its window may not exist).
    CTipsFrame& Frame() { return frame_; }

private:
    const ConfigManager& config_;
    CTipsFrame frame_;
};

}  // namespace quorv
