#pragma once
// The settings window's controller on the feature-window host: the invisible host window of the class
// "Quorv_SettingsHost" owns the visible settings window (a frameless toolkit window of role 17); the
// controller runs the host state machine (SettingsHost) and gives it the window, its render thread, the
// host's named timers and the program's services. The pages' edits and the replies of other threads come
// back as typed posted calls. UI thread only, but for the posted calls.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "overlays/host/feature_window_win.h"
#include "settings/framework/settings_commands.h"
#include "settings/framework/settings_host.h"
#include "settings/framework/settings_window_environment.h"

namespace quorv {

class ToolkitApplication;

class ConfigManager;
class LanguageManager;
class UiPoster;

class SettingsWindowController : public FeatureController, private settings::SettingsHostServices {
public:
    // `config`: the store the pages show and change; the languages are the ones the pages show, edit and
    // translate with; `ui`: where the pages' edits and the requests' replies are handed to the UI thread.
    // All outlive the controller.
    SettingsWindowController(ConfigManager& config, LanguageManager& languages, UiPoster& ui,
                             ToolkitApplication& toolkit, settings::SettingsWindowEnvironment environment = {});
    ~SettingsWindowController() override;
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // Creates the host window (and with it the settings window) when it does not exist, then brings the
    // settings window forward. False when the window could not be made (logged).
    bool Show();
    // Destroys the host window and the settings window unsaved; nothing when it is not open.
    void Close();
    // Saves, then closes; keeps the window open when the save is refused or fails (the host window's
    // WM_CLOSE).
    void RequestClose();
    void Activate() override;
    void Notify(const std::string& text, bool error);
    void BuildContent() override;
    bool SaveSettings();
    bool SaveLanguage();
    void PostSettingsMessage(const nlohmann::json& message);
    // The settings were pushed to every window; hotkeyStates: each hotkey's registration state.
    void SettingsApplied(const std::vector<std::string>& hotkeyStates);
    bool IsShowingInputStats();
    void HandleCommand(const settings::ProgramRequest& request) override;
    void ResetConfig(const std::string& section);
    // Before the program's shutdown destroys the host: a valid pending edit is written first.
    void FlushForShutdown();

    // Posted calls: a page's command of the build of that generation, and a reply for the window of that
    // opening (a reply for a window since closed is dropped).
    void OnEdit(std::uint64_t generation, settings::SettingsCommand command);
    void OnReply(std::uint64_t opening, nlohmann::json reply);
    // A rebuild posted for a burst of theme broadcasts.
    void OnSettingChangeRebuild();

    settings::SettingsHost& Host() { return host_; }
    // The host window exists (and with it the settings window).
    bool IsOpen() const { return window_.IsWindow() != FALSE; }
    // The invisible host window, or null.
    HWND HostWindow() const { return IsOpen() ? window_.Handle() : nullptr; }
    // The settings window's native handle, or null.
    HWND SettingsWindow() const { return window_.lumoHandle(); }
    lumo::Win32Window* ToolkitWindow() const { return window_.lumoWindow(); }
    LumoPopup& Popup() { return window_.popup(); }
    // Whether a hotkey is being recorded on the hotkeys page.
    bool HotkeyEditing() const { return host_.fields().hotkeyEditing; }

private:
    // FeatureController.
    void OnWindowGone() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnCloseRequest() override;

    // SettingsHostServices.
    bool HostExists() override;
    bool WindowExists() override;
    bool WindowShown() override;
    void MinimizeWindow() override;
    void ToggleMaximizeWindow() override;
    void SetWindowTitle(const std::string& title) override;
    void DestroyHost() override;
    bool RenderThreadRunning() override;
    void StopRenderThread() override;
    void StartRenderThread() override;
    void PostToRenderThread(std::function<void()> task) override;
    void StartTimer(settings::HostTimer timer, std::chrono::milliseconds period) override;
    void StopTimer(settings::HostTimer timer) override;
    nlohmann::json GetConfig() override;
    bool UpdateConfig(const nlohmann::json& patch) override;
    void ApplySettings() override;
    nlohmann::json LanguageList() override;
    bool SaveLanguageList(const nlohmann::json& list) override;
    std::string ActiveLanguageKey() override;
    std::string Translate(const std::string& key) override;
    bool DarkTheme() override;
    void RunAction(const std::string& script, RunCompletion completion) override;
    void CancelAllActions() override;
    std::string ValidateScript(const std::string& script) override;

    // The settings window in the host window just made; throws when it cannot be had.
    void Install();
    void Build();
    void PlaceWindow(HWND window);
    void ExportConfig();
    void ImportConfig();
    std::optional<std::filesystem::path> ChooseFile(settings::ConfigFileDialog kind);
    void FetchVersion(const std::string& url);
    void OpenUrl(const std::string& url);
    // A reply callback of a data request, for any thread: the reply reaches this window only while it lives.
    std::function<void(nlohmann::json)> ReplyToThisWindow();
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR reference);
    LRESULT OnSubclassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // The way of the replies from other threads to this controller: it names the controller while it lives.
    struct ReplyRoute;

    ConfigManager& config_;
    LanguageManager& languages_;
    settings::SettingsWindowEnvironment environment_;
    settings::SettingsHost host_;
    FeatureWindow<SettingsWindowController> window_;
    std::shared_ptr<ReplyRoute> replies_;
    // A rebuild for a setting-change broadcast is posted and not yet run.
    bool rebuildPosted_ = false;
    // Counts the windows opened: a reply carries the one it was asked for.
    std::uint64_t opening_ = 0;
};

}  // namespace quorv
