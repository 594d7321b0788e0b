#pragma once
// The exclude dialog ("Quorv_ExcludeFrame"): a hidden frame window that owns the dialog's toolkit
// window, receives the widgets' messages and writes the chosen rule. It belongs to the main window,
// which opens it with the target window's action context and destroys or refreshes it with its other
// frames. UI thread.

#include <windows.h>

#include <memory>

#include "app/context/action_context.h"
#include "app/i18n/translator.h"
#include "app/runtime/feature_services.h"
#include "overlays/exclude/exclude_content.h"
#include "overlays/exclude/exclude_frame_map_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ConfigManager;
class UiPoster;

class CExcludeFrame : public ExcludeFrameMap {
public:
    static constexpr UINT_PTR kThemeTimer = 1;
    static constexpr int kIconResource = 101;

    // texts: the dialog's and its tips' texts; config: the store whose theme it follows and to which a
    // chosen rule is written (both outlive the frame).
    CExcludeFrame(const Translator& texts, ConfigManager& config);
    ~CExcludeFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Creates the frame window when needed, takes the target and builds a new toolkit window in the
    // store's theme. A chosen rule is written to the store, and its tip shown, through the features
    // (they outlive the frame).
    void Show(const ActionContext& newTarget, FeatureServices& features);
    // Asks for an in-place rebuild (new texts or theme) while the dialog is open.
    void Refresh();

    HWND ToolkitWindow() const override;
    LumoPopup& Popup() { return popup; }
    const ActionContext& Target() const { return target; }
    // The widgets of the content on screen (empty before the first build).
    const ExcludeContent& Content() const { return content; }

protected:
    bool HasToolkitWindow() const override { return popup.Window() != nullptr; }
    void DestroyPopup() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT ApplyChoice(HWND window, WPARAM wParam, LPARAM lParam) override;
    void BuildContent(bool rebuild) override;
    // The tip and store of a rule write; a seam for tests.
    virtual ExclusionRuleHost RuleHost() const;

private:
    void Build(bool rebuild);
    ExcludeTextSource DialogText() const;

    bool darkTheme = false;
    LumoPopup popup;
    ActionContext target;
    ExcludeContent content;
    FeatureServices* features_ = nullptr;
    const Translator& texts_;
    ConfigManager& config_;
};

// The main window's exclude dialog (its window may not exist) is one object start-up owns.
// Opens the dialog for a target, on the UI thread `ui` reaches (from any thread); the features outlive
// the dialog.
void ShowExcludeDialog(CExcludeFrame& dialog, const ActionContext& target, FeatureServices& features, UiPoster& ui);
void DestroyExcludeDialog(CExcludeFrame& dialog);
void RefreshExcludeDialog(CExcludeFrame& dialog);

}  // namespace quorv
