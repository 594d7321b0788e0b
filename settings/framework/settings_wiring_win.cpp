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

void SettingsWindowOwner::SettingsApplied(const SettingsPushed& pushed) {
    if (SettingsWindowController* frame = Live())
        frame->SettingsApplied(pushed.hotkeyStates);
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

void WireSettingsWindow(SettingsWindowDeps deps) {
    SettingsApplier& settingsPush = deps.settingsPush;
    ScheduleRuntimeQuery& scheduleRuntime = deps.scheduleRuntime;
    UiPoster& ui = deps.ui;
    ToolkitApplication& toolkit = deps.toolkit;
    ConfigManager& config = deps.config;
    LanguageManager& languages = deps.languages;
    const ResourceManager& resources = deps.resources;
    settings::SettingsProgramRequests program;
    program.applySettings = [&settingsPush] { settingsPush.ApplySettings(); };
    program.queryScheduleRuntime = [&scheduleRuntime](std::function<void(nlohmann::json)> reply) {
        scheduleRuntime.QueryRuntime(std::move(reply));
    };
    program.luaRunner = &deps.luaRunner;
    deps.owner.SetFrameMaker([&ui, &toolkit, &config, &languages, &resources, devices = std::move(deps.devices),
                              inputStats = std::move(deps.inputStats), program = std::move(program),
                              postToIoPool = std::move(deps.postToIoPool), buildShell = std::move(deps.buildShell)] {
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
