#pragma once
// The settings host's state machine: the pages' commands (AcceptEdit), the program's type
// messages (PostSettingsMessage), saving, closing and the bookkeeping of builds. It holds what outlives
// one widget tree of the settings window; the window itself and the services sit behind
// SettingsHostServices. UI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/draft.h"
#include "settings/framework/post_function.h"
#include "settings/framework/settings_commands.h"
#include "settings/framework/settings_host_services.h"
#include "settings/framework/settings_updates.h"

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
    // A notice kept while the render thread is stopped; shown by the next build.
    std::optional<NoticeShown> pendingNotice;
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

    // Pages to host: a command of the build of that generation (any other is dropped). A command that saves,
    // rebuilds or closes (ActsOnTheDraft) stops the render thread and takes the Draft first. A command that
    // fails becomes the next build's error.
    void AcceptEdit(std::uint64_t generation, const SettingsCommand& command);
    // The program's type messages; what the pages must learn of one reaches them as an update (Send).
    void PostSettingsMessage(const nlohmann::json& message);
    // The program pushed the settings to every window: the hotkeys' registration states (in list order)
    // reach their status lines, and the Draft takes what the store holds now.
    void SettingsApplied(const std::vector<std::string>& hotkeyStates);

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
    // One handler per command.
    void Handle(const DraftChanged& command);
    void Handle(const WindowMinimize& command);
    void Handle(const WindowMaximize& command);
    void Handle(const WindowClose& command);
    void Handle(const LanguageChanged& command);
    void Handle(const LanguagePatch& command);
    void Handle(const HotkeyEditing& command);
    void Handle(const RunScript& command);
    void Handle(const SaveAction& command);
    void Handle(const DeleteAction& command);
    void Handle(const NavigateTo& command);
    void Handle(const SaveNow& command);
    void Handle(const ReloadStored& command);
    void Handle(const CancelRuns& command);
    void Handle(const RefuseInvalidInput& command);
    void Handle(const NativeCommand& command);
    // The action library's edits: value stored at index (-1 appends), or the action at index removed when
    // value is null; then the editor closes and the settings are saved. A refused value is the editor's
    // error.
    void EditAction(std::int64_t index, const nlohmann::json* value);
    // Host to pages: while the settings window and the Draft exist, a render-thread task applies the update
    // to the Draft (ApplyUpdate); a failure there is logged.
    void Send(SettingsUpdate update);
    void RefreshHotkeyLabels(const std::vector<std::string>& hotkeyStates);
    void NavigateToPage(const nlohmann::json& message);
    void PassOn(const std::string& type, const nlohmann::json& message);
    // Takes the Draft's configuration (render thread stopped by the caller).
    void TakeDraft();
    // The host's copy becomes the Draft's configuration without marking anything to save: what controls
    // wrote without a change of their own reaches the copy (render thread stopped by the caller).
    void AdoptDraft();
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
