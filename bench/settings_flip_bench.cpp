// One switch flip of the settings window, from the page's post to the saved configuration: the page writes
// its Draft and posts the change at its pointer through the post function of a build (as a switch does), the host
// takes the message (the window's UI-thread hop is a direct call here), and the autosave writes the change
// through the configuration store to config.json. The configuration is the shipped defaults (about 31 KB).
//
//   BM_SettingsFlipToHost        the post and the host's handling of it, without the save
//   BM_SettingsFlipToSavedFile   the same, then the autosave: merge, config.json written, settings applied
//   BM_SettingsFlipToSyncedPage  the same, with the program's answer to the save: the state of every hotkey,
//                                to the host and on to the page

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/config/config_patch.h"
#include "app/resources/resource_manager.h"
#include "bench/quiet_log.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_host.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quorv::settings::HostTimer;

const quorv::ResourceManager& FlipResources() {
    static const quorv::ResourceManager* resources = [] {
        quorv_bench::SilenceLog();
        auto* loaded = new quorv::ResourceManager();
        loaded->Load();
        return loaded;
    }();
    return *resources;
}

// The host's window side reduced to the store: one render thread that runs its tasks at once, timers that
// only the benchmark fires, and the program's own configuration update.
class FlipServices : public quorv::settings::SettingsHostServices {
public:
    explicit FlipServices(quorv::ConfigManager& config) : config_(config) {}

    quorv::settings::SettingsHost* host = nullptr;
    // When set, applying the settings answers as the program does (SettingsHost::SettingsApplied).
    bool answerSaves = false;

    bool HostExists() override { return true; }
    bool WindowExists() override { return true; }
    bool WindowShown() override { return true; }
    void MinimizeWindow() override {}
    void ToggleMaximizeWindow() override {}
    void SetWindowTitle(const std::string&) override {}
    void Activate() override {}
    void DestroyHost() override {}
    bool RenderThreadRunning() override { return running_; }
    void StopRenderThread() override { running_ = false; }
    void StartRenderThread() override { running_ = true; }
    void PostToRenderThread(std::function<void()> task) override { task(); }
    void BuildContent() override {
        running_ = false;
        host->BeginBuild();
        running_ = true;
        host->FinishBuild();
    }
    void StartTimer(HostTimer, std::chrono::milliseconds) override {}
    void StopTimer(HostTimer) override {}
    json GetConfig() override { return config_.GetConfig(); }
    bool UpdateConfig(const json& patch) override { return quorv::UpdateConfig(config_, patch); }
    void ApplySettings() override {
        if (!answerSaves)
            return;
        std::vector<std::string> states;
        for (int i = 0; i < 12; ++i)
            states.push_back(i == 3 ? "parse_failed" : "ok");
        host->SettingsApplied(states);
    }
    json LanguageList() override { return json::array(); }
    bool SaveLanguageList(const json&) override { return true; }
    std::string ActiveLanguageKey() override { return "en_US"; }
    std::string Translate(const std::string& key) override { return key; }
    bool DarkTheme() override { return false; }
    void RunAction(const std::string&, RunCompletion completion) override { completion(true, {}); }
    void CancelAllActions() override {}
    std::string ValidateScript(const std::string&) override { return {}; }
    void HandleCommand(const quorv::settings::ProgramRequest&) override {}

private:
    quorv::ConfigManager& config_;
    bool running_ = true;
};

// A data folder with the shipped defaults, a host over it with its first build made, and the page of that
// build.
struct FlipWindow {
    FlipWindow() : folder(fs::temp_directory_path() / "quorv-settings-flip-bench"), services(config), host(services) {
        fs::create_directories(folder);
        config.Load(folder, FlipResources());
        config.Save();
        services.host = &host;
        host.Open();
        services.BuildContent();
        page = host.MakePage(
            json::object(), json::array(), json::object(),
            [this](std::uint64_t generation, auto message) { host.AcceptEdit(generation, std::move(message)); });
    }
    ~FlipWindow() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // What a switch does on the render thread: the Draft written, then the post.
    void Flip() {
        on = !on;
        quorv::settings::WriteAt(page.draft->config, kPointer, on);
        page.post(quorv::settings::ChangedAt(*page.draft, {kPointer}));
    }

    static constexpr const char* kPointer = "/key_echo/show_mouse_move";
    fs::path folder;
    quorv::ConfigManager config;
    FlipServices services;
    quorv::settings::SettingsHost host;
    quorv::settings::Page page;
    bool on = false;
};

void BM_SettingsFlipToHost(benchmark::State& state) {
    FlipWindow window;
    for (auto _ : state) {
        window.Flip();
        benchmark::DoNotOptimize(window.host.fields().dirty);
    }
}
BENCHMARK(BM_SettingsFlipToHost);

void BM_SettingsFlipToSavedFile(benchmark::State& state) {
    FlipWindow window;
    for (auto _ : state) {
        window.Flip();
        window.host.OnTimer(HostTimer::Autosave);
    }
    const json saved = window.config.GetConfig();
    if (window.host.fields().dirty || quorv::settings::ReadAs<bool>(saved, FlipWindow::kPointer) != window.on)
        state.SkipWithError("the flip did not reach the saved configuration");
}
BENCHMARK(BM_SettingsFlipToSavedFile);

void BM_SettingsFlipToSyncedPage(benchmark::State& state) {
    FlipWindow window;
    window.services.answerSaves = true;
    for (auto _ : state) {
        window.Flip();
        window.host.OnTimer(HostTimer::Autosave);
    }
    if (window.host.fields().dirty || window.host.fields().savedConfig != window.config.GetConfig())
        state.SkipWithError("the answer to the save did not reach the host");
}
BENCHMARK(BM_SettingsFlipToSyncedPage);

}  // namespace
