#pragma once
// The settings window's native host: an invisible popup window of the class "Quorv_SettingsHost" that
// creates and owns the visible settings window (a frameless toolkit window of role 17), runs the host
// state machine (SettingsHost) and gives it the window, its render thread, the timers and the program's
// services. UI thread only.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/settings_frame_map_win.h"
#include "overlays/popup/lumo_popup.h"
#include "settings/framework/settings_host.h"
#include "settings/framework/settings_window_environment.h"

namespace quorv {

class ConfigManager;
class LanguageManager;
class UiPoster;

class CSettingsFrame : public SettingsFrameMap, private settings::SettingsHostServices {
public:
    // `config`: the store the pages show and change; the languages are the ones the pages show, edit and
    // translate with; `ui`: where the pages' edits and the requests' replies are handed to the UI thread.
    // All outlive the frame.
    CSettingsFrame(ConfigManager& config, LanguageManager& languages, UiPoster& ui,
                   settings::SettingsWindowEnvironment environment = {});
    ~CSettingsFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // Creates the host window (and with it the settings window) when it does not exist, then brings the
    // settings window forward. False when the window could not be made.
    bool Show();
    // WM_CREATE: 0 when the settings window was made, -1 after a logged failure.
    int Install() override;
    void Activate() override;
    void RequestClose() override;
    void Notify(const std::string& text, bool error);
    void BuildContent() override;
    bool SaveSettings();
    bool SaveLanguage();
    void OnTimer(UINT_PTR id) override;
    void PostWindowState(bool maximized);
    void PostSettingsMessage(const nlohmann::json& message);
    bool IsShowingInputStats();
    void HandleCommand(const nlohmann::json& message) override;
    void ResetConfig(const std::string& section);
    // Before the program's shutdown destroys the host: a valid pending edit is written first.
    void FlushForShutdown();

    settings::SettingsHost& Host() { return host_; }
    // The settings window's native handle, or null.
    HWND SettingsWindow() const;
    lumo::Win32Window* ToolkitWindow() const { return popup_.Window(); }
    LumoPopup& Popup() { return popup_; }
    // Whether a hotkey is being recorded on the hotkeys page.
    bool HotkeyEditing() const { return host_.fields().hotkeyEditing; }

    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR reference);

protected:
    bool HasToolkitWindow() const override { return popup_.Window() != nullptr; }
    void DestroyPopup() override { popup_.Destroy(); }
    void ResetOnDestroy() override;

private:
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

    void PlaceWindow(HWND window);
    void ExportConfig();
    void ImportConfig();
    std::optional<std::filesystem::path> ChooseFile(settings::ConfigFileDialog kind);
    void FetchVersion(const std::string& url);
    void OpenUrl(const std::string& url);
    void DeviceCommand(const std::string& action, const nlohmann::json& message);
    // Hands the request this window's reply; logs when the program gave none.
    void RequestInputStats(const std::string& action,
                           const std::function<void(settings::SettingsInputStatsRequests::SnapshotCallback)>& request);
    // A reply callback of a data request: the reply reaches this window only while it lives.
    std::function<void(nlohmann::json)> ReplyToThisWindow();
    LRESULT OnSubclassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ConfigManager& config_;
    LanguageManager& languages_;
    UiPoster& ui_;
    settings::SettingsWindowEnvironment environment_;
    LumoPopup popup_;
    settings::SettingsHost host_;
};

// PostSettingsMessage on the settings host of the window while that window lives.
void PostIfAlive(HWND host, const nlohmann::json& message);

}  // namespace quorv
