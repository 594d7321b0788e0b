#include "lumo/core/logging.h"

#include <gtest/gtest.h>

#include <sstream>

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
