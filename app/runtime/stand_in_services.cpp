#include "app/runtime/stand_in_services.h"

#include "app/runtime/seam.h"

namespace quorv {

void StandInSettingsApplier::ApplySettings() {
    LogSeamNotInstalled("settings push to the windows");
}

void StandInSettingsWindow::ShowSettingsWindow() {
    LogSeamNotInstalled("settings window");
}

void StandInSettingsWindow::PostSettingsMessage(const nlohmann::json&) {
    LogSeamNotInstalled("settings window message");
}

bool StandInTipShower::ShowTip(const std::string&, int, const std::string&) {
    LogSeamNotInstalled("tips window");
    return false;
}

void StandInQrCodeShower::ShowQrCode(const std::string&) {
    LogSeamNotInstalled("QR code window");
}

void StandInExcludeDialog::ShowExcludeDialog(const ActionContext&) {
    LogSeamNotInstalled("exclusion dialog");
}

void StandInScheduleRuntime::QueryRuntime(RuntimeCallback) {
    LogSeamNotInstalled("schedule runtime query");
}

}  // namespace quorv
