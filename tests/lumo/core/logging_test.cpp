#include "lumo/core/logging.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <spdlog/sinks/ostream_sink.h>

namespace lumo {
namespace {

TEST(ToolkitLogging, NamedLoggersAreCachedAndStartAtInfo) {
    EXPECT_EQ(getLogger("")->name(), "lumo");
    spdlog::logger* render = getLogger("render");
    EXPECT_EQ(render->name(), "lumo.render");
    EXPECT_EQ(getLogger("render"), render);
    EXPECT_EQ(render->level(), spdlog::level::info);
    EXPECT_TRUE(logFilePath().empty());
}

TEST(ToolkitLogging, RenderTraceWritesOnlyWhenRenderIsVerbose) {
    spdlog::logger* render = getLogger("render");
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    sink->set_pattern("%v");
    render->sinks().push_back(sink);

    EXPECT_FALSE(isRenderDebugEnabled());
    renderTrace("quiet");
    EXPECT_TRUE(out.str().empty());

    render->set_level(spdlog::level::trace);
    EXPECT_TRUE(isRenderDebugEnabled());
    renderTrace("[RenderThread] pending frame detected");
    EXPECT_NE(out.str().find("[RenderThread] pending frame detected"), std::string::npos);

    render->set_level(spdlog::level::info);
    render->sinks().pop_back();
}

TEST(ToolkitLogging, AnInstalledSinkTakesTheLinesOfEveryLoggerUntilRemoved) {
    struct Recorder final : LogSink {
        std::vector<std::string> lines;
        void write(spdlog::level::level_enum level, std::string_view logger, std::string_view message) override {
            lines.push_back(std::string(spdlog::level::to_string_view(level).data()) + "|" + std::string(logger) + "|" +
                            std::string(message));
        }
    };
    auto recorder = std::make_shared<Recorder>();
    spdlog::logger* render = getLogger("render");  // made before the sink comes
#ifndef _WIN32
    testing::internal::CaptureStdout();
#endif
    installLogSink(recorder);
    render->warn("slow frame {}", 3);
    getLogger("installed")->info("made after");
    render->debug("below the logger's level");
    installLogSink(nullptr);
    render->info("to the console again");
#ifndef _WIN32
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("slow frame"), std::string::npos) << out;
    EXPECT_NE(out.find("to the console again"), std::string::npos) << out;
#endif
    EXPECT_EQ(recorder->lines,
              (std::vector<std::string>{"warning|lumo.render|slow frame 3", "info|lumo.installed|made after"}));
}

#ifndef _WIN32
TEST(ToolkitLogging, SetupWritesTheStartupLineInThePattern) {
    testing::internal::CaptureStdout();
    setupLogging();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[lumo]"), std::string::npos) << out;
    EXPECT_NE(out.find("Logger initialized. level=info file=<disabled>\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.rfind("[20", 0), 0u) << out;
}
#endif

}  // namespace
}  // namespace lumo
