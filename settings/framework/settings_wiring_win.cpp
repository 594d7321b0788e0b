#include "settings/framework/settings_wiring_win.h"

#include <functional>
#include <memory>
#include <utility>

#include "settings/framework/settings_frame_win.h"

namespace quorv {
namespace {

std::unique_ptr<CSettingsFrame>& Frame() {
    static std::unique_ptr<CSettingsFrame> frame;
    return frame;
}

// The program's host while it has a window.
CSettingsFrame* LiveFrame() {
    CSettingsFrame* frame = Frame().get();
    return frame != nullptr && frame->IsWindow() ? frame : nullptr;
}

}  // namespace

void WireSettingsWindow(AppServices& services, const LuaRunnerLink& luaRunner, ConfigManager& config,
                        LanguageManager& languages, const ResourceManager& resources,
                        settings::SettingsDeviceRequests devices, settings::SettingsInputStatsRequests inputStats,
                        settings::ShellBuilder buildShell) {
    settings::SettingsProgramRequests program;
    program.applySettings = [&services] { services.applySettings(); };
    program.queryScheduleRuntime = [&services](std::function<void(nlohmann::json)> reply) {
        services.queryScheduleRuntime(std::move(reply));
    };
    program.luaRunner = &luaRunner;
    services.showSettingsWindow.Fill([&config, &languages, &resources, devices = std::move(devices),
                                      inputStats = std::move(inputStats), program = std::move(program),
                                      buildShell = std::move(buildShell)] {
        if (!Frame()) {
            settings::SettingsWindowEnvironment environment;
            environment.buildShell = buildShell;
            environment.readResource = settings::EmbeddedResources(resources);
            environment.devices = devices;
            environment.inputStats = inputStats;
            environment.program = program;
            Frame() = std::make_unique<CSettingsFrame>(config, languages, std::move(environment));
        }
        Frame()->Show();
    });
    services.destroySettingsWindow.Fill([] {
        if (CSettingsFrame* frame = LiveFrame()) {
            frame->FlushForShutdown();
            frame->DestroyWindow();
        }
        Frame().reset();
    });
    services.postSettingsMessage.Fill([](const nlohmann::json& message) {
        if (CSettingsFrame* frame = LiveFrame())
            frame->PostSettingsMessage(message);
    });
    services.settingsWindow.Fill([]() -> void* {
        CSettingsFrame* frame = LiveFrame();
        return frame != nullptr ? frame->SettingsWindow() : nullptr;
    });
    services.isShowingInputStats.Fill([] {
        CSettingsFrame* frame = LiveFrame();
        return frame != nullptr && frame->IsShowingInputStats();
    });
}

CSettingsFrame* CurrentSettingsFrame() {
    return Frame().get();
}

bool SettingsWindowRecordsHotkey() {
    CSettingsFrame* frame = LiveFrame();
    return frame != nullptr && frame->HotkeyEditing();
}

}  // namespace quorv
