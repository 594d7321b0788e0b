#pragma once
// What the settings host's state machine asks of the window around it. The Windows host fills it with
// the settings window, its render thread, the host window's timers and the program's services; tests
// fill it with a recorder. Every call happens on the UI thread.

#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/settings_commands.h"

namespace quorv::settings {

// The host window's timers.
enum class HostTimer : int { Tick = 1, Autosave = 2, LanguageSave = 3 };

inline constexpr std::chrono::milliseconds kTickPeriod{500};
// Saves run this long after the last of a burst of edits.
inline constexpr std::chrono::milliseconds kSaveDelay{300};

class SettingsHostServices {
public:
    using RunCompletion = std::function<void(bool ok, std::string text)>;

    virtual ~SettingsHostServices() = default;

    // The invisible host window, and the visible settings window it owns.
    virtual bool HostExists() = 0;
    virtual bool WindowExists() = 0;
    // The settings window is shown and not minimised.
    virtual bool WindowShown() = 0;
    virtual void MinimizeWindow() = 0;
    // Restores a maximised window, maximises any other.
    virtual void ToggleMaximizeWindow() = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    // Shows the window, restores it, brings it to the front with the focus.
    virtual void Activate() = 0;
    // Destroys the host window and with it the settings window.
    virtual void DestroyHost() = 0;

    // The settings window's render thread: stopped, nothing but the UI thread touches the Draft.
    virtual bool RenderThreadRunning() = 0;
    virtual void StopRenderThread() = 0;
    virtual void StartRenderThread() = 0;
    virtual void PostToRenderThread(std::function<void()> task) = 0;
    // Rebuilds the whole widget tree; it calls SettingsHost::BeginBuild and FinishBuild.
    virtual void BuildContent() = 0;

    // Starting a running timer restarts its period.
    virtual void StartTimer(HostTimer timer, std::chrono::milliseconds period) = 0;
    virtual void StopTimer(HostTimer timer) = 0;

    // The configuration store and the services around it.
    virtual nlohmann::json GetConfig() = 0;
    // Merges, publishes, writes and applies a patch of top-level sections; false on failure.
    virtual bool UpdateConfig(const nlohmann::json& patch) = 0;
    // Pushes the configuration to every window; the settings window is told (SettingsHost::SettingsApplied).
    virtual void ApplySettings() = 0;
    virtual nlohmann::json LanguageList() = 0;
    virtual bool SaveLanguageList(const nlohmann::json& list) = 0;
    // The "key" of the active language table's "metadata" (empty when absent).
    virtual std::string ActiveLanguageKey() = 0;
    // A host text in the active language, with the program's fallback.
    virtual std::string Translate(const std::string& key) = 0;
    // The dark flag of the "general" feature palette.
    virtual bool DarkTheme() = 0;

    // Queues a script without an action context; the completion comes on the UI thread. May throw when
    // the runner cannot start.
    virtual void RunAction(const std::string& script, RunCompletion completion) = 0;
    virtual void CancelAllActions() = 0;
    // Empty when the script compiles, else the compiler's message.
    virtual std::string ValidateScript(const std::string& script) = 0;

    // The pages' requests of the program (data requests, import, export, resets, ...).
    virtual void HandleCommand(const ProgramRequest& request) = 0;
};

}  // namespace quorv::settings
