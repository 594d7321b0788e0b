#pragma once
// The first-run guide's frame ("Quorv_GuideFrame"): a hidden window held by start-up that owns the
// guide's popup (role 5). Show builds the card on the cursor's monitor; every step change, theme change
// (checked every 500 ms) and settings refresh rebuilds it with a new generation, so commands of earlier
// builds are dropped. Next on the last step, Skip, Escape and WM_CLOSE end the guide by destroying the
// frame window. UI thread.

#include <windows.h>

#include "overlays/guide/guide_frame_map_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;

class CGuideFrame : public GuideFrameMap {
public:
    static constexpr UINT_PTR kThemeTimer = 1;

    CGuideFrame();
    ~CGuideFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Makes the frame window when needed and shows the guide (or rebuilds an open one) in the front, in
    // the theme of the store (which outlives the frame).
    void Show(const ConfigManager& config);
    // Builds the content for the current step; first creates the popup and places it.
    void BuildContent(bool first);

    LumoPopup& Popup() { return popup_; }
    bool Dark() const { return dark_; }

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }
    HWND ToolkitWindow() const override { return static_cast<HWND>(popup_.NativeWindow()); }
    void BuildContent() override { BuildGuarded(false); }
    void OnTimer(UINT_PTR id) override;

private:
    void BuildGuarded(bool first);

    const ConfigManager* config_ = nullptr;
    LumoPopup popup_;
    bool dark_ = false;
};

// The main window's guide frame (never destroyed; its window comes and goes).
CGuideFrame& MainGuideFrame();
// Start-up's guide calls: show it, ask an open one to rebuild, destroy its window.
void ShowGuideWindow(const ConfigManager& config);
void RefreshGuideWindow();
void DestroyGuideWindow();

}  // namespace quorv
