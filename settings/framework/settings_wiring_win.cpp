#include "settings/framework/settings_wiring_win.h"

#include <functional>
#include <memory>
#include <utility>

#include "app/runtime/schedule_runtime_query.h"
#include "app/runtime/seam.h"
#include "app/runtime/settings_applier.h"
#include "settings/framework/settings_frame_win.h"

namespace quorv {

SettingsWindowOwner::SettingsWindowOwner() = default;
SettingsWindowOwner::~SettingsWindowOwner() = default;

CSettingsFrame* SettingsWindowOwner::Live() const {
    CSettingsFrame* frame = frame_.get();
    return frame != nullptr && frame->IsWindow() ? frame : nullptr;
}

bool SettingsWindowOwner::RecordsHotkey() const {
    CSettingsFrame* frame = Live();
    return frame != nullptr && frame->HotkeyEditing();
}

void SettingsWindowOwner::ShowSettingsWindow() {
    if (!make_) {
        LogSeamNotInstalled("settings window");
        return;
    }
    if (!frame_)
        frame_ = make_();
    frame_->Show();
}

void SettingsWindowOwner::PostSettingsMessage(const nlohmann::json& message) {
    if (CSettingsFrame* frame = Live())
        frame->PostSettingsMessage(message);
}

void SettingsWindowOwner::Destroy() {
    if (CSettingsFrame* frame = Live()) {
        frame->FlushForShutdown();
        frame->DestroyWindow();
    }
    frame_.reset();
}

WindowRef SettingsWindowOwner::SettingsWindow() const {
    CSettingsFrame* frame = Live();
    return WindowRef(frame != nullptr ? frame->SettingsWindow() : nullptr);
}

bool SettingsWindowOwner::IsShowingInputStats() const {
    CSettingsFrame* frame = Live();
    return frame != nullptr && frame->IsShowingInputStats();
}

void WireSettingsWindow(SettingsWindowOwner& owner, SettingsApplier& settingsPush,
                        ScheduleRuntimeQuery& scheduleRuntime, const LuaRunnerLink& luaRunner, UiPoster& ui,
                        ConfigManager& config, LanguageManager& languages, const ResourceManager& resources,
                        settings::SettingsDeviceRequests devices, settings::SettingsInputStatsRequests inputStats,
                        settings::ShellBuilder buildShell) {
    settings::SettingsProgramRequests program;
    program.applySettings = [&settingsPush] { settingsPush.ApplySettings(); };
    program.queryScheduleRuntime = [&scheduleRuntime](std::function<void(nlohmann::json)> reply) {
        scheduleRuntime.QueryRuntime(std::move(reply));
    };
    program.luaRunner = &luaRunner;
    owner.SetFrameMaker([&ui, &config, &languages, &resources, devices = std::move(devices),
                         inputStats = std::move(inputStats), program = std::move(program),
                         buildShell = std::move(buildShell)] {
        settings::SettingsWindowEnvironment environment;
        environment.buildShell = buildShell;
        environment.readResource = settings::EmbeddedResources(resources);
        environment.devices = devices;
        environment.inputStats = inputStats;
        environment.program = program;
        return std::make_unique<CSettingsFrame>(config, languages, ui, std::move(environment));
    });
}

}  // namespace quorv
