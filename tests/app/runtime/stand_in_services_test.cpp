// The stand-ins for the program's windows: each call writes its service's "not installed" line once and
// answers the default.
#include "app/runtime/stand_in_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/context/action_context.h"
#include "app/util/startup_log_capture.h"

namespace quorv {
namespace {

TEST(StandInServicesTest, EachCallLogsItsServiceAsNotInstalledAndAnswersTheDefault) {
    StandInSettingsApplier settingsPush;
    StandInSettingsWindow settingsWindow;
    StandInTipShower tips;
    StandInQrCodeShower qrCodes;
    StandInExcludeDialog excludeDialog;
    StandInScheduleRuntime scheduleRuntime;
    bool tipShown = true;
    bool runtimeAnswered = false;
    const struct {
        const char* service;
        std::function<void()> call;
    } cases[] = {
        {"settings push to the windows", [&] { settingsPush.ApplySettings(); }},
        {"settings window", [&] { settingsWindow.ShowSettingsWindow(); }},
        {"settings window message",
         [&] {
             settingsWindow.PostSettingsMessage({{"type", "navigate"}});
         }},
        {"tips window", [&] { tipShown = tips.ShowTip("hello", 1000, "center"); }},
        {"QR code window", [&] { qrCodes.ShowQrCode("text"); }},
        {"exclusion dialog", [&] { excludeDialog.ShowExcludeDialog(ActionContext{}); }},
        {"schedule runtime query",
         [&] { scheduleRuntime.QueryRuntime([&](nlohmann::json) { runtimeAnswered = true; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        testing_support::StartupLogCapture log;
        c.call();
        EXPECT_EQ(log.Count(std::string(c.service) + ": not installed, skipped"), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    EXPECT_FALSE(tipShown);
    EXPECT_FALSE(runtimeAnswered);
}

}  // namespace
}  // namespace quorv
