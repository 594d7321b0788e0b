#include "capture/long_screenshot/long_screenshot_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/runtime/workers.h"
#include "capture/image/image_codecs.h"
#include "capture/image/png_data_url.h"
#include "capture/synthetic_page.h"

namespace quorv {
namespace {

using testing::SyntheticPage;

constexpr std::int32_t kShotWidth = 120;
constexpr std::int32_t kShotRegion = 90;
constexpr PreviewBox kShotBox{40, 60};

// Records the results the worker answers and waits for them with a deadline.
class LongShotInbox final {
public:
    LongScreenshotAnswer Answer() {
        return [this](LongScreenshotResult result) {
            if (refuse_)
                return false;
            std::lock_guard<std::mutex> lock(mutex_);
            results_.push_back(std::make_unique<LongScreenshotResult>(std::move(result)));
            arrived_.notify_all();
            return true;
        };
    }
    void Refuse() { refuse_ = true; }

    // The first count results, once they arrived (fewer when the deadline passes).
    std::vector<std::unique_ptr<LongScreenshotResult>> Take(std::size_t count) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return results_.size() >= count; });
        return std::move(results_);
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::unique_ptr<LongScreenshotResult>> results_;
    std::atomic<bool> refuse_{false};
};

struct LongShotWorkerFixture : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(worker.Start()); }
    void TearDown() override { worker.Stop(); }
    LongScreenshotJobTarget Target(int number = 5) { return {state, number, inbox.Answer()}; }

    LongShotInbox inbox;
    IoWorker worker{"LongShotTest"};
    std::shared_ptr<LongScreenshotWorkerState> state = std::make_shared<LongScreenshotWorkerState>();
    SyntheticPage page = SyntheticPage::Textured(kShotWidth, 600, 11);
};

bool SameRows(const Utils::ImageBuffer& image, const SyntheticPage& page, std::int32_t top) {
    if (image.width != page.width || image.stride != page.width * 4)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(image.stride) * image.height;
    return std::memcmp(image.pixels.data(), page.pixels.data() + static_cast<std::size_t>(top) * image.stride, bytes) ==
           0;
}

// The exported image: the page's rows, every pixel opaque.
bool SameRows(const PixelImage& image, const SyntheticPage& page, std::int32_t top) {
    if (!image.IsValid() || image.width != page.width)
        return false;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        std::uint32_t word = 0;
        std::memcpy(&word, page.pixels.data() + (static_cast<std::size_t>(top) * page.width + i) * 4, 4);
        if (image.pixels[i] != (word | 0xFF000000u))
            return false;
    }
    return true;
}

TEST_F(LongShotWorkerFixture, JobsAnswerInOrderAndTheSecondStartReplacesTheFirst) {
    const LongScreenshotJobTarget target = Target();
    ASSERT_TRUE(PostLongScreenshotStart(worker, target, page.Capture(0, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotStart(worker, target, page.Capture(200, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotFrame(worker, target, page.Capture(230, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotFinal(worker, target, {300, 300}, true, false));
    ASSERT_TRUE(PostLongScreenshotExport(worker, target, false, L"long.png"));
    const auto results = inbox.Take(5);
    ASSERT_EQ(results.size(), 5u);
    const LongScreenshotResultKind kinds[] = {LongScreenshotResultKind::Started, LongScreenshotResultKind::Started,
                                              LongScreenshotResultKind::Frame, LongScreenshotResultKind::Final,
                                              LongScreenshotResultKind::Save};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i]->kind, kinds[i]) << i;
        EXPECT_EQ(results[i]->captureNumber, 5) << i;
        EXPECT_FALSE(results[i]->failed) << i;
    }
    EXPECT_TRUE(results[0]->ok);
    EXPECT_EQ(results[0]->height, kShotRegion);
    const LongScreenshotResult& frame = *results[2];
    EXPECT_TRUE(frame.ok);
    EXPECT_FALSE(frame.noNewRows || frame.endReached || frame.full);
    EXPECT_EQ(frame.height, kShotRegion + 30);
    EXPECT_EQ(frame.rowsAppended, 30);
    const PixelImage& preview = frame.preview;
    ASSERT_TRUE(preview.IsValid());
    EXPECT_LE(preview.width, kShotBox.width);
    EXPECT_LE(preview.height, kShotBox.height);
    for (const std::uint32_t word : preview.pixels)
        ASSERT_EQ(word >> 24, 255u) << "the preview is opaque";
    EXPECT_TRUE(results[3]->ok);
    EXPECT_FALSE(results[3]->endReached);
    EXPECT_FALSE(results[3]->preview.pixels.empty());
    // Only the second start's image was grown.
    const LongScreenshotResult& save = *results[4];
    EXPECT_TRUE(save.ok);
    EXPECT_EQ(save.fileName, L"long.png");
    EXPECT_EQ(save.image.height, kShotRegion + 30);
    EXPECT_TRUE(SameRows(save.image, page, 200));
}

TEST_F(LongShotWorkerFixture, AfterAResetExportAndFrameJobsFindNoImage) {
    const LongScreenshotJobTarget target = Target(9);
    ASSERT_TRUE(PostLongScreenshotStart(worker, target, page.Capture(0, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotReset(worker, state));
    ASSERT_TRUE(PostLongScreenshotExport(worker, target, false, L"a.png"));
    ASSERT_TRUE(PostLongScreenshotFrame(worker, target, page.Capture(30, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotExport(worker, target, true, L"b.png"));
    ASSERT_TRUE(PostLongScreenshotFinal(worker, target, kShotBox, false, false));
    const auto results = inbox.Take(5);
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[1]->kind, LongScreenshotResultKind::Save);
    EXPECT_FALSE(results[1]->ok);
    EXPECT_TRUE(results[1]->image.pixels.empty());
    const LongScreenshotResult& frame = *results[2];
    EXPECT_EQ(frame.kind, LongScreenshotResultKind::Frame);
    EXPECT_FALSE(frame.ok || frame.noNewRows || frame.endReached || frame.failed || frame.full);
    EXPECT_EQ(frame.height, 0);
    EXPECT_TRUE(frame.preview.pixels.empty());
    EXPECT_EQ(results[3]->kind, LongScreenshotResultKind::Editor);
    EXPECT_FALSE(results[3]->ok);
    EXPECT_TRUE(results[3]->image.pixels.empty());
    EXPECT_TRUE(results[4]->preview.pixels.empty());
}

// A capture that has ended keeps none of its image memory: the reset gives back what the stitcher left for a next one.
TEST_F(LongShotWorkerFixture, AResetGivesTheStitcherMemoryBack) {
    const LongScreenshotJobTarget target = Target(4);
    ASSERT_TRUE(PostLongScreenshotStart(worker, target, page.Capture(0, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotFrame(worker, target, page.Capture(40, kShotRegion), kShotBox));
    ASSERT_EQ(inbox.Take(2).size(), 2u);
    ASSERT_TRUE(PostLongScreenshotReset(worker, state));
    ASSERT_TRUE(PostLongScreenshotFinal(worker, target, kShotBox, false, false));  // answered after the reset ran
    ASSERT_EQ(inbox.Take(1).size(), 1u);
    EXPECT_EQ(KeptStitchMemoryBytes(), 0u);
    // The next capture starts and stitches as before.
    ASSERT_TRUE(PostLongScreenshotStart(worker, target, page.Capture(100, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotFrame(worker, target, page.Capture(150, kShotRegion), kShotBox));
    const auto results = inbox.Take(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[1]->ok);
    EXPECT_EQ(results[1]->height, kShotRegion + 50);
}

TEST_F(LongShotWorkerFixture, AFailingJobStillAnswers) {
    LongScreenshotJobTarget broken = Target(3);
    broken.state = nullptr;  // the start job cannot keep its image anywhere
    ASSERT_TRUE(PostLongScreenshotStart(worker, broken, page.Capture(0, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotFrame(worker, broken, page.Capture(10, kShotRegion), kShotBox));
    const auto results = inbox.Take(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->kind, LongScreenshotResultKind::Started);
    EXPECT_TRUE(results[0]->failed);
    EXPECT_FALSE(results[0]->ok);
    EXPECT_EQ(results[0]->captureNumber, 3);
    EXPECT_FALSE(results[1]->ok);
}

TEST_F(LongShotWorkerFixture, AnswersThatCannotBeHandedOnAreDropped) {
    inbox.Refuse();  // the window is gone: the sanitizer's leak check sees any record left behind
    const LongScreenshotJobTarget target = Target();
    ASSERT_TRUE(PostLongScreenshotStart(worker, target, page.Capture(0, kShotRegion), kShotBox));
    ASSERT_TRUE(PostLongScreenshotExport(worker, target, true, L"x.png"));
    worker.Stop();
    EXPECT_TRUE(inbox.Take(0).empty());
    EXPECT_TRUE(state->stitcher);
}

// A frame job hands its capture back with its answer, in the same memory, for the next capture.
TEST_F(LongShotWorkerFixture, AFrameJobGivesItsCaptureBack) {
    const LongScreenshotJobTarget target = Target();
    ASSERT_TRUE(PostLongScreenshotStart(worker, target, page.Capture(0, kShotRegion), kShotBox));
    Utils::ImageBuffer frame = page.Capture(30, kShotRegion);
    const std::uint8_t* memory = frame.pixels.data();
    ASSERT_TRUE(PostLongScreenshotFrame(worker, target, std::move(frame), kShotBox));
    const auto results = inbox.Take(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0]->frame.pixels.empty()) << "only frame jobs give a capture back";
    const LongScreenshotResult& placed = *results[1];
    ASSERT_EQ(placed.kind, LongScreenshotResultKind::Frame);
    EXPECT_TRUE(placed.ok);
    EXPECT_EQ(placed.frame.pixels.data(), memory);
    EXPECT_TRUE(SameRows(placed.frame, page, 30));
}

// The frame jobs' preview, kept from frame to frame, is that of the capture's whole image: a new
// start does not leave the earlier capture's rows in it.
TEST(LongShotWorker, AFramePreviewShowsItsOwnCaptureWhole) {
    const LongScreenshotJobTarget target{std::make_shared<LongScreenshotWorkerState>(), 4, LongScreenshotAnswer()};
    const SyntheticPage first = SyntheticPage::Textured(kShotWidth, 600, 11);
    const SyntheticPage second = SyntheticPage::Textured(kShotWidth, 600, 12);
    const auto previewMatchesImage = [&](const LongScreenshotResult& frame) {
        const PixelImage& shown = frame.preview;
        const auto image = RunExportJob(target, false, L"x.png");
        LongScreenshotPreview fresh;
        const Utils::ImageBuffer* expected = fresh.Update(FrameRows(image->image), 0, kShotBox);
        if (!shown.IsValid() || expected == nullptr || shown.width != expected->width ||
            shown.height != expected->height)
            return false;
        for (std::int32_t y = 0; y < shown.height; ++y) {
            for (std::int32_t x = 0; x < shown.width; ++x) {
                const std::uint8_t* p = expected->pixels.data() + y * expected->stride + x * 4;
                const std::uint32_t word =
                    0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
                if (shown.At(x, y) != word)
                    return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(RunStartJob(target, first.Capture(0, kShotRegion), kShotBox)->ok);
    for (std::int32_t top : {30, 75, 140}) {
        const auto frame = RunFrameJob(target, first.Capture(top, kShotRegion), kShotBox);
        ASSERT_EQ(frame->height, top + kShotRegion);
        EXPECT_TRUE(previewMatchesImage(*frame)) << top;
    }
    ASSERT_TRUE(RunStartJob(target, second.Capture(0, kShotRegion), kShotBox)->ok);
    const auto frame = RunFrameJob(target, second.Capture(40, kShotRegion), kShotBox);
    ASSERT_EQ(frame->height, 40 + kShotRegion);
    EXPECT_TRUE(previewMatchesImage(*frame));
}

TEST(LongShotWorker, AStoppedWorkerTakesNoJobs) {
    IoWorker worker("LongShotStopped");
    auto state = std::make_shared<LongScreenshotWorkerState>();
    const LongScreenshotJobTarget target{state, 1, LongScreenshotAnswer()};
    EXPECT_FALSE(PostLongScreenshotStart(worker, target, testing::UniformImage(4, 4, 0), {}));
    EXPECT_FALSE(PostLongScreenshotFrame(worker, target, testing::UniformImage(4, 4, 0), {}));
    EXPECT_FALSE(PostLongScreenshotFinal(worker, target, {}, true, true));
    EXPECT_FALSE(PostLongScreenshotExport(worker, target, true, L""));
    EXPECT_FALSE(PostLongScreenshotReset(worker, state));
}

TEST(LongShotWorker, FrameJobsReportNoProgressAndWhetherThePageEverMoved) {
    const SyntheticPage page = SyntheticPage::Textured(kShotWidth, 600, 21);
    auto state = std::make_shared<LongScreenshotWorkerState>();
    const LongScreenshotJobTarget target{state, 1, LongScreenshotAnswer()};
    ASSERT_TRUE(RunStartJob(target, page.Capture(0, kShotRegion), kShotBox)->ok);
    // A page that never moves: placed three times without rows, and nothing ever appended.
    std::vector<std::unique_ptr<LongScreenshotResult>> still;
    for (int i = 0; i < 3; ++i)
        still.push_back(RunFrameJob(target, page.Capture(0, kShotRegion), kShotBox));
    EXPECT_TRUE(still[0]->ok && still[0]->noNewRows && !still[0]->endReached);
    EXPECT_TRUE(still[1]->ok && still[1]->noNewRows);
    EXPECT_TRUE(still[2]->ok && still[2]->endReached && !still[2]->noNewRows);
    EXPECT_EQ(still[2]->rowsAppended, 0);
    EXPECT_EQ(still[2]->height, kShotRegion);
    EXPECT_TRUE(still[2]->preview.pixels.empty());
    // A frame of another width is rejected without a height.
    const auto rejected = RunFrameJob(target, SyntheticPage::Textured(kShotWidth + 1, 100).Capture(0, 90), kShotBox);
    EXPECT_FALSE(rejected->ok);
    EXPECT_EQ(rejected->height, 0);
}

TEST(LongShotWorker, AFrameThatFillsTheImageSaysSo) {
    // A narrow page taller than the stitched image may grow.
    const SyntheticPage page = SyntheticPage::Textured(24, kMaxStitchedHeight + 400, 31);
    auto state = std::make_shared<LongScreenshotWorkerState>();
    const LongScreenshotJobTarget target{state, 1, LongScreenshotAnswer()};
    ASSERT_TRUE(RunStartJob(target, page.Capture(0, 300), {}));
    std::unique_ptr<LongScreenshotResult> last;
    for (std::int32_t top = 250; top + 300 <= page.height; top += 250) {
        last = RunFrameJob(target, page.Capture(top, 300), {});
        ASSERT_TRUE(last->ok) << top;
        if (last->full)
            break;
    }
    ASSERT_TRUE(last && last->full);
    EXPECT_EQ(last->height, kMaxStitchedHeight);
    EXPECT_EQ(last->rowsAppended, kMaxStitchedHeight - 300);
    EXPECT_TRUE(RunFrameJob(target, page.Capture(kMaxStitchedHeight, 300), {})->endReached);
}

// The editor gets the stitched pixels themselves: nothing is encoded on the way.
TEST(LongShotWorker, TheEditorExportCarriesThePixels) {
    const SyntheticPage page = SyntheticPage::Textured(kShotWidth, 300, 41);
    auto state = std::make_shared<LongScreenshotWorkerState>();
    const LongScreenshotJobTarget target{state, 2, LongScreenshotAnswer()};
    RunStartJob(target, page.Capture(0, kShotRegion), {});
    const auto editor = RunExportJob(target, true, L"edit.png");
    ASSERT_TRUE(editor->ok);
    EXPECT_EQ(editor->kind, LongScreenshotResultKind::Editor);
    EXPECT_EQ(editor->fileName, L"edit.png");
    EXPECT_EQ(editor->image.width, kShotWidth);
    EXPECT_EQ(editor->image.height, kShotRegion);
    EXPECT_TRUE(SameRows(editor->image, page, 0));
    // The stitcher keeps its image: a second export still has it.
    EXPECT_TRUE(RunExportJob(target, false, L"again.png")->ok);
}

// Frame rows of an image (the long screenshot's start from a screenshot region): straight colours,
// packed rows, also for odd widths; nothing for an invalid image.
TEST(LongShotWorker, FrameRowsOfAnImage) {
    const PixelImage image{3, 2, {0xFF010203u, 0x80402010u, 0u, 0xFFFFFFFFu, 0xFF000000u, 0xFF0A0B0Cu}};
    const Utils::ImageBuffer rows = FrameRows(image);
    EXPECT_EQ(rows.width, 3);
    EXPECT_EQ(rows.height, 2);
    EXPECT_EQ(rows.stride, 12);
    EXPECT_EQ(rows.pixels, (std::vector<std::uint8_t>{3,   2,   1,   255, 0x20, 0x40, 0x80, 0x80, 0,  0,  0,  0,  //
                                                      255, 255, 255, 255, 0,    0,    0,    255,  12, 11, 10, 255}));
    EXPECT_TRUE(FrameRows(PixelImage{3, 2, {1, 2}}).pixels.empty());
    EXPECT_TRUE(FrameRows(PixelImage{}).pixels.empty());
}

TEST(LongShotWorker, FittingNeverEnlargesAndKeepsAPixel) {
    struct FitCase {
        int width, height, maxWidth, maxHeight;
        std::optional<PreviewBox> expected;
    };
    const FitCase cases[] = {
        {100, 50, 400, 400, PreviewBox{100, 50}},
        {1000, 500, 100, 100, PreviewBox{100, 50}},
        {1000, 10, 100, 100, PreviewBox{100, 1}},
        {10000, 1, 10, 10, PreviewBox{10, 1}},
        {600, 4000, 220, 320, PreviewBox{48, 320}},
        {0, 10, 10, 10, std::nullopt},
        {10, 10, 0, 10, std::nullopt},
        {10, 10, 10, -1, std::nullopt},
    };
    for (const FitCase& c : cases) {
        const auto fit = FitImageSize(c.width, c.height, c.maxWidth, c.maxHeight);
        ASSERT_EQ(fit.has_value(), c.expected.has_value()) << c.width << "x" << c.height;
        if (fit) {
            EXPECT_EQ(fit->width, c.expected->width) << c.width << "x" << c.height;
            EXPECT_EQ(fit->height, c.expected->height) << c.width << "x" << c.height;
        }
    }
}

TEST(LongShotWorker, ScalingKeepsColoursAndRefusesImagesWithoutPixels) {
    // Columns alternate black and white: halving the width gives grey everywhere.
    Utils::ImageBuffer stripes = testing::UniformImage(8, 4, 0xFF000000u);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 8; x += 2)
            for (int c = 0; c < 3; ++c)
                stripes.pixels[(y * 8 + x) * 4 + c] = 255;
    const auto half = ScaleImageToFit(stripes, 4, 4);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->width, 4);
    EXPECT_EQ(half->height, 2);
    EXPECT_EQ(half->stride, 16);
#if !defined(_WIN32)
    // The native box filter averages; the system's scaler filters as it likes (Wine's samples).
    for (std::size_t i = 0; i < half->pixels.size(); ++i) {
        if (i % 4 != 3) {
            EXPECT_NEAR(half->pixels[i], 128, 2) << i;
        }
    }
#endif
    const auto same = ScaleImageToFit(stripes, 100, 100);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->width, 8);
    EXPECT_EQ(same->height, 4);
    Utils::ImageBuffer empty = stripes;
    empty.pixels.clear();
    EXPECT_FALSE(ScaleImageToFit(empty, 4, 4));
    EXPECT_FALSE(ScaleImageToFit(stripes, 0, 4));
    const auto tiny = ScaleImageToFit(testing::UniformImage(3000, 2, 0xFF102030u), 30, 30);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 30);
    EXPECT_EQ(tiny->height, 1);
    EXPECT_NEAR(tiny->pixels[0], 0x30, 1);
    EXPECT_NEAR(tiny->pixels[2], 0x10, 1);
}

}  // namespace
}  // namespace quorv
