#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "overlays/shared/present_tally.h"

namespace quorv {
namespace {

struct Frame {
    lumo::Rect shown;
    bool partial;
    std::uint64_t at;
};

struct TallyCase {
    const char* name;
    float scale;
    std::vector<Frame> frames;
    PresentSum sum;
    const char* text;
};

TEST(PresentTally, SumsTheFramesAWindowPresented) {
    const TallyCase cases[] = {
        {"nothing presented", 1.0f, {}, {0, 0, 0, 0, 0}, "presents: 0 over 0 ms"},
        {"whole frames only",
         1.0f,
         {{{0, 0, 400, 100}, false, 1000}, {{0, 0, 400, 100}, false, 1250}},
         {2, 0, 250, 0, 0},
         "presents: 2 over 250 ms"},
        {"an empty part presented nothing",
         1.0f,
         {{{0, 0, 400, 100}, false, 1000}, {{}, true, 1100}, {{10, 10, 10, 40}, true, 1200}},
         {1, 0, 0, 0, 0},
         "presents: 1 over 0 ms"},
        {"parts average their device pixels, rounded up",
         1.0f,
         {{{0, 0, 400, 100}, false, 500},
          {{10, 20, 30, 50}, true, 520},
          {{0, 0, 41, 10}, true, 540},
          {{5, 5, 6, 6}, true, 560}},
         {4, 3, 60, 21, 14},
         "presents: 4 over 60 ms, 3 of them a part averaging 21x14"},
        {"at a scale, a part's edges snap outwards",
         1.5f,
         {{{10.5f, 1, 20, 3}, true, 7}},
         {1, 1, 0, 15, 4},
         "presents: 1 over 0 ms, 1 of them a part averaging 15x4"},
    };
    for (const TallyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PresentTally tally;
        for (const Frame& f : c.frames)
            tally.Add(f.shown, f.partial, c.scale, f.at);
        const PresentSum sum = tally.Sum();
        EXPECT_EQ(sum.frames, c.sum.frames);
        EXPECT_EQ(sum.partial, c.sum.partial);
        EXPECT_EQ(sum.spanMs, c.sum.spanMs);
        EXPECT_EQ(sum.partWidth, c.sum.partWidth);
        EXPECT_EQ(sum.partHeight, c.sum.partHeight);
        EXPECT_EQ(DescribePresentSum(sum), c.text);
    }
}

TEST(PresentTally, ResetStartsAfresh) {
    PresentTally tally;
    tally.Add({0, 0, 50, 50}, true, 1.0f, 100);
    tally.Add({0, 0, 50, 50}, false, 1.0f, 300);
    tally.Reset();
    tally.Add({0, 0, 8, 6}, true, 1.0f, 900);
    tally.Add({0, 0, 8, 6}, true, 1.0f, 950);
    const PresentSum sum = tally.Sum();
    EXPECT_EQ(sum.frames, 2u);
    EXPECT_EQ(sum.partial, 2u);
    EXPECT_EQ(sum.spanMs, 50u);
    EXPECT_EQ(sum.partWidth, 8);
    EXPECT_EQ(sum.partHeight, 6);
}

}  // namespace
}  // namespace quorv
