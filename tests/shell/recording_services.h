#pragma once
// Fakes of every service the main window and start-up talk to: each call is recorded by name in one
// list, in the order it happened; the answers the main window asks for are fields a test sets.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runtime/exclude_dialog_shower.h"
#include "app/runtime/main_window_services.h"
#include "app/runtime/qr_code_shower.h"
#include "app/runtime/schedule_runtime_query.h"
#include "app/runtime/tip_shower.h"

namespace quorv::testing_support {

class RecordingServices {
public:
    std::vector<std::string> calls;
    // The answers.
    WindowRef hubWindow{reinterpret_cast<void*>(0x1234)};
    bool firstRun = false;
    bool hotkeyWindowCreated = true;
    nlohmann::json hotkeyStatus = nlohmann::json::array();
    ActionContext foregroundContext;
    // The pause states the hooks were given, the messages the settings window was sent (each also recorded
    // as "settings message <type>") and the texts of the QR code windows asked for.
    std::vector<bool> inputPaused;
    std::vector<nlohmann::json> settingsMessages;
    // What the settings window learnt of each push of the settings (each also recorded as "settings applied").
    std::vector<SettingsPushed> settingsPushes;
    std::vector<std::string> qrTexts;
    // Runs within the schedules' shutdown, after it is recorded (empty: nothing).
    std::function<void()> onSchedulesShutdown;

    void Record(std::string call) { calls.push_back(std::move(call)); }

    MainWindowServices Services() {
        return {windowRoles_, languages_, tray_,           hotkeys_,         hub_,      inputHooks_,   deviceSharing_,
                inputStats_,  firstRun_,  configProblem_,  lastRun_,         settings_, ownedWindows_, pinMenu_,
                actionTexts_, schedules_, scheduledTasks_, scheduleRuntime_, tips_,     qrCodes_,      excludeDialog_};
    }
    ScheduleControl& Schedules() { return schedules_; }
    ForegroundContextSource& Foreground() { return foreground_; }

private:
    struct Part {
        explicit Part(RecordingServices& recording) : owner(recording) {}
        RecordingServices& owner;
    };
    struct Roles final : WindowRoleSetter, Part {
        using Part::Part;
        bool SetRole(WindowRef, WindowRole role) override {
            owner.Record("role " + std::to_string(static_cast<int>(role)));
            return true;
        }
    };
    struct Languages final : LanguageListCompletion, Part {
        using Part::Part;
        void CompleteLanguageList() override { owner.Record("languages complete"); }
    };
    struct Tray final : TrayIconControl, Part {
        using Part::Part;
        void CreateTray() override { owner.Record("tray"); }
        void DestroyTray() override { owner.Record("tray destroy"); }
        void RefreshIcon() override { owner.Record("tray icon refresh"); }
        IconRef ReplaceIcon(IconRef) override {
            owner.Record("tray icon swap");
            return {};
        }
    };
    struct Hotkeys final : HotkeyWindowControl, Part {
        using Part::Part;
        bool CreateOnce() override {
            owner.Record("hotkeys");
            return owner.hotkeyWindowCreated;
        }
        nlohmann::json RegistrationStatus() const override { return owner.hotkeyStatus; }
    };
    struct Hub final : HubControl, Part {
        using Part::Part;
        void CreateHub() override { owner.Record("hub create"); }
        void ApplyHubSettings() override { owner.Record("hub settings"); }
        WindowRef HubWindow() const override { return owner.hubWindow; }
        void RefreshFrames() override { owner.Record("hub frames refresh"); }
        void DestroyHubWindows() override { owner.Record("hub destroy"); }
    };
    struct Hooks final : InputHookControl, Part {
        using Part::Part;
        void StartHooks(WindowRef target) override {
            owner.Record(target == owner.hubWindow ? "hooks start" : "hooks wrong");
        }
        void StopHooks() override { owner.Record("hooks stop"); }
        void SetPaused(bool paused) override { owner.inputPaused.push_back(paused); }
    };
    struct Sharing final : DeviceSharingControl, Part {
        using Part::Part;
        void Start(const std::filesystem::path& folder) override { owner.Record("sharing start " + folder.string()); }
        void Stop() override { owner.Record("sharing stop"); }
    };
    struct Stats final : InputStatsControl, Part {
        using Part::Part;
        void Start() override { owner.Record("stats start"); }
        void Stop() override { owner.Record("stats stop"); }
    };
    struct FirstRun final : FirstRunFlag, Part {
        using Part::Part;
        bool IsFirstRun() override { return owner.firstRun; }
        void ClearFirstRun() override { owner.Record("first run cleared"); }
    };
    struct ConfigProblem final : ConfigProblemReporter, Part {
        using Part::Part;
        void ReportConfigProblem() override {}
    };
    struct LastRun final : LastRunReporter, Part {
        using Part::Part;
        void ReportLastRun(const std::filesystem::path&) override { owner.Record("last run reported"); }
    };
    struct Settings final : SettingsWindowControl, Part {
        using Part::Part;
        void ShowSettingsWindow() override { owner.Record("settings"); }
        void PostSettingsMessage(const nlohmann::json& message) override {
            owner.settingsMessages.push_back(message);
            owner.Record("settings message " + message.value("type", std::string()));
        }
        void SettingsApplied(const SettingsPushed& pushed) override {
            owner.settingsPushes.push_back(pushed);
            owner.Record("settings applied");
        }
        WindowRef SettingsWindow() const override { return {}; }
        bool IsShowingInputStats() const override { return false; }
        void Destroy() override { owner.Record("settings destroy"); }
    };
    struct Owned final : OwnedWindowsControl, Part {
        using Part::Part;
        void ShowGuide() override { owner.Record("guide"); }
        void RefreshOwned() override { owner.Record("owned frames refresh"); }
        void DestroyOwned() override { owner.Record("owned frames destroy"); }
    };
    struct Pins final : PinMenuControl, Part {
        using Part::Part;
        void ShowMenuAt(int x, int y, WindowRef, WindowRef) override {
            owner.Record("pin menu " + std::to_string(x) + "," + std::to_string(y));
        }
    };
    struct ActionTexts final : ActionTextRunner, Part {
        using Part::Part;
        void RunActionText(const std::string& text) override { owner.Record("action text " + text); }
    };
    struct ScheduleFake final : ScheduleControl, Part {
        using Part::Part;
        void Start() override { owner.Record("schedules start"); }
        void SetTaskRunner(ScheduleTaskRunner) override { owner.Record("schedules task runner"); }
        void Reload() override { owner.Record("schedules reload"); }
        void Shutdown() override {
            owner.Record("schedules shutdown");
            if (owner.onSchedulesShutdown)
                owner.onSchedulesShutdown();
        }
        void MarkTaskStarted(const ScheduleTaskContext& task) override { owner.Record("marked " + task.id); }
        void FailTask(const std::string& taskId, const std::string& message) override {
            owner.Record("failed " + taskId + ": " + message);
        }
    };
    struct RuntimeQuery final : ScheduleRuntimeQuery, Part {
        using Part::Part;
        void QueryRuntime(RuntimeCallback) override { owner.Record("schedule runtime query"); }
    };
    struct Tips final : TipShower, Part {
        using Part::Part;
        bool ShowTip(const std::string& text, int durationMs, const std::string& placement) override {
            owner.Record("tip " + text + " " + std::to_string(durationMs) + " " + placement);
            return true;
        }
    };
    struct QrCodes final : QrCodeShower, Part {
        using Part::Part;
        void ShowQrCode(const std::string& text) override { owner.qrTexts.push_back(text); }
    };
    struct ExcludeDialog final : ExcludeDialogShower, Part {
        using Part::Part;
        void ShowExcludeDialog(const ActionContext&) override { owner.Record("exclude dialog"); }
    };
    struct ForegroundFake final : ForegroundContextSource, Part {
        using Part::Part;
        ActionContext CaptureForeground() override { return owner.foregroundContext; }
    };
    struct TaskRuns final : ScheduledTaskRun, Part {
        using Part::Part;
        bool RunTask(const ScheduleTaskContext& task) override {
            owner.Record("run task " + task.action);
            return true;
        }
    };

    Roles windowRoles_{*this};
    Languages languages_{*this};
    Tray tray_{*this};
    Hotkeys hotkeys_{*this};
    Hub hub_{*this};
    Hooks inputHooks_{*this};
    Sharing deviceSharing_{*this};
    Stats inputStats_{*this};
    FirstRun firstRun_{*this};
    ConfigProblem configProblem_{*this};
    LastRun lastRun_{*this};
    Settings settings_{*this};
    Owned ownedWindows_{*this};
    Pins pinMenu_{*this};
    ActionTexts actionTexts_{*this};
    ScheduleFake schedules_{*this};
    TaskRuns scheduledTasks_{*this};
    RuntimeQuery scheduleRuntime_{*this};
    Tips tips_{*this};
    QrCodes qrCodes_{*this};
    ExcludeDialog excludeDialog_{*this};
    ForegroundFake foreground_{*this};
};

}  // namespace quorv::testing_support
