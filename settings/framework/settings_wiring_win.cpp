#include "settings/framework/settings_wiring_win.h"

#include <functional>
#include <memory>
#include <utility>

#include "app/runtime/schedule_runtime_query.h"
#include "app/runtime/settings_applier.h"
#include "app/runtime/stand_in_services.h"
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

void SettingsWindowOwner::ShowSettingsWindow() {
    if (!make_) {
        LogNotInstalled("settings window");
        return;
    }
    if (!frame_)
        frame_ = make_();
    frame_->Show();
}

void SettingsWindowOwner::PostSettingsMessage(const nlohmann::json& message) {
    if (SettingsWindowController* frame = Live())
        frame->PostSettingsMessage(message);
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

void WireSettingsWindow(SettingsWindowOwner& owner, SettingsApplier& settingsPush,
                        ScheduleRuntimeQuery& scheduleRuntime, LuaRunner& luaRunner, UiPoster& ui,
                        ToolkitApplication& toolkit, ConfigManager& config, LanguageManager& languages,
                        const ResourceManager& resources, settings::SettingsDeviceRequests devices,
                        settings::SettingsInputStatsRequests inputStats, PostJob postToIoPool,
                        settings::ShellBuilder buildShell) {
    settings::SettingsProgramRequests program;
    program.applySettings = [&settingsPush] { settingsPush.ApplySettings(); };
    program.queryScheduleRuntime = [&scheduleRuntime](std::function<void(nlohmann::json)> reply) {
        scheduleRuntime.QueryRuntime(std::move(reply));
    };
    program.luaRunner = &luaRunner;
    owner.SetFrameMaker([&ui, &toolkit, &config, &languages, &resources, devices = std::move(devices),
                         inputStats = std::move(inputStats), program = std::move(program),
                         postToIoPool = std::move(postToIoPool), buildShell = std::move(buildShell)] {
        settings::SettingsWindowEnvironment environment;
        environment.buildShell = buildShell;
        environment.readResource = settings::EmbeddedResources(resources);
        environment.devices = devices;
        environment.inputStats = inputStats;
        environment.program = program;
        environment.postToIoPool = postToIoPool;
        return std::make_unique<SettingsWindowController>(config, languages, ui, toolkit, std::move(environment));
    });
}

}  // namespace quorv
