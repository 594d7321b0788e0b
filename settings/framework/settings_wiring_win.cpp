#include "settings/framework/settings_wiring_win.h"

#include <functional>
#include <memory>
#include <utility>

#include "settings/framework/settings_window_controller_win.h"

namespace quorv {

SettingsWindowOwner::SettingsWindowOwner() = default;
SettingsWindowOwner::~SettingsWindowOwner() = default;

SettingsWindowController* SettingsWindowOwner::Live() const {
    SettingsWindowController* frame = frame_.get();
    return frame != nullptr && frame->IsOpen() ? frame : nullptr;
}

bool SettingsWindowOwner::RecordsHotkey() const {
    SettingsWindowController* frame = Live();
    return frame != nullptr && frame->HotkeyEditing();
}

void SettingsWindowOwner::Show(const std::function<std::unique_ptr<SettingsWindowController>()>& make) {
    if (!frame_)
        frame_ = make();
    frame_->Show();
}

void SettingsWindowOwner::Destroy() {
    if (SettingsWindowController* frame = Live()) {
        frame->FlushForShutdown();
        frame->Close();
    }
    frame_.reset();
}

WindowRef SettingsWindowOwner::SettingsWindow() const {
    SettingsWindowController* frame = Live();
    return WindowRef(frame != nullptr ? frame->SettingsWindow() : nullptr);
}

bool SettingsWindowOwner::IsShowingInputStats() const {
    SettingsWindowController* frame = Live();
    return frame != nullptr && frame->IsShowingInputStats();
}

void WireSettingsWindow(SettingsWindowOwner& owner, FeatureServices& services, const LuaRunnerLink& luaRunner,
                        UiPoster& ui, ConfigManager& config, LanguageManager& languages,
                        const ResourceManager& resources, settings::SettingsDeviceRequests devices,
                        settings::SettingsInputStatsRequests inputStats, settings::ShellBuilder buildShell) {
    settings::SettingsProgramRequests program;
    program.applySettings = [&services] { services.applySettings(); };
    program.queryScheduleRuntime = [&services](std::function<void(nlohmann::json)> reply) {
        services.queryScheduleRuntime(std::move(reply));
    };
    program.luaRunner = &luaRunner;
    services.showSettingsWindow.Fill([&owner, &ui, &config, &languages, &resources, devices = std::move(devices),
                                      inputStats = std::move(inputStats), program = std::move(program),
                                      buildShell = std::move(buildShell)] {
        owner.Show([&] {
            settings::SettingsWindowEnvironment environment;
            environment.buildShell = buildShell;
            environment.readResource = settings::EmbeddedResources(resources);
            environment.devices = devices;
            environment.inputStats = inputStats;
            environment.program = program;
            return std::make_unique<SettingsWindowController>(config, languages, ui, std::move(environment));
        });
    });
    services.postSettingsMessage.Fill([&owner](const nlohmann::json& message) {
        if (SettingsWindowController* frame = owner.Live())
            frame->PostSettingsMessage(message);
    });
}

}  // namespace quorv
