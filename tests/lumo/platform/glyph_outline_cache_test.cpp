#include "lumo/platform/glyph_outline_cache.h"

#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "lumo/platform/render_caches.h"
#include "lumo/platform/text_draw.h"

namespace lumo {
namespace {

// A run of one glyph whose index tells runs apart; the "face" is any stable address.
struct OneGlyphRun {
    explicit OneGlyphRun(std::uint16_t glyph, const void* face = &kFace) : index(glyph) {
        fields.fontFace = face;
        fields.emSize = 14;
        fields.glyphCount = 1;
        fields.indices = &index;
    }
    static const int kFace;
    std::uint16_t index;
    GlyphRunFields fields;
};
const int OneGlyphRun::kFace = 0;

GlyphOutline square() {
    return GlyphOutline{{1, 2, 2, 2, 0}, {0, 0, 10, 0, 10, 10, 0, 10}};
}

class GlyphOutlineCacheTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlyphOutlineCache(); }
    void TearDown() override { resetGlyphOutlineCache(); }

    // Appends a run's outline at (x, y) and counts how often the engine was asked.
    bool append(const GlyphRunFields& run, float x, float y, GlyphOutline& target) {
        return appendGlyphRunOutline(
            run, x, y, target,
            [&](GlyphOutline& out) {
                ++outlined_;
                out = square();
                return true;
            },
            [&] { return std::shared_ptr<void>(nullptr, [this](void*) { ++facesReleased_; }); });
    }

    int outlined_ = 0;
    int facesReleased_ = 0;
};

TEST(GlyphRunKeyTest, HoldsEveryFieldInOrder) {
    const std::uint16_t indices[] = {7, 9};
    const float advances[] = {5.5f, 6.0f};
    const float offsets[] = {0.25f, -1.0f, 0.0f, 2.0f};
    GlyphRunFields run;
    run.fontFace = reinterpret_cast<const void*>(std::uintptr_t{0x1122334455667788});
    run.emSize = 14.5f;
    run.sideways = true;
    run.bidiLevel = 3;
    run.glyphCount = 2;
    run.indices = indices;
    run.advances = advances;
    run.offsets = offsets;
    const std::string key = glyphRunKey(run);
    ASSERT_EQ(key.size(), 8u + 4 + 4 + 4 + 4 + 1 + 1 + 2 * 2 + 2 * 4 + 4 * 4);
    std::uint64_t face;
    std::memcpy(&face, key.data(), 8);
    EXPECT_EQ(face, 0x1122334455667788u);
    float em;
    std::memcpy(&em, key.data() + 8, 4);
    EXPECT_EQ(em, 14.5f);
    std::uint32_t sideways, bidi, count;
    std::memcpy(&sideways, key.data() + 12, 4);
    std::memcpy(&bidi, key.data() + 16, 4);
    std::memcpy(&count, key.data() + 20, 4);
    EXPECT_EQ(sideways, 1u);
    EXPECT_EQ(bidi, 1u);  // only the lowest bit
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(key[24], 1);
    EXPECT_EQ(key[25], 1);

    // Absent advances and offsets shorten the key and flip their flags; every field tells runs apart.
    GlyphRunFields bare = run;
    bare.advances = nullptr;
    bare.offsets = nullptr;
    const std::string bareKey = glyphRunKey(bare);
    EXPECT_EQ(bareKey.size(), 26u + 4);
    EXPECT_EQ(bareKey[24], 0);
    EXPECT_EQ(bareKey[25], 0);
    GlyphRunFields levelTwo = run;
    levelTwo.bidiLevel = 1;
    EXPECT_EQ(glyphRunKey(levelTwo), key);  // same lowest bit
    GlyphRunFields bigger = run;
    bigger.emSize = 15;
    EXPECT_NE(glyphRunKey(bigger), key);
}

TEST(GlyphOutlineTest, AppendingMovesPointsAndReportsEmptySources) {
    GlyphOutline target;
    EXPECT_TRUE(appendGlyphOutline(square(), 100, 50, target));
    EXPECT_EQ(target.commands, (std::vector<std::uint8_t>{1, 2, 2, 2, 0}));
    EXPECT_EQ(target.points[0], 100);
    EXPECT_EQ(target.points[1], 50);
    EXPECT_EQ(target.points[4], 110);
    EXPECT_EQ(target.points[5], 60);
    EXPECT_FALSE(appendGlyphOutline(GlyphOutline{}, 0, 0, target));
    EXPECT_FALSE(appendGlyphOutline(GlyphOutline{{0}, {}}, 0, 0, target));  // a command without points
}

TEST_F(GlyphOutlineCacheTest, OutlinesARunOnceAndPlacesItAnywhere) {
    const OneGlyphRun run(3);
    GlyphOutline first, second;
    ASSERT_TRUE(append(run.fields, 0, 20, first));
    ASSERT_TRUE(append(run.fields, 40, 70, second));
    EXPECT_EQ(outlined_, 1);
    EXPECT_EQ(second.points[0], 40);
    EXPECT_EQ(second.points[1], 70);
    const GlyphOutlineCacheStats stats = glyphOutlineCacheStats();
    EXPECT_EQ(stats.entries, 1u);
    EXPECT_EQ(stats.bytes, GlyphOutlineCache::chargedSize(glyphRunKey(run.fields), square()));
    EXPECT_GE(stats.reused, 1u);
}

TEST_F(GlyphOutlineCacheTest, A513thRunEvictsTheLeastRecentlyUsed) {
    GlyphOutline sink;
    for (std::uint16_t glyph = 0; glyph < kGlyphOutlineCacheMaxEntries; ++glyph)
        append(OneGlyphRun(glyph).fields, 0, 0, sink);
    EXPECT_EQ(threadGlyphOutlineCache().size(), kGlyphOutlineCacheMaxEntries);
    append(OneGlyphRun(0).fields, 0, 0, sink);  // touched: now the most recent
    const int before = outlined_;
    append(OneGlyphRun(600).fields, 0, 0, sink);
    EXPECT_EQ(threadGlyphOutlineCache().size(), kGlyphOutlineCacheMaxEntries);
    EXPECT_EQ(facesReleased_, 1);  // the evicted entry let its face go
    append(OneGlyphRun(0).fields, 0, 0, sink);
    EXPECT_EQ(outlined_, before + 1);  // glyph 0 survived
    append(OneGlyphRun(1).fields, 0, 0, sink);
    EXPECT_EQ(outlined_, before + 2);  // glyph 1, the least recently used, had gone
}

TEST_F(GlyphOutlineCacheTest, RunsOfMoreThan4096GlyphsAreOutlinedEveryTime) {
    std::vector<std::uint16_t> indices(kGlyphOutlineCacheMaxGlyphs + 1, 5);
    GlyphRunFields run;
    run.fontFace = &indices;
    run.glyphCount = static_cast<std::uint32_t>(indices.size());
    run.indices = indices.data();
    GlyphOutline sink;
    EXPECT_TRUE(append(run, 0, 0, sink));
    EXPECT_TRUE(append(run, 0, 0, sink));
    EXPECT_EQ(outlined_, 2);
    EXPECT_EQ(threadGlyphOutlineCache().size(), 0u);

    run.glyphCount = kGlyphOutlineCacheMaxGlyphs;  // exactly at the limit: kept
    append(run, 0, 0, sink);
    append(run, 0, 0, sink);
    EXPECT_EQ(outlined_, 3);
}

TEST_F(GlyphOutlineCacheTest, TheBudgetEvictsByBytes) {
    GlyphOutlineCache cache;
    GlyphOutline big;
    big.commands.assign(1, 1);
    big.points.assign(kGlyphOutlineCacheBudget / 4 / 3, 0.0f);  // about a third of the budget each
    const std::uint64_t charged = GlyphOutlineCache::chargedSize("a", big);
    ASSERT_LT(charged * 2, kGlyphOutlineCacheBudget);
    ASSERT_GT(charged * 3, kGlyphOutlineCacheBudget);
    cache.insert("a", big, nullptr);
    cache.insert("b", big, nullptr);
    EXPECT_EQ(cache.size(), 2u);
    cache.insert("c", big, nullptr);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find("a"), nullptr);  // the oldest made room
    EXPECT_LE(cache.bytes(), kGlyphOutlineCacheBudget);

    GlyphOutline huge;
    huge.points.assign(kGlyphOutlineCacheBudget / 4 + 8, 0.0f);  // alone over the budget: never kept
    cache.insert("h", huge, nullptr);
    EXPECT_EQ(cache.find("h"), nullptr);
    EXPECT_NE(cache.find("c"), nullptr);
}

TEST_F(GlyphOutlineCacheTest, FailedOrEmptyOutlinesAreNotKept) {
    const OneGlyphRun run(4);
    GlyphOutline sink;
    EXPECT_FALSE(appendGlyphRunOutline(
        run.fields, 0, 0, sink, [](GlyphOutline&) { return false; }, nullptr));
    EXPECT_EQ(threadGlyphOutlineCache().size(), 0u);
    GlyphRunFields noFace = run.fields;
    noFace.fontFace = nullptr;
    EXPECT_FALSE(append(noFace, 0, 0, sink));
    EXPECT_EQ(outlined_, 0);
}

TEST_F(GlyphOutlineCacheTest, RenderCacheResetEmptiesOnlyTheCallingThread) {
    GlyphOutline sink;
    append(OneGlyphRun(1).fields, 0, 0, sink);
    std::size_t otherThreadEntries = 99;
    std::thread other([&] {
        GlyphOutline otherSink;
        appendGlyphRunOutline(
            OneGlyphRun(2).fields, 0, 0, otherSink,
            [](GlyphOutline& out) {
                out = square();
                return true;
            },
            nullptr);
        resetRenderCaches();
        otherThreadEntries = threadGlyphOutlineCache().size();
    });
    other.join();
    EXPECT_EQ(otherThreadEntries, 0u);
    EXPECT_EQ(threadGlyphOutlineCache().size(), 1u);
    resetRenderCaches();
    EXPECT_EQ(glyphOutlineCacheStats().entries, 0u);
    EXPECT_EQ(glyphOutlineCacheStats().bytes, 0u);
    EXPECT_EQ(facesReleased_, 1);
}

TEST_F(GlyphOutlineCacheTest, AThreadThatEndsLetsItsOutlinesGo) {
    std::thread renderer([&] {
        GlyphOutline sink;
        append(OneGlyphRun(1).fields, 0, 0, sink);
        append(OneGlyphRun(2).fields, 0, 0, sink);
    });
    renderer.join();
    EXPECT_EQ(facesReleased_, 2);
    EXPECT_EQ(threadGlyphOutlineCache().size(), 0u);  // this thread's cache is its own
}

}  // namespace
}  // namespace lumo
