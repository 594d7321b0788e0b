#pragma once
// A SettingsHostServices that records what the state machine asks of the window: calls as short texts,
// tasks for the render thread kept until the test runs them, and a configuration store in memory.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "settings/framework/settings_host.h"

namespace quorv::settings::testing {

class HostRecorder : public SettingsHostServices {
public:
    HostRecorder();

    bool HostExists() override { return hostExists; }
    bool WindowExists() override { return windowExists; }
    bool WindowShown() override { return windowShown; }
    void MinimizeWindow() override { calls.push_back("minimize"); }
    void ToggleMaximizeWindow() override { calls.push_back("maximize"); }
    void SetWindowTitle(const std::string& title) override { this->title = title; }
    void Activate() override { calls.push_back("activate"); }
    void DestroyHost() override { calls.push_back("destroy"); }

    bool RenderThreadRunning() override { return renderRunning; }
    void StopRenderThread() override { renderRunning = false; }
    void StartRenderThread() override { renderRunning = true; }
    void PostToRenderThread(std::function<void()> task) override { renderTasks.push_back(std::move(task)); }
    // Runs the host's build steps, like the window's build, and counts it.
    void BuildContent() override;

    void StartTimer(HostTimer timer, std::chrono::milliseconds period) override;
    void StopTimer(HostTimer timer) override;

    nlohmann::json GetConfig() override { return stored; }
    bool UpdateConfig(const nlohmann::json& patch) override;
    void ApplySettings() override { calls.push_back("apply"); }
    nlohmann::json LanguageList() override { return languages; }
    bool SaveLanguageList(const nlohmann::json& list) override;
    std::string ActiveLanguageKey() override { return languageKey; }
    std::string Translate(const std::string& key) override { return "<" + key + ">"; }
    bool DarkTheme() override { return dark; }

    void RunAction(const std::string& script, RunCompletion completion) override;
    void CancelAllActions() override { calls.push_back("cancel_all"); }
    std::string ValidateScript(const std::string& script) override;

    void HandleCommand(const ProgramRequest& request) override;

    // Runs and forgets the queued render-thread tasks.
    void RunRenderTasks();
    // Calls recorded since the last look, then forgets them.
    std::vector<std::string> TakeCalls();

    SettingsHost* host = nullptr;
    bool hostExists = true;
    bool windowExists = true;
    bool windowShown = true;
    bool renderRunning = true;
    bool dark = false;
    bool updateSucceeds = true;
    bool languageSaveSucceeds = true;
    std::string languageKey = "en_US";
    std::string title;
    nlohmann::json stored;
    nlohmann::json languages;
    std::vector<nlohmann::json> updates;
    std::vector<nlohmann::json> savedLanguageLists;
    std::vector<ProgramRequest> commands;
    std::vector<std::string> scripts;
    std::vector<RunCompletion> runs;
    std::map<std::string, std::string> compileErrors;  // script -> message
    std::map<HostTimer, int> timerStarts;
    std::map<HostTimer, bool> timerRunning;
    std::deque<std::function<void()>> renderTasks;
    std::vector<std::string> calls;
    int builds = 0;
    // What the next HandleCommand does besides recording (for example marking the config replaced).
    std::function<void(const ProgramRequest&)> onCommand;
    bool runThrows = false;
};

}  // namespace quorv::settings::testing
