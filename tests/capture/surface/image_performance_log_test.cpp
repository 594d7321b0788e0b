#include "capture/surface/image_performance_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lumo/platform/frame_renderer.h"

namespace quorv {
namespace {

constexpr std::int64_t kMs = 1'000'000;

struct PerfLogFixture : ::testing::Test {
    std::int64_t now = 0;
    std::optional<MagnifierStatistics> counters = MagnifierStatistics{};
    std::vector<std::string> lines;
    ImagePerformanceLog log{"ImageEditor", [this] { return counters; }, [this] { return now; },
                            [this](const std::string& line) { lines.push_back(line); }};

    void Frame(double total, std::int64_t stepMs) {
        now += stepMs * kMs;
        lumo::FrameTiming timing;
        timing.target = 1;
        timing.layout = 2;
        timing.paint = total - 4;
        timing.submit = 1;
        timing.total = total;
        log.OnFrame(timing);
    }
};

TEST_F(PerfLogFixture, OneLineEveryTwoSecondsOfPresentedFrames) {
    for (int i = 0; i < 99; ++i) {
        Frame(10, 20);  // 1.98 s
    }
    EXPECT_TRUE(lines.empty());
    counters = MagnifierStatistics{4, 2.0, 6.0, 2.5};
    Frame(20, 20);  // 2.00 s: the period ends
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[ImagePerf] ImageEditor frames=100 over16ms=1 mean=10.10ms max=20.00ms target=1.00ms layout=2.00ms "
              "paint=6.10ms submit_present=1.00ms samples=4 ruler=0.500ms magnifier=1.500ms sample_max=2.500ms");

    // The next period counts from zero; samples are the difference since the last line.
    counters = MagnifierStatistics{5, 3.0, 7.0, 2.5};
    Frame(8, 1000);
    Frame(8, 1000);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1],
              "[ImagePerf] ImageEditor frames=2 over16ms=0 mean=8.00ms max=8.00ms target=1.00ms layout=2.00ms "
              "paint=4.00ms submit_present=1.00ms samples=1 ruler=1.000ms magnifier=1.000ms sample_max=2.500ms");
}

TEST_F(PerfLogFixture, NothingWhileNoFrameIsDrawnAndNoSamplesGiveZeroAverages) {
    now += 10'000 * kMs;  // ten idle seconds: no frame, no line
    EXPECT_TRUE(lines.empty());
    Frame(5, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("frames=1 "), std::string::npos);
    EXPECT_NE(lines[0].find("samples=0 ruler=0.000ms magnifier=0.000ms"), std::string::npos);
}

TEST_F(PerfLogFixture, AGoneSurfaceLogsNothingAndThePeriodGoesOn) {
    counters.reset();
    Frame(5, 1500);
    Frame(5, 1500);
    EXPECT_TRUE(lines.empty());
    counters = MagnifierStatistics{};
    Frame(5, 10);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("frames=3 "), std::string::npos);
}

}  // namespace
}  // namespace quorv
