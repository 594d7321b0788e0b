#include "shell/startup_steps_win.h"

#include <functional>
#include <utility>

#include "app/config/config_manager.h"
#include "app/desktop/utils_brightness.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/workers.h"
#include "app/telemetry/telemetry_manager.h"
#include "app/util/rescue_record_win.h"
#include "capture/save_dialog/save_dialog.h"
#include "input/gestures/gesture_match.h"

namespace quorv {

void ResourceLoad::Start(const std::filesystem::path&) {
    resources_.Load();
}

void ConfigLoad::Start(const std::filesystem::path& dataFolder) {
    config_.Load(dataFolder, resources_);
}

void TelemetryLifetime::Start(const std::filesystem::path& dataFolder) {
    telemetry_.Init(dataFolder, ReadTelemetrySettings(config_));
}

void TelemetryLifetime::Stop() {
    telemetry_.Shutdown();
}

void LanguageLoad::Start(const std::filesystem::path& dataFolder) {
    languages_.Load(dataFolder, LanguageMerge::Later);
}

void GestureRulesLoad::Start(const std::filesystem::path&) {
    rules_.ReloadFrom(config_.GetConfig());
}

void RescueRecordStart::Start(const std::filesystem::path& dataFolder) {
    Utils::RescueLeftovers(dataFolder);
    Utils::StartRescueRecord(rescue_, dataFolder, post_);
}

void BrightnessWorkerStop::Stop() {
    brightness_.Stop();
}

void SaveDialogStop::Stop() {
    saves_.Stop();
}

}  // namespace quorv
