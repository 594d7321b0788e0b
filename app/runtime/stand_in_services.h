#pragma once
// Stand-ins for the program's windows, handed to a feature built without them (tests, tools): each call
// does nothing but write the log line "<service>: not installed, skipped" and answers the default.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/exclude_dialog_shower.h"
#include "app/runtime/qr_code_shower.h"
#include "app/runtime/schedule_runtime_query.h"
#include "app/runtime/settings_applier.h"
#include "app/runtime/settings_window_channel.h"
#include "app/runtime/tip_shower.h"

namespace quorv {

// Writes "<name>: not installed, skipped": a service the program was built without was asked for.
void LogNotInstalled(std::string_view name) noexcept;

// "settings push to the windows".
class StandInSettingsApplier final : public SettingsApplier {
public:
    void ApplySettings() override;
};

// "settings window" and "settings window message".
class StandInSettingsWindow final : public SettingsWindowChannel {
public:
    void ShowSettingsWindow() override;
    void PostSettingsMessage(const nlohmann::json& message) override;
    void SettingsApplied(const SettingsPushed& pushed) override;
};

// "tips window"; answers false (nothing shown).
class StandInTipShower final : public TipShower {
public:
    bool ShowTip(const std::string& text, int durationMs, const std::string& placement) override;
};

// "QR code window".
class StandInQrCodeShower final : public QrCodeShower {
public:
    void ShowQrCode(const std::string& text) override;
};

// "exclusion dialog".
class StandInExcludeDialog final : public ExcludeDialogShower {
public:
    void ShowExcludeDialog(const ActionContext& target) override;
};

// "schedule runtime query"; the callback is not called.
class StandInScheduleRuntime final : public ScheduleRuntimeQuery {
public:
    void QueryRuntime(RuntimeCallback callback) override;
};

}  // namespace quorv
