#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gpu_test_support.h"
#include "lumo/core/canvas.h"
#include "lumo/platform/layered_surface.h"
#include "lumo/platform/texture_pixels.h"

namespace lumo {
namespace {

// What the window system would see: the presenter's memory and every show.
struct PresenterRecord {
    bool alive = true;
    bool allocationFails = false;
    bool showFails = false;
    bool showStale = false;
    int allocations = 0;
    std::vector<std::pair<int, int>> shows;
    std::vector<std::uint32_t> memory;
    std::vector<std::uint32_t> lastShown;
};

class FakePresenter final : public LayeredPresenter {
public:
    explicit FakePresenter(std::shared_ptr<PresenterRecord> record) : record_(std::move(record)) {}
    bool alive() const override { return record_->alive; }
    std::uint32_t* allocate(int width, int height) override {
        if (record_->allocationFails)
            return nullptr;
        ++record_->allocations;
        record_->memory.assign(std::size_t(width) * std::size_t(height), 0xDEADBEEFu);  // content unspecified
        return record_->memory.data();
    }
    bool show(int width, int height) override {
        record_->shows.emplace_back(width, height);
        record_->lastShown = record_->memory;
        return !record_->showFails && !record_->showStale;
    }
    void* window() const override { return nullptr; }
    bool refusedStaleFrame() const override { return record_->showStale; }

private:
    std::shared_ptr<PresenterRecord> record_;
};

class LayeredSurfaceTest : public ::testing::Test {
protected:
    std::unique_ptr<LayeredSurface> make(int w, int h) {
        return std::make_unique<LayeredSurface>(std::make_unique<FakePresenter>(record), w, h);
    }
    // One full frame: transparent background, a half-transparent red square at (2, 2)-(6, 6).
    bool frame(LayeredSurface& s, bool partial = false) {
        if (!s.beginFrame())
            return false;
        Canvas* c = s.canvas();
        c->beginFrame(s.width(), s.height(), 1.0f);
        s.setPartialRedraw(partial);
        if (!partial)
            c->clear(Color{0, 0, 0, 0});
        Paint red;
        red.color = Color{1, 0, 0, 0.5f};
        red.antiAlias = false;
        c->drawRect(Rect{2, 2, 6, 6}, red);
        return s.present();
    }
    std::uint32_t shownAt(int x, int y, int width) const {
        return record->lastShown[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }

    std::shared_ptr<PresenterRecord> record = std::make_shared<PresenterRecord>();
};

TEST_F(LayeredSurfaceTest, FramesReachThePresenterAsPremultipliedPixelsWithTransparentSurroundings) {
    auto s = make(8, 8);
    ASSERT_TRUE(s->ready());
    EXPECT_FALSE(s->capabilities().gpu);
    EXPECT_TRUE(s->snapshot().empty()) << "nothing presented yet";
    ASSERT_TRUE(frame(*s));
    ASSERT_EQ(record->shows.size(), 1u);
    EXPECT_EQ(record->shows[0], std::make_pair(8, 8));
    EXPECT_EQ(shownAt(0, 0, 8), 0u) << "outside the drawing the window is fully transparent";
    const std::uint32_t inside = shownAt(3, 3, 8);
    EXPECT_NEAR(int(inside >> 24), 128, 1);
    EXPECT_NEAR(int((inside >> 16) & 0xFF), 128, 1) << "red is premultiplied by its alpha";
    EXPECT_TRUE(pixelsPremultiplied(record->lastShown.data(), record->lastShown.size()));
    const SurfaceSnapshot shot = s->snapshot();
    EXPECT_EQ(shot.pixels, record->lastShown);
}

TEST_F(LayeredSurfaceTest, MemoryIsReallocatedOnlyWhenTheSizeChanges) {
    auto s = make(0, 5);
    ASSERT_TRUE(s->ready());
    EXPECT_EQ(s->width(), 1);
    EXPECT_EQ(s->height(), 5);
    s->resize(8, 8);
    ASSERT_TRUE(frame(*s));
    const int afterFirst = record->allocations;
    s->resize(8, 8);
    ASSERT_TRUE(frame(*s));
    EXPECT_EQ(record->allocations, afterFirst) << "same size: same memory";
    s->resize(12, 9);
    ASSERT_TRUE(frame(*s));
    EXPECT_EQ(record->allocations, afterFirst + 1);
    EXPECT_EQ(record->shows.back(), std::make_pair(12, 9));
}

TEST_F(LayeredSurfaceTest, TrimmingGivesTheBitmapBackUntilTheNextFrame) {
    auto s = make(8, 8);
    ASSERT_TRUE(frame(*s));
    EXPECT_TRUE(s->trimResources());
    EXPECT_EQ(record->memory.size(), 1u) << "a one-pixel bitmap stays while the window is hidden";
    EXPECT_TRUE(s->snapshot().empty());
    EXPECT_EQ(s->width(), 8) << "the window keeps its size";
    ASSERT_TRUE(frame(*s));
    EXPECT_EQ(record->shows.back(), std::make_pair(8, 8));
    EXPECT_NEAR(int(shownAt(3, 3, 8) >> 24), 128, 1);
    EXPECT_EQ(shownAt(0, 0, 8), 0u);
}

TEST_F(LayeredSurfaceTest, PartialFramesKeepThePreviousPixels) {
    auto s = make(8, 8);
    ASSERT_TRUE(frame(*s));
    ASSERT_TRUE(s->beginFrame());
    Canvas* c = s->canvas();
    c->beginFrame(8, 8, 1.0f);
    s->setPartialRedraw(true);
    Paint blue;
    blue.color = Color{0, 0, 1, 1};
    blue.antiAlias = false;
    c->drawRect(Rect{6, 6, 8, 8}, blue);
    ASSERT_TRUE(s->present());
    EXPECT_NEAR(int(shownAt(3, 3, 8) >> 24), 128, 1) << "the square of the previous frame stays";
    EXPECT_EQ(shownAt(7, 7, 8), 0xFF0000FFu);
}

TEST_F(LayeredSurfaceTest, RefusedUpdatesFailTheFrameAndAreLoggedOnce) {
    test::RenderLogCapture log;
    auto s = make(8, 8);
    record->showFails = true;
    EXPECT_FALSE(frame(*s));
    EXPECT_FALSE(frame(*s));
    EXPECT_FALSE(frame(*s));
    EXPECT_EQ(s->failedPresents(), 3u);
    EXPECT_EQ(log.count("[Software] Layered window update failed"), 1);
    record->showFails = false;
    EXPECT_TRUE(frame(*s));
    EXPECT_EQ(log.count("[Software] Layered window updates again"), 1);
}

TEST_F(LayeredSurfaceTest, StaleFramesAreNotShownButAreNoFailure) {
    test::RenderLogCapture log;
    auto s = make(8, 8);
    record->showStale = true;
    EXPECT_FALSE(frame(*s)) << "the frame is drawn again";
    EXPECT_FALSE(frame(*s));
    EXPECT_EQ(s->staleFrames(), 2u);
    EXPECT_EQ(s->failedPresents(), 0u);
    EXPECT_EQ(log.count("[Software] Layered window update failed"), 0);
    record->showStale = false;
    EXPECT_TRUE(frame(*s));
    EXPECT_EQ(log.count("[Software] Layered window updates again"), 0);
}

// Frame and window sizes as width x height; "minimised" is the window's state.
TEST(LayeredFrameSizeGuardTest, DecidesEachFrameBySizeAndSettlesALastingMismatch) {
    using Decision = LayeredFrameSizeGuard::Decision;
    struct GuardStep {
        int frameWidth, frameHeight, windowWidth, windowHeight;
        bool minimized;
        Decision expected;
        const char* why;
    };
    const GuardStep steps[] = {
        {680, 440, 680, 440, false, Decision::Show, "the window's size"},
        {680, 440, 1280, 780, false, Decision::Refuse, "drawn before the maximise"},
        {1280, 780, 1280, 780, false, Decision::Show, "the next frame has the new size"},
        {1280, 780, 680, 440, false, Decision::Refuse, "drawn before the restore"},
        {1280, 780, 700, 440, false, Decision::Refuse, "a resize in progress starts the count again"},
        {680, 440, 160, 28, true, Decision::Resize, "minimised: as before"},
        {680, 440, 0, 440, false, Decision::Resize, "an empty window: as before"},
    };
    LayeredFrameSizeGuard guard;
    for (const GuardStep& step : steps) {
        EXPECT_EQ(guard.decide(step.frameWidth, step.frameHeight, step.windowWidth, step.windowHeight, step.minimized),
                  step.expected)
            << step.why;
    }

    // The same mismatch for kSettleAfter refusals in a row: the next frame sizes the window, once.
    LayeredFrameSizeGuard lasting;
    for (int i = 0; i < LayeredFrameSizeGuard::kSettleAfter; ++i)
        ASSERT_EQ(lasting.decide(300, 200, 320, 240, false), Decision::Refuse) << i;
    EXPECT_EQ(lasting.decide(300, 200, 320, 240, false), Decision::Resize);
    EXPECT_EQ(lasting.decide(300, 200, 320, 240, false), Decision::Refuse) << "counting starts again";
    // A shown frame in between resets the count.
    LayeredFrameSizeGuard interrupted;
    for (int i = 0; i < LayeredFrameSizeGuard::kSettleAfter; ++i)
        ASSERT_EQ(interrupted.decide(300, 200, 320, 240, false), Decision::Refuse);
    EXPECT_EQ(interrupted.decide(320, 240, 320, 240, false), Decision::Show);
    EXPECT_EQ(interrupted.decide(300, 200, 320, 240, false), Decision::Refuse);
}

TEST_F(LayeredSurfaceTest, AGoneWindowOrMissingMemoryDrawsNothing) {
    auto s = make(8, 8);
    record->alive = false;
    EXPECT_FALSE(s->beginFrame());
    EXPECT_FALSE(s->present());
    EXPECT_TRUE(record->shows.empty());

    record->alive = true;
    record->allocationFails = true;
    auto broken = make(8, 8);
    EXPECT_FALSE(broken->ready());
    EXPECT_FALSE(broken->beginFrame());

    LayeredSurface withoutPresenter(nullptr, 4, 4);
    EXPECT_FALSE(withoutPresenter.ready());
    EXPECT_FALSE(withoutPresenter.beginFrame());
}

}  // namespace
}  // namespace lumo
