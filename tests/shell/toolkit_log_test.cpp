#include "shell/toolkit_log.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/util/startup_log_capture.h"

namespace quorv {
namespace {

TEST(ToolkitLogSink, TheToolkitsLinesJoinTheProgramsLogWithTheirLoggerAndLevel) {
    testing_support::StartupLogCapture log;
    lumo::installLogSink(std::make_shared<ToolkitLogSink>());
    lumo::getLogger("render")->warn("[RenderThread] window={} still ending after 2 s", "card");
    lumo::getLogger("render")->debug("[Render] below the logger's level");
    lumo::getLogger("")->error("text {} stay", "{braces}");
    lumo::installLogSink(nullptr);
    lumo::getLogger("render")->warn("[Render] after the sink was removed");

    EXPECT_TRUE(log.Contains("[lumo.render] warning: [RenderThread] window=card still ending after 2 s")) << log.Text();
    EXPECT_TRUE(log.Contains("[lumo] error: text {braces} stay")) << log.Text();
    EXPECT_FALSE(log.Contains("below the logger's level")) << log.Text();
    EXPECT_FALSE(log.Contains("after the sink was removed")) << log.Text();
}

}  // namespace
}  // namespace quorv
