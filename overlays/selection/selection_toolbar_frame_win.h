#pragma once
// The selection toolbar's frame ("Quorv_SelectionToolbar"): a hidden window on the UI thread that owns
// the toolbar's popup (role 9). After a text selection or a double Ctrl+C the hub asks it to show a card
// of icon buttons next to the pointer; a button runs its configured action on the selected text, in the
// context of the window that has the foreground. Every show and close changes the generation, so a
// command from a button of an earlier toolbar is dropped. Close may be called from any thread.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/context/action_context.h"
#include "app/frames/window_impl_win.h"
#include "app/i18n/translator.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/popup/lumo_popup.h"

namespace quorv {

class ResourceManager;
class ToolbarSurface;

inline constexpr UINT kMsgSelectionToolbarButton = WM_APP + 0x426;

class CSelectionToolbarFrame : public WindowImpl {
public:
    // Queues an action's script with its context; returns without waiting.
    using ActionRunner = std::function<void(const std::string& script, const ActionContext& context)>;

    // config: the buttons, their actions and the theme; resources: where the buttons' icons are read;
    // runner: where the buttons' actions go (empty: they do nothing); texts: the buttons' names (config,
    // resources and texts outlive the frame).
    CSelectionToolbarFrame(const ConfigManager& config, const ResourceManager& resources, ActionRunner runner,
                           const Translator& texts);
    ~CSelectionToolbarFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Shows the toolbar for the text (empty unless it was copied first) at the screen point, replacing a
    // shown one. Shows nothing without an enabled button that names an action.
    void ShowTextToolbar(const std::string& text, POINT point);
    bool IsShown() const;
    // Takes the toolbar down; from another thread it posts WM_CLOSE. The frame window stays.
    void Close();
    // A button's command: runs its action when the generation is current.
    LRESULT RunButtonAction(WPARAM index, LPARAM generation);

    const std::vector<std::string>& ButtonActions() const { return buttonActions_; }
    const std::string& SelectedText() const { return selectedText_; }
    POINT Anchor() const { return anchor_; }
    RECT ToolbarRect() const { return toolbarRect_; }
    std::uint64_t Generation() const { return generation_; }
    LumoPopup& Popup() { return popup_; }
    const std::shared_ptr<ToolbarSurface>& Surface() const { return surface_; }

protected:
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }

private:
    void Present(const std::string& text, POINT point);
    void CloseOnThread();
    void RunAction(const std::string& name, const ActionContext& context);

    const ConfigManager& config_;
    ActionRunner runner_;
    const Translator& texts_;
    const ResourceManager& resources_;
    LumoPopup popup_;
    std::shared_ptr<ToolbarSurface> surface_;
    std::vector<std::string> buttonActions_;
    std::string selectedText_;
    POINT anchor_{};
    RECT toolbarRect_{};
    std::uint64_t generation_ = 0;
};

// The hub's selection toolbar slot: a click inside the card keeps the toolbar.
class SelectionToolbarFeatureWindow : public FrameSlot<CSelectionToolbarFrame> {
public:
    SelectionToolbarFeatureWindow(const ConfigManager& config, const ResourceManager& resources,
                                  CSelectionToolbarFrame::ActionRunner runner, const Translator& texts)
        : FrameSlot<CSelectionToolbarFrame>(WS_POPUP, WS_EX_TOOLWINDOW, config, resources, std::move(runner), texts) {}
    bool IsShowing() const override { return frame.IsShown(); }
    void Close() override { frame.Close(); }
    bool ContainsPoint(POINT point) const override;
    void ShowTextToolbar(const std::string& text, POINT point) override { frame.ShowTextToolbar(text, point); }
};

// Fills the hub's selection toolbar slot; config holds the buttons, resources their icons, runner queues
// their actions, texts names them.
void InstallSelectionToolbar(CInteractionFrame& hub, const ConfigManager& config, const ResourceManager& resources,
                             CSelectionToolbarFrame::ActionRunner runner, const Translator& texts);

}  // namespace quorv
