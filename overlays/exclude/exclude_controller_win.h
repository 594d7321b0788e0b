#pragma once
// The exclude dialog's controller: it opens the dialog's lumo window (an ordinary taskbar window, owned by
// a hidden host window of the class "Quorv_ExcludeFrame") for a target window's action context, follows
// the store's theme while open and writes the rule the user chooses. Start-up owns one; the main window
// destroys or refreshes it with its other windows. UI thread; ShowExcludeDialog and Refresh may be called
// from any thread.

#include <windows.h>

#include <cstddef>

#include "app/context/action_context.h"
#include "app/i18n/translator.h"
#include "app/runtime/exclude_dialog_shower.h"
#include "overlays/exclude/exclude_content.h"
#include "overlays/host/feature_window_win.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class SettingsApplier;
class TipShower;

class ExcludeController : public FeatureController, public ExcludeDialogShower {
public:
    static constexpr int kIconResource = 101;
    static constexpr unsigned kThemePollMs = 500;

    // texts: the dialog's and its tips' texts; config: the store whose theme it follows and to which a
    // chosen rule is written, then pushed to the windows through `settingsPush`; tips: where the rule's tip
    // is shown; ui: where its calls from other threads are posted (all outlive the controller).
    ExcludeController(const Translator& texts, ConfigManager& config, SettingsApplier& settingsPush, TipShower& tips,
                      UiPoster& ui, ToolkitApplication& toolkit);
    ~ExcludeController() override;

    // Opens the dialog for the target in a new lumo window in the store's theme (an open one is replaced).
    void ShowExcludeDialog(const ActionContext& target) override;
    // Rebuilds an open dialog in place (new texts or theme).
    void Refresh();
    // Closes the dialog; nothing when it is not open. UI thread.
    void Close();

    // Posted calls.
    void OnOpen(ActionContext target);
    // The choice of that index, made in the lumo window `from`: a choice of a window that has since been
    // replaced is dropped.
    void OnChoice(std::size_t index, HWND from);
    // A press on the empty space of the lumo window `from` moves the window.
    void OnDrag(HWND from);
    void OnRebuild();
    void OnClose();

    // The lumo window on screen; null while the dialog is closed.
    HWND ToolkitWindow() const;
    FeatureWindow<ExcludeController>& Window() { return window_; }
    LumoPopup& Popup() { return window_.popup(); }
    const ActionContext& Target() const { return target_; }
    // The widgets of the content on screen (empty before the first build).
    const ExcludeContent& Content() const { return content_; }

protected:
    // The tip and store of a rule write; a seam for tests.
    virtual ExclusionRuleHost RuleHost() const;

private:
    void OnWindowGone() override;
    void Build(bool rebuild);
    void OnThemeTimer();
    ExcludeReplies Replies(HWND popup);
    ExcludeTextSource DialogText() const;

    const Translator& texts_;
    ConfigManager& config_;
    SettingsApplier& settingsPush_;
    TipShower& tips_;
    FeatureWindow<ExcludeController> window_;
    ActionContext target_;
    ExcludeContent content_;
    bool darkTheme_ = false;
};

}  // namespace quorv
