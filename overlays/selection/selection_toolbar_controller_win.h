#pragma once
// The selection toolbar's controller: after a text selection or a double Ctrl+C the hub asks it to show a
// card of icon buttons next to the pointer in a lumo window (role 9) that takes no focus; a button runs its
// configured action on the selected text, in the context of the window that has the foreground. Every show
// and close changes the generation, so a command from a button of an earlier toolbar is dropped. Its host
// window has the class "Quorv_SelectionToolbar" and stays while the toolbar comes and goes. UI thread;
// Close may be called from any thread.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/context/action_context.h"
#include "app/i18n/translator.h"
#include "overlays/host/feature_window_win.h"
#include "overlays/hub/hub_inputs.h"

namespace quorv {

class ToolkitApplication;

class ResourceManager;
class ToolbarSurface;

class SelectionToolbarController final : public FeatureController {
public:
    // Queues an action's script with its context; returns without waiting.
    using ActionRunner = std::function<void(const std::string& script, const ActionContext& context)>;

    // config: the buttons, their actions and the theme; resources: where the buttons' icons are read;
    // runner: where the buttons' actions go (empty: they do nothing); texts: the buttons' names; ui: where
    // calls from other threads are posted (config, resources, texts and ui outlive the controller).
    SelectionToolbarController(const ConfigManager& config, const ResourceManager& resources, ActionRunner runner,
                               const Translator& texts, UiPoster& ui, ToolkitApplication& toolkit);
    ~SelectionToolbarController() override;

    // The host window, created when missing; null on failure.
    HWND EnsureWindow() { return window_.ensureWindow(); }
    // Shows the toolbar for the text (empty unless it was copied first) at the screen point, replacing a
    // shown one. Shows nothing without an enabled button that names an action.
    void ShowTextToolbar(const std::string& text, POINT point);
    bool IsShown() const;
    // Takes the toolbar down; from another thread it is handed to the UI thread. The host window stays.
    void Close();

    // Posted calls.
    // The button of that index on the toolbar of that generation: runs its action when the generation is
    // current.
    void OnButton(std::size_t index, std::uint64_t generation);
    // Escape on a button of the toolbar of that generation.
    void OnDismiss(std::uint64_t generation);

    const std::vector<std::string>& ButtonActions() const { return buttonActions_; }
    const std::string& SelectedText() const { return selectedText_; }
    POINT Anchor() const { return anchor_; }
    RECT ToolbarRect() const { return toolbarRect_; }
    std::uint64_t Generation() const { return generation_; }
    FeatureWindow<SelectionToolbarController>& Window() { return window_; }
    const FeatureWindow<SelectionToolbarController>& Window() const { return window_; }
    LumoPopup& Popup() { return window_.popup(); }
    const std::shared_ptr<ToolbarSurface>& Surface() const { return surface_; }

private:
    void OnWindowGone() override;
    void Present(const std::string& text, POINT point);
    void TakeDown();
    void RunAction(const std::string& name, const ActionContext& context);

    const ConfigManager& config_;
    ActionRunner runner_;
    const Translator& texts_;
    const ResourceManager& resources_;
    FeatureWindow<SelectionToolbarController> window_;
    std::shared_ptr<ToolbarSurface> surface_;
    std::vector<std::string> buttonActions_;
    std::string selectedText_;
    POINT anchor_{};
    RECT toolbarRect_{};
    std::uint64_t generation_ = 0;
};

// The selection toolbar's owner in the program: the hub hands it each selection (its window is made when
// missing) and asks whether a click lies on it; a settings change makes or removes the window by the
// toolbar's switches.
class SelectionToolbarFeature final : public SelectionToolbarInput {
public:
    // Copies the text selected in the foreground program and puts the user's clipboard back; the text, or
    // Utils::kNoSelectedText when there is none. It waits for the program's answer, so it runs on a worker
    // thread of the feature's, never on the UI thread.
    using SelectedTextCopy = std::function<std::string()>;

    // config holds the buttons and the auto-copy switch, resources their icons, runner queues their actions,
    // texts names them, ui takes the calls of other threads (all outlive the feature); copy is used when the
    // settings ask for the text first (empty: no text is copied).
    SelectionToolbarFeature(const ConfigManager& config, const ResourceManager& resources,
                            SelectionToolbarController::ActionRunner runner, const Translator& texts, UiPoster& ui,
                            ToolkitApplication& toolkit, SelectedTextCopy copy);
    // Waits for a copy still running; its toolbar is not shown any more.
    ~SelectionToolbarFeature() override;

    bool IsShowing() const override { return controller.IsShown(); }
    bool ContainsPoint(POINT point) const override;
    void ShowForSelection(POINT point) override;
    void Close() override { controller.Close(); }

    void ApplySettings();
    void DestroyWindow();

    SelectionToolbarController controller;

private:
    bool EnsureWindow();
    // Copies on the worker and shows the toolbar from the UI thread with the text; a selection made while
    // a copy runs is left out (the copy's toolbar follows).
    void CopyThenShow(POINT point);

    const ConfigManager& config_;
    UiPoster& ui_;
    SelectedTextCopy copy_;
    std::thread copier_;
    std::shared_ptr<std::atomic<bool>> copying_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // UI thread only
};

}  // namespace quorv
