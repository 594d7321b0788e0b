#pragma once
// The first-run guide's frame ("Quorv_GuideFrame"): a hidden window held by start-up that owns the
// guide's popup (role 5). Show builds the card on the cursor's monitor; every step change, theme change
// (checked every 500 ms) and settings refresh rebuilds it with a new generation, so commands of earlier
// builds are dropped. Next on the last step, Skip, Escape and WM_CLOSE end the guide by destroying the
// frame window. UI thread.

#include <windows.h>

#include "app/i18n/translator.h"
#include "overlays/guide/guide_frame_map_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;

class CGuideFrame : public GuideFrameMap {
public:
    static constexpr UINT_PTR kThemeTimer = 1;

    // texts: the guide's texts; config: the store whose theme it follows (both outlive the frame).
    CGuideFrame(const Translator& texts, const ConfigManager& config);
    ~CGuideFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Makes the frame window when needed and shows the guide (or rebuilds an open one) in the front, in
    // the store's theme.
    void Show();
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

    const Translator& texts_;
    const ConfigManager& config_;
    LumoPopup popup_;
    bool dark_ = false;
};

// Start-up's guide calls on the main window's guide frame (one object start-up owns; its window comes
// and goes): show it, ask an open one to rebuild, destroy its window.
void ShowGuideWindow(CGuideFrame& guide);
void RefreshGuideWindow(CGuideFrame& guide);
void DestroyGuideWindow(CGuideFrame& guide);

}  // namespace quorv
