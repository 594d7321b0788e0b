#include "app/runtime/stand_in_services.h"

#include "app/util/debug_log.h"

namespace quorv {

void LogNotInstalled(std::string_view name) noexcept {
    LogFormat("[Debug] {}: not installed, skipped", name);
}

void StandInSettingsApplier::ApplySettings() {
    LogNotInstalled("settings push to the windows");
}

void StandInSettingsWindow::ShowSettingsWindow() {
    LogNotInstalled("settings window");
}

void StandInSettingsWindow::PostSettingsMessage(const nlohmann::json&) {
    LogNotInstalled("settings window message");
}

void StandInSettingsWindow::SettingsApplied(const SettingsPushed&) {
    LogNotInstalled("settings window message");
}

bool StandInTipShower::ShowTip(const std::string&, int, const std::string&) {
    LogNotInstalled("tips window");
    return false;
}

void StandInQrCodeShower::ShowQrCode(const std::string&) {
    LogNotInstalled("QR code window");
}

void StandInExcludeDialog::ShowExcludeDialog(const ActionContext&) {
    LogNotInstalled("exclusion dialog");
}

void StandInScheduleRuntime::QueryRuntime(RuntimeCallback) {
    LogNotInstalled("schedule runtime query");
}

}  // namespace quorv
