// Placing long-screenshot frames: the stitcher against a plain matcher that looks for the largest
// overlap whose rows are byte-for-byte equal (memcmp per row), on the same synthetic 1920 x 1080
// captures of a document page scrolled by 50 to 300 rows. Exact captures, and captures with
// +-3 noise per colour byte as screens give. Items per second are frames per second; the counter
// "placed" is the share of frames each matcher placed at the right offset. Also the long screenshot
// worker's frame job on the same exact frames (stitching, then scaling the whole image into the
// 220 x 320 preview and encoding it as PNG), to be read against the stitcher alone. Appending
// alone, with no matching, is the floor under both matchers; matching alone is measured apart, ours
// also without its exact-scroll shortcut. Last, per page kind (document, textured, sparse marks, numbered
// text lines, thin rules: a 3-row rule every 96 rows on a blank page), both matchers over the same exact captures
// timed in turns in one run: the counters give each one's frames per second and frames placed, the ratio of our
// time to the plain matcher's, and append_fps, the floor under both (the same new rows appended into fresh memory
// with no matching; append_warm_fps the same into pages written before). Each of our captures ends as the program's do,
// giving its memory back, so the next writes into fresh pages as the plain matcher's always does; first_fps is ours on
// one capture before those, with whatever stitcher memory an earlier benchmark left kept (kept_mib_before_first).
// BM_KeptStitchMemoryReleased shows the resident memory a capture's end gives back.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "capture/long_screenshot/long_screenshot_stitcher.h"
#include "capture/long_screenshot/long_screenshot_worker.h"
#include "tests/capture/synthetic_page.h"

namespace {

using quorv::LongScreenshotStitcher;
using quorv::StitchResult;
using quorv::testing::PageRandom;
using quorv::testing::SyntheticPage;
using quorv::Utils::ImageBuffer;

constexpr std::int32_t kStitchWidth = 1920;
constexpr std::int32_t kRegion = 1080;
constexpr int kFramesPerPage = 24;

// A white page with lines of dark "words" (16 rows of text in every 24) and a coloured block now
// and then, like a document or a web page.
SyntheticPage DocumentPage(std::int32_t height) {
    SyntheticPage page;
    page.width = kStitchWidth;
    page.height = height;
    page.pixels.assign(static_cast<std::size_t>(kStitchWidth) * height * 4, 255);
    PageRandom random(1234);
    for (std::int32_t band = 0; band * 24 < height; ++band) {
        const std::int32_t top = band * 24 + 4;
        std::int32_t x = 80 + static_cast<std::int32_t>(random.Next() % 40);
        const std::int32_t end = kStitchWidth - 80 - static_cast<std::int32_t>(random.Next() % 600);
        const bool block = random.Next() % 9 == 0;
        while (x < end) {
            const std::int32_t word = 20 + static_cast<std::int32_t>(random.Next() % 90);
            for (std::int32_t y = top; y < std::min(top + 16, height); ++y) {
                std::uint8_t* row = page.pixels.data() + static_cast<std::size_t>(y) * kStitchWidth * 4;
                for (std::int32_t i = x; i < std::min(x + word, end); ++i) {
                    if (block) {
                        row[i * 4] = 200;
                        row[i * 4 + 1] = static_cast<std::uint8_t>(120 + band % 100);
                        row[i * 4 + 2] = 40;
                    } else if (random.Next() % 3 == 0) {
                        const std::uint8_t ink = static_cast<std::uint8_t>(random.Next() % 90);
                        row[i * 4] = row[i * 4 + 1] = row[i * 4 + 2] = ink;
                    }
                }
            }
            x += word + 8 + static_cast<std::int32_t>(random.Next() % 8);
        }
    }
    return page;
}

struct Scroll {
    std::vector<std::int32_t> tops;  // tops[0] = 0 is the initial capture
    SyntheticPage page;
};

const Scroll& Document() {
    static const Scroll scroll = [] {
        Scroll s;
        PageRandom random(77);
        s.tops.push_back(0);
        for (int i = 0; i < kFramesPerPage; ++i)
            s.tops.push_back(s.tops.back() + 50 + static_cast<std::int32_t>(random.Next() % 251));
        s.page = DocumentPage(s.tops.back() + kRegion);
        return s;
    }();
    return scroll;
}

const ImageBuffer& Frame(std::size_t index, bool noisy) {
    static std::vector<std::optional<ImageBuffer>> frames[2];
    std::vector<std::optional<ImageBuffer>>& list = frames[noisy ? 1 : 0];
    list.resize(Document().tops.size());
    if (!list[index]) {
        list[index] = Document().page.Capture(Document().tops[index], kRegion);
        if (noisy && index > 0)
            quorv::testing::AddNoise(*list[index], 3, static_cast<std::uint32_t>(index) * 31 + 1);
    }
    return *list[index];
}

// The reference: the largest overlap (at least 20 rows) whose rows are all byte-for-byte equal.
class PlainMatcher {
public:
    explicit PlainMatcher(const ImageBuffer& initial) : image_(initial) {}

    // The offset of the frame's first row in the stitched image, or none.
    std::optional<std::int32_t> FindOverlap(const ImageBuffer& frame) const {
        const std::int32_t stitched = image_.height;
        const std::size_t rowBytes = static_cast<std::size_t>(image_.width) * 4;
        for (std::int32_t overlap = std::min(frame.height, stitched); overlap >= 20; --overlap) {
            const std::uint8_t* base = image_.pixels.data() + static_cast<std::size_t>(stitched - overlap) * rowBytes;
            bool equal = true;
            for (std::int32_t f = 0; f < overlap && equal; ++f)
                equal = std::memcmp(base + f * rowBytes, frame.pixels.data() + f * frame.stride, rowBytes) == 0;
            if (equal)
                return stitched - overlap;
        }
        return std::nullopt;
    }

    bool AddFrame(const ImageBuffer& frame) {
        const std::optional<std::int32_t> offset = FindOverlap(frame);
        if (!offset)
            return false;
        const std::size_t rowBytes = static_cast<std::size_t>(image_.width) * 4;
        for (std::int32_t y = image_.height - *offset; y < frame.height; ++y) {
            const std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride;
            image_.pixels.insert(image_.pixels.end(), row, row + rowBytes);
        }
        image_.height = *offset + frame.height;
        return true;
    }
    std::int32_t Height() const { return image_.height; }

private:
    ImageBuffer image_;
};

struct OurMatcher {
    explicit OurMatcher(const ImageBuffer& initial) : stitcher(initial) {}
    bool AddFrame(const ImageBuffer& frame) { return stitcher.AddFrame(frame) == StitchResult::Appended; }
    std::int32_t Height() const { return stitcher.Image().height; }
    LongScreenshotStitcher stitcher;
};

template <typename Matcher>
void StitchFrames(benchmark::State& state) {
    const bool noisy = state.range(0) != 0;
    for (std::size_t i = 0; i < Document().tops.size(); ++i)
        Frame(i, noisy);  // built before timing
    std::optional<Matcher> matcher;
    std::size_t next = 1;
    std::int64_t frames = 0;
    std::int64_t placed = 0;
    for (auto _ : state) {
        if (!matcher || next == Document().tops.size()) {
            state.PauseTiming();
            matcher.reset();
            matcher.emplace(Frame(0, noisy));
            next = 1;
            state.ResumeTiming();
        }
        const bool ok = matcher->AddFrame(Frame(next, noisy));
        placed += ok && matcher->Height() == Document().tops[next] + kRegion ? 1 : 0;
        ++frames;
        ++next;
    }
    state.SetItemsProcessed(frames);
    state.counters["placed"] = frames == 0 ? 0.0 : static_cast<double>(placed) / static_cast<double>(frames);
}

void BM_StitcherFrames(benchmark::State& state) {
    StitchFrames<OurMatcher>(state);
}
void BM_PlainMemcmpMatcherFrames(benchmark::State& state) {
    StitchFrames<PlainMatcher>(state);
}
// The floor under both: appending each frame's new rows where they belong, with no matching.
void BM_AppendRowsOnly(benchmark::State& state) {
    for (std::size_t i = 0; i < Document().tops.size(); ++i)
        Frame(i, false);
    std::optional<ImageBuffer> image;
    std::size_t next = 1;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (!image || next == Document().tops.size()) {
            state.PauseTiming();
            image.reset();  // fresh memory, as a new capture gets
            image.emplace(Frame(0, false));
            next = 1;
            state.ResumeTiming();
        }
        const ImageBuffer& frame = Frame(next, false);
        const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
        for (std::int32_t y = image->height - Document().tops[next]; y < frame.height; ++y) {
            const std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride;
            image->pixels.insert(image->pixels.end(), row, row + rowBytes);
        }
        image->height = Document().tops[next] + kRegion;
        ++frames;
        ++next;
    }
    state.SetItemsProcessed(frames);
}

// Matching alone, without appending: each frame against a stitcher that holds the frame before it
// (the rows a frame can overlap), ours against the plain matcher's search. "placed" as above.
struct PreviousFrames {
    std::vector<std::unique_ptr<LongScreenshotStitcher>> ours;
    std::vector<std::unique_ptr<PlainMatcher>> plain;
};

const PreviousFrames& StitchPreviousFrames() {
    static const PreviousFrames previous = [] {
        PreviousFrames built;
        for (std::size_t i = 0; i + 1 < Document().tops.size(); ++i) {
            built.ours.push_back(std::make_unique<LongScreenshotStitcher>(Frame(i, false)));
            built.plain.push_back(std::make_unique<PlainMatcher>(Frame(i, false)));
        }
        return built;
    }();
    return previous;
}

template <typename Matcher, typename Find>
void MatchFrames(benchmark::State& state, const std::vector<std::unique_ptr<Matcher>>& previous, Find find) {
    std::size_t next = 1;
    std::int64_t frames = 0;
    std::int64_t placed = 0;
    for (auto _ : state) {
        const std::optional<std::int32_t> offset = find(*previous[next - 1], Frame(next, false));
        placed += offset && *offset == Document().tops[next] - Document().tops[next - 1] ? 1 : 0;
        ++frames;
        next = next + 1 == Document().tops.size() ? 1 : next + 1;
    }
    state.SetItemsProcessed(frames);
    state.counters["placed"] = frames == 0 ? 0.0 : static_cast<double>(placed) / static_cast<double>(frames);
}

void BM_StitcherMatchOnly(benchmark::State& state) {
    MatchFrames(
        state, StitchPreviousFrames().ours,
        [](const LongScreenshotStitcher& stitcher, const ImageBuffer& frame) { return stitcher.FindOverlap(frame); });
}
// The same without the exact-scroll shortcut: the coarse pass over every offset, then refinement.
void BM_StitcherFullSearchOnly(benchmark::State& state) {
    MatchFrames(
        state, StitchPreviousFrames().ours,
        [](const LongScreenshotStitcher& stitcher, const ImageBuffer& frame) { return stitcher.SearchOverlap(frame); });
}
void BM_PlainMemcmpMatchOnly(benchmark::State& state) {
    MatchFrames(state, StitchPreviousFrames().plain,
                [](const PlainMatcher& matcher, const ImageBuffer& frame) { return matcher.FindOverlap(frame); });
}

// The worker's frame job, as a capture runs it: the start job once per page, then a frame job per frame.
void BM_WorkerFrameJob(benchmark::State& state) {
    for (std::size_t i = 0; i < Document().tops.size(); ++i)
        Frame(i, false);
    const quorv::PreviewBox box{220, 320};
    quorv::LongScreenshotJobTarget target{std::make_shared<quorv::LongScreenshotWorkerState>(), 1,
                                          quorv::LongScreenshotAnswer()};
    std::size_t next = Document().tops.size();
    std::int64_t frames = 0;
    std::int64_t placed = 0;
    for (auto _ : state) {
        if (next == Document().tops.size()) {
            state.PauseTiming();
            quorv::RunStartJob(target, Frame(0, false), box);
            next = 1;
            state.ResumeTiming();
        }
        const auto result = quorv::RunFrameJob(target, Frame(next, false), box);
        placed +=
            result->ok && !result->preview.pixels.empty() && result->height == Document().tops[next] + kRegion ? 1 : 0;
        ++frames;
        ++next;
    }
    state.SetItemsProcessed(frames);
    state.counters["placed"] = frames == 0 ? 0.0 : static_cast<double>(placed) / static_cast<double>(frames);
}

enum class PageKind : int { Document, Textured, Sparse, NumberedLines, ThinRules };

const Scroll& PageOfKind(PageKind kind) {
    static std::optional<Scroll> scrolls[5];
    std::optional<Scroll>& scroll = scrolls[static_cast<int>(kind)];
    if (!scroll) {
        if (kind == PageKind::Document) {
            scroll = Document();
        } else {
            Scroll s;
            PageRandom random(91);
            s.tops.push_back(0);
            for (int i = 0; i < kFramesPerPage; ++i) {
                // Text lines scroll by whole lines of 18 rows, as an editor does.
                const std::int32_t step = kind == PageKind::NumberedLines
                                              ? 18 * (3 + static_cast<std::int32_t>(random.Next() % 12))
                                              : 50 + static_cast<std::int32_t>(random.Next() % 251);
                s.tops.push_back(s.tops.back() + step);
            }
            const std::int32_t height = s.tops.back() + kRegion;
            if (kind == PageKind::Textured)
                s.page = SyntheticPage::Textured(kStitchWidth, height, 5);
            else if (kind == PageKind::Sparse)
                s.page = quorv::testing::SparseMarksPage(kStitchWidth, height);
            else if (kind == PageKind::ThinRules)
                s.page = quorv::testing::ThinRulesPage(kStitchWidth, height);
            else
                s.page = quorv::testing::NumberedLinesPage(kStitchWidth, (height + 17) / 18, 18);
            scroll = std::move(s);
        }
    }
    return *scroll;
}

template <typename Matcher>
double StitchPageMs(const Scroll& scroll, const std::vector<ImageBuffer>& frames, std::int64_t& placed) {
    const auto begin = std::chrono::steady_clock::now();
    Matcher matcher(frames[0]);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const bool ok = matcher.AddFrame(frames[i]);
        placed += ok && matcher.Height() == scroll.tops[i] + kRegion ? 1 : 0;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The floor under both matchers: each frame's new rows appended where they belong, with no matching, into fresh
// memory as every capture's image is, taken at once for the whole page (no copy as the image grows).
// With `warm` memory given (pages written before, kept mapped), the same into it: what the fresh pages cost is the
// difference.
double AppendPageMs(const Scroll& scroll, const std::vector<ImageBuffer>& frames,
                    std::vector<std::uint8_t>* warm = nullptr) {
    const auto begin = std::chrono::steady_clock::now();
    ImageBuffer image;
    if (warm != nullptr) {
        image.pixels = std::move(*warm);
        image.pixels.clear();
    }
    image.width = frames[0].width;
    image.stride = frames[0].width * 4;
    image.pixels.reserve(static_cast<std::size_t>(image.stride) *
                         static_cast<std::size_t>(scroll.tops.back() + kRegion));
    for (std::int32_t y = 0; y < frames[0].height; ++y) {
        const std::uint8_t* row = frames[0].pixels.data() + static_cast<std::size_t>(y) * frames[0].stride;
        image.pixels.insert(image.pixels.end(), row, row + image.stride);
    }
    image.height = frames[0].height;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        const ImageBuffer& frame = frames[i];
        const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
        for (std::int32_t y = image.height - scroll.tops[i]; y < frame.height; ++y) {
            const std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride;
            image.pixels.insert(image.pixels.end(), row, row + rowBytes);
        }
        image.height = scroll.tops[i] + kRegion;
    }
    benchmark::DoNotOptimize(image.pixels.data());
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    if (warm != nullptr)
        *warm = std::move(image.pixels);
    return ms;
}

void BM_StitchPageAgainstPlainMatcher(benchmark::State& state) {
    const Scroll& scroll = PageOfKind(static_cast<PageKind>(state.range(0)));
    std::vector<ImageBuffer> frames;
    for (std::int32_t top : scroll.tops)
        frames.push_back(scroll.page.Capture(top, kRegion));
    double oursMs = 0;
    double plainMs = 0;
    double appendMs = 0;
    double warmAppendMs = 0;
    std::vector<std::uint8_t> warm;
    AppendPageMs(scroll, frames, &warm);  // its pages written once before timing
    std::int64_t oursPlaced = 0;
    std::int64_t plainPlaced = 0;
    // A capture with no stitcher's memory left before it writes every row into fresh pages: that is
    // every capture, since a capture's end gives the memory back. The first one is timed apart with
    // whatever an earlier benchmark left kept; the captures timed in turns below start with none.
    const double keptBytes = static_cast<double>(quorv::KeptStitchMemoryBytes());
    std::int64_t firstPlaced = 0;
    const double firstMs = StitchPageMs<OurMatcher>(scroll, frames, firstPlaced);
    quorv::ReleaseKeptStitchMemory();
    for (auto _ : state) {
        oursMs += StitchPageMs<OurMatcher>(scroll, frames, oursPlaced);
        // As a capture's end does: the next capture writes into fresh pages, as the plain matcher's does.
        quorv::ReleaseKeptStitchMemory();
        plainMs += StitchPageMs<PlainMatcher>(scroll, frames, plainPlaced);
        appendMs += AppendPageMs(scroll, frames);
        warmAppendMs += AppendPageMs(scroll, frames, &warm);
    }
    const double placedFrames = static_cast<double>(state.iterations()) * static_cast<double>(frames.size() - 1);
    state.counters["ours_fps"] = oursMs > 0 ? placedFrames / (oursMs / 1e3) : 0;
    state.counters["plain_fps"] = plainMs > 0 ? placedFrames / (plainMs / 1e3) : 0;
    state.counters["ratio"] = plainMs > 0 ? oursMs / plainMs : 0;
    state.counters["append_fps"] = appendMs > 0 ? placedFrames / (appendMs / 1e3) : 0;
    state.counters["append_warm_fps"] = warmAppendMs > 0 ? placedFrames / (warmAppendMs / 1e3) : 0;
    state.counters["first_fps"] = firstMs > 0 ? static_cast<double>(frames.size() - 1) / (firstMs / 1e3) : 0;
    state.counters["kept_mib_before_first"] = keptBytes / (1 << 20);
    state.counters["ours_placed"] = static_cast<double>(oursPlaced) / placedFrames;
    state.counters["plain_placed"] = static_cast<double>(plainPlaced) / placedFrames;
}

// Resident memory, in MiB, as the system counts it (0 where it cannot be read).
double ResidentMib() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const int read = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? static_cast<double>(resident) * 4096.0 / (1 << 20) : 0;
}

// What a capture's end gives back: a document capture is stitched and let go (its memory kept for a next
// stitcher), then the kept set is released as the capture's end does. The counters are the resident memory with
// the set kept, the resident memory after the release, and the bytes the stitcher said it kept.
void BM_KeptStitchMemoryReleased(benchmark::State& state) {
    for (std::size_t i = 0; i < Document().tops.size(); ++i)
        Frame(i, false);
    double kept = 0;
    double residentKept = 0;
    double residentReleased = 0;
    for (auto _ : state) {
        {
            OurMatcher matcher(Frame(0, false));
            for (std::size_t i = 1; i < Document().tops.size(); ++i)
                matcher.AddFrame(Frame(i, false));
        }
        kept = static_cast<double>(quorv::KeptStitchMemoryBytes()) / (1 << 20);
        residentKept = ResidentMib();
        quorv::ReleaseKeptStitchMemory();
        residentReleased = ResidentMib();
    }
    state.counters["kept_mib"] = kept;
    state.counters["resident_mib_kept"] = residentKept;
    state.counters["resident_mib_released"] = residentReleased;
    state.counters["kept_mib_after_release"] = static_cast<double>(quorv::KeptStitchMemoryBytes()) / (1 << 20);
}
BENCHMARK(BM_KeptStitchMemoryReleased)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_StitchPageAgainstPlainMatcher)
    ->ArgName("page_document0_textured1_sparse2_lines3_rules4")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitcherFrames)->ArgName("noisy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMemcmpMatcherFrames)->ArgName("noisy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendRowsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitcherMatchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StitcherFullSearchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMemcmpMatchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkerFrameJob)->Unit(benchmark::kMillisecond);

}  // namespace
