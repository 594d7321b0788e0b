#pragma once
// The first-run guide's controller: it shows the guide's lumo window (role 5, owned by a hidden host window
// of the class "Quorv_GuideFrame") on the cursor's monitor. Every step change, theme change (checked every
// 500 ms) and settings refresh rebuilds the card with a new generation, so commands of earlier builds are
// dropped. Next on the last step, Skip, Escape and WM_CLOSE end the guide by destroying the host window.
// Start-up owns one. UI thread; Refresh may be called from any thread.

#include <windows.h>

#include <cstdint>

#include "app/i18n/translator.h"
#include "overlays/guide/guide_content.h"
#include "overlays/host/feature_window_win.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;

class GuideController final : public FeatureController {
public:
    static constexpr unsigned kThemePollMs = 500;

    // texts: the guide's texts; config: the store whose theme it follows; ui: where its calls from other
    // threads are posted (all outlive the controller).
    GuideController(const Translator& texts, const ConfigManager& config, UiPoster& ui, ToolkitApplication& toolkit);
    ~GuideController() override;

    // Makes the host window when needed and shows the guide (or rebuilds an open one) in the front, in
    // the store's theme.
    void Show();
    // Asks an open guide to rebuild (new texts or theme).
    void Refresh();
    // Ends the guide; nothing when it is not open.
    void Close();

    // Posted calls.
    // A step command of the build of that generation (see kGuideCommandNext).
    void OnCommand(std::uintptr_t command, std::uint64_t generation);
    // A press on empty card space of the build of that generation moves the window.
    void OnDrag(std::uint64_t generation);
    void OnRebuild();
    void OnClose();

    int Step() const { return step_; }
    std::uint64_t BuildGeneration() const { return buildGeneration_; }
    bool Dark() const { return dark_; }
    // The widgets of the card on screen (empty while the guide is closed).
    const GuideContent& Content() const { return content_; }
    FeatureWindow<GuideController>& Window() { return window_; }
    LumoPopup& Popup() { return window_.popup(); }

private:
    void OnWindowGone() override;
    // Builds the content for the current step; first creates the popup and places it.
    void Build(bool first);
    void OnThemeTimer();
    HWND ToolkitWindow() const;
    GuideReplies Replies();

    const Translator& texts_;
    const ConfigManager& config_;
    FeatureWindow<GuideController> window_;
    GuideContent content_;
    std::uint64_t buildGeneration_ = 0;
    int step_ = 0;
    bool dark_ = false;
};

}  // namespace quorv
