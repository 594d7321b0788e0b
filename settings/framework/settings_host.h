#pragma once
// The settings host's state machine: the pages' action messages (AcceptEdit), the program's type
// messages (PostSettingsMessage), saving, closing and the bookkeeping of builds. It holds what outlives
// one widget tree of the settings window; the window itself and the services sit behind
// SettingsHostServices. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "settings/framework/draft.h"
#include "settings/framework/post_function.h"
#include "settings/framework/settings_host_services.h"

namespace quorv::settings {

inline constexpr const char* kStartPath = "/general";

struct HostFields {
    // The host's copy of the Draft's configuration: what a save writes.
    nlohmann::json draftConfig;
    // The configuration as last saved or synchronised.
    nlohmann::json savedConfig;
    bool dirty = false;
    // The draft holds inputs that do not parse: saving is refused.
    bool invalid = false;
    std::shared_ptr<Draft> draft;
    // Assets and the last native message of each type.
    nlohmann::json state = nlohmann::json::object();
    std::string path = kStartPath;
    // Shown by the next build as an error toast.
    std::string pendingError;
    // {"text", "error"} kept while the render thread is stopped; shown by the next build.
    nlohmann::json pendingNotice;
    // Set by the import and reset commands: the stored configuration replaced the draft.
    bool configReplaced = false;
    nlohmann::json pendingLanguages;
    std::string languageKey;
    std::uint64_t buildGeneration = 0;
    std::uint64_t runId = 0;
    bool actionRunning = false;
    bool dark = false;
    bool showingInputStats = false;
    bool hotkeyEditing = false;
};

class SettingsHost {
public:
    explicit SettingsHost(SettingsHostServices& services);
    SettingsHost(const SettingsHost&) = delete;
    SettingsHost& operator=(const SettingsHost&) = delete;

    HostFields& fields() { return f_; }
    const HostFields& fields() const { return f_; }

    // Creation: the start page, no Draft, both copies from the stored configuration.
    void Open();
    // Destruction of the host window: timers stopped, pending work dropped, every late message and run
    // completion of this window made stale. The window itself is destroyed by the caller.
    void Destroyed();

    // The build's own steps, called by SettingsHostServices::BuildContent with the render thread
    // stopped. BeginBuild starts a new generation, makes or adopts the Draft, checks the path and
    // returns the generation the new pages post with; FinishBuild, once the render thread runs again,
    // shows a pending notice.
    std::uint64_t BeginBuild();
    void FinishBuild();
    // A Page for this build with the host's Draft, state, path and dark flag, and a post function bound
    // to the current generation. Colours are the caller's.
    Page MakePage(nlohmann::json defaults, nlohmann::json languages, nlohmann::json activeLanguageTable,
                  SendFunction send) const;

    // Pages to host.
    void AcceptEdit(std::uint64_t generation, const nlohmann::json& message);
    // Host to pages.
    void PostSettingsMessage(const nlohmann::json& message);

    // "save_action_native" and "delete_action_native" on the draft configuration; false for any other
    // message (nothing done).
    bool HandleActionEdit(const nlohmann::json& message);

    bool SaveSettings();
    bool SaveLanguage();
    // Saves, then destroys the host; keeps the window open when the save is refused or fails.
    void RequestClose();
    // Before the program's shutdown destroys the host unsaved: writes a valid draft and the pending
    // language list at once, so an edit of the last moments is kept. An invalid draft is dropped.
    void FlushForShutdown();
    void Notify(const std::string& text, bool error);
    void OnTimer(HostTimer timer);
    bool IsShowingInputStats();

private:
    void AcceptCommand(const std::string& action, const nlohmann::json& message);
    void Navigate(const nlohmann::json& message);
    void SaveNow(const nlohmann::json& message);
    void RunScript(const nlohmann::json& message);
    void PatchLanguage(const nlohmann::json& message);
    void SyncConfig(const nlohmann::json& message);
    void RefreshHotkeyLabels(const nlohmann::json& registration);
    void NavigateToPage(const nlohmann::json& message);
    void PassOn(const std::string& type, const nlohmann::json& message);
    // Takes the Draft's configuration (render thread stopped by the caller).
    void TakeDraft();
    void ReloadStoredConfig();
    // Rejects the edit with the invalid-value text as the next build's error.
    void RefuseInvalid();
    void ScrollToEnd(const std::string& key, const char* failureLog);
    std::string Text(const char* key);

    SettingsHostServices& services_;
    HostFields f_;
    // Expires with the host: run completions of a destroyed host do nothing.
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

}  // namespace quorv::settings
