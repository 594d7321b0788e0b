#include "lumo/widgets/graphemes.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "grapheme_modes.h"

namespace lumo {
namespace {

using Bounds = std::vector<size_t>;

const std::string kAccented = "e\xCC\x81";                                        // e + U+0301
const std::string kFlag = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8";                     // two regional indicators
const std::string kManAtLaptop = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x92\xBB";  // man, ZWJ, laptop

class Graphemes : public test::GraphemeModes {};

TEST_P(Graphemes, BoundaryLists) {
    const struct {
        std::string text;
        Bounds icu, fallback;
    } cases[] = {
        {"", {0}, {0}},
        {"ab", {0, 1, 2}, {0, 1, 2}},
        {kAccented, {0, 2}, {0, 1, 2}},
        {kFlag, {0, 2}, {0, 1, 2}},
        {kManAtLaptop, {0, 3}, {0, 1, 2, 3}},
        {"\xFF", {0, 1}, {0, 1}},
        {"a\r\nb", {0, 1, 3, 4}, {0, 1, 2, 3, 4}},
        {"x" + kAccented + "y", {0, 1, 3, 4}, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(graphemeBoundaries(c.text, rules()), withIcu() ? c.icu : c.fallback) << c.text;
}

TEST_P(Graphemes, Searches) {
    const size_t accentedStep = withIcu() ? 2 : 1;
    EXPECT_EQ(previousGraphemeBoundary("", 0, rules()), 0u);
    EXPECT_EQ(nextGraphemeBoundary("", 0, rules()), 0u);
    EXPECT_EQ(snapToGraphemeBoundary("", 5, true, rules()), 0u);

    EXPECT_EQ(previousGraphemeBoundary(kAccented, 0, rules()), 0u);
    EXPECT_EQ(previousGraphemeBoundary(kAccented, 2, rules()), 2 - accentedStep);
    EXPECT_EQ(nextGraphemeBoundary(kAccented, 0, rules()), accentedStep);
    EXPECT_EQ(nextGraphemeBoundary(kAccented, 2, rules()), 2u);  // at the end: the end
    EXPECT_EQ(nextGraphemeBoundary(kAccented, 9, rules()), 2u);
    EXPECT_EQ(snapToGraphemeBoundary(kAccented, 1, false, rules()), withIcu() ? 0u : 1u);
    EXPECT_EQ(snapToGraphemeBoundary(kAccented, 1, true, rules()), withIcu() ? 2u : 1u);
    EXPECT_EQ(snapToGraphemeBoundary(kAccented, 7, false, rules()), 2u);
    EXPECT_EQ(snapToGraphemeBoundary(kAccented, 7, true, rules()), 2u);
    EXPECT_EQ(snapToGraphemeBoundary(kAccented, 0, true, rules()), 0u);
}

TEST_P(Graphemes, OneCacheEntryPerThread) {
    const std::string a = "a" + kAccented, b = "bb";
    const Bounds& entry = cachedGraphemeBoundaries(a, rules());
    const Bounds listA = entry;
    cachedGraphemeBoundaries(b, rules());
    EXPECT_EQ(entry, (Bounds{0, 1, 2}));  // the entry now describes b
    EXPECT_EQ(cachedGraphemeBoundaries(a, rules()), listA);

    Bounds other;
    std::thread worker([&] { other = graphemeBoundaries(b, rules()); });
    worker.join();
    EXPECT_EQ(other, (Bounds{0, 1, 2}));
    EXPECT_EQ(entry, listA);  // another thread's request leaves this thread's entry alone
}

INSTANTIATE_TEST_SUITE_P(IcuAndFallback, Graphemes, ::testing::Bool(), test::graphemeModeName);

TEST(GraphemeRulesTest, TheThreadsCacheEntryKeepsTheRulesApart) {
    if (!icuBreakApi().available())
        GTEST_SKIP() << "no ICU on this system";
    EXPECT_EQ(graphemeBoundaries(kAccented, GraphemeRules::System), (Bounds{0, 2}));
    EXPECT_EQ(graphemeBoundaries(kAccented, GraphemeRules::CodePoints), (Bounds{0, 1, 2}));
    EXPECT_EQ(graphemeBoundaries(kAccented), (Bounds{0, 2})) << "the system's rules unless told otherwise";
}

#ifndef _WIN32
// Debian's ICU runtime is part of the build machine's tools, so the ICU path above really runs here.
TEST(GraphemesPlatform, NativeBuildFindsTheSystemIcu) {
    EXPECT_TRUE(icuBreakApi().available());
}
#endif

TEST(GraphemesPlatform, MonotonicSecondsNeverGoBack) {
    const double a = monotonicSeconds();
    const double b = monotonicSeconds();
    EXPECT_GE(b, a);
    EXPECT_GT(a, 0.0);
}

}  // namespace
}  // namespace lumo
