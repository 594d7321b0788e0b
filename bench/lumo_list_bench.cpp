// Frame cost of one scroll step of the virtual list (40 pixels; layout and a full paint into an offscreen
// 480 x 420 software surface) with 10,000, 100,000 and 1,000,000 rows of two alternating heights, against a
// plain loop that builds, lays out and paints the same visible rows into the same surface. The list's figure
// should stay within a small factor of the loop's and not grow with the row count.
// Then, for each list mode (fixed extent, extent builder, keyed with an extent builder, measured rows), the first
// layout and a layout-only scroll step of a list of 10,000 and of 1,000,000 rows of 33 px, timed in turns in the
// same run (thread CPU time); the counters give both and the ratio of the million to the ten thousand (flat is 1).
// The same for the first frame of a list opened in its middle.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_controller.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"
#include "lumo/widgets/list_view.h"
#include "timed_calls.h"

namespace {

constexpr int kListWidth = 480;
constexpr int kListHeight = 420;
constexpr float kStep = 40.0f;
constexpr int kStepsEachWay = 50;

float rowExtent(int i) {
    return i % 2 ? 60.0f : 44.0f;
}

// A row: a tinted band with a rounded "button" at its right end.
std::shared_ptr<lumo::Widget> makeRow(int i) {
    auto button = std::make_shared<lumo::Widget>();
    button->setSize(80, 28);
    button->setCornerRadius(6);
    button->setBackgroundColor(lumo::Color::fromRgb(0x3B6FD8));
    auto spacer = std::make_shared<lumo::Widget>();
    spacer->setFlexGrow(1);
    auto row = lumo::Row::create({spacer, button});
    row->setPaddingSymmetric(12, 0);
    row->setBackgroundColor(lumo::Color::fromRgb(i % 2 ? 0xEEF1F6 : 0xFFFFFF));
    return row;
}

// Scrolls forward and back in steps of kStep around the middle of the list.
struct Stepper {
    float base;
    int step = 0;
    float next() {
        const int phase = step++ % (2 * kStepsEachWay);
        const int k = phase < kStepsEachWay ? phase : 2 * kStepsEachWay - phase;
        return base + static_cast<float>(k) * kStep;
    }
};

void BM_ListScrollStep(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    lumo::HeadlessWindow window;
    auto list = lumo::ListView::create(count, makeRow);
    list->setItemExtentBuilder(rowExtent);
    list->setSize(kListWidth, kListHeight);
    window.setRootWidget(list);
    auto surface = lumo::Surface::createOffscreen(kListWidth, kListHeight);
    lumo::FrameDamageState damage;
    Stepper stepper{52.0f * static_cast<float>(count) / 2.0f};
    list->setScrollOffset(stepper.next());
    lumo::renderWindowFrame(window, surface.get(), damage, true, "Bench");
    for (auto _ : st) {
        list->setScrollOffset(stepper.next());
        benchmark::DoNotOptimize(lumo::renderWindowFrame(window, surface.get(), damage, true, "Bench"));
    }
    st.counters["rows"] = static_cast<double>(list->rows.size());
}
BENCHMARK(BM_ListScrollStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The reference: the visible rows of the same offsets, built every frame by a plain loop and placed absolutely
// in a plain container, then laid out and painted by the same frame pipeline.
void BM_PlainLoopSameRows(benchmark::State& st) {
    const int count = static_cast<int>(st.range(0));
    std::vector<float> prefix(1, 0.0f);
    for (int i = 0; i < count; ++i)
        prefix.push_back(prefix.back() + rowExtent(i));
    lumo::HeadlessWindow window;
    auto page = std::make_shared<lumo::MultiChildWidget>();
    page->setSize(kListWidth, kListHeight);
    page->setClipsContent(true);
    window.setRootWidget(page);
    auto surface = lumo::Surface::createOffscreen(kListWidth, kListHeight);
    lumo::FrameDamageState damage;
    Stepper stepper{52.0f * static_cast<float>(count) / 2.0f};
    for (auto _ : st) {
        const float offset = stepper.next();
        const int first =
            static_cast<int>(std::upper_bound(prefix.begin(), prefix.end() - 1, offset) - prefix.begin()) - 1;
        const int beyond =
            static_cast<int>(std::lower_bound(prefix.begin(), prefix.end() - 1, offset + kListHeight) - prefix.begin());
        const int last = std::min(count - 1, beyond + 1);
        page->removeAllChildren();
        for (int i = first; i <= last; ++i) {
            auto row = makeRow(i);
            row->setPositionAbsolute();
            row->setSize(kListWidth, rowExtent(i));
            row->setTop(prefix[static_cast<size_t>(i)] - offset);
            page->addChild(row);
        }
        benchmark::DoNotOptimize(lumo::renderWindowFrame(window, surface.get(), damage, true, "Bench"));
    }
    st.counters["rows"] = static_cast<double>(page->children.size());
}
BENCHMARK(BM_PlainLoopSameRows)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The fixed cost of a frame of the same window size with nothing in it, for reading the two figures above.
void BM_EmptyFrame(benchmark::State& st) {
    lumo::HeadlessWindow window;
    auto page = std::make_shared<lumo::Widget>();
    page->setSize(kListWidth, kListHeight);
    window.setRootWidget(page);
    auto surface = lumo::Surface::createOffscreen(kListWidth, kListHeight);
    lumo::FrameDamageState damage;
    for (auto _ : st) {
        window.requestRepaint({0, 0, 0, 0});
        benchmark::DoNotOptimize(lumo::renderWindowFrame(window, surface.get(), damage, true, "Bench"));
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

enum class ListMode : int { Fixed, Builder, Keyed, Measured };

std::shared_ptr<lumo::ListView> listOfMode(ListMode mode, int count) {
    auto list = lumo::ListView::create(count, [mode](int i) {
        auto row = makeRow(i);
        if (mode == ListMode::Measured)
            row->setHeight(33);
        return row;
    });
    list->setItemExtent(33);
    if (mode == ListMode::Builder || mode == ListMode::Keyed)
        list->setItemExtentBuilder([](int) { return 33.0f; });
    if (mode == ListMode::Keyed)
        list->setKeyBuilder([](int i) { return "row" + std::to_string(i); });
    if (mode == ListMode::Measured)
        list->setMeasuredMode(true);
    list->setSize(kListWidth, kListHeight);
    return list;
}

// A list of the mode in a headless window, laid out on demand.
struct ModeList {
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::ListView> list;
    ModeList(ListMode mode, int count) : list(listOfMode(mode, count)) {}
    // Milliseconds of thread CPU time for mounting the list and its first layout.
    double firstLayout() {
        const double begin = quorv::ThreadCpuMilliseconds();
        window.setRootWidget(list);
        layout();
        return quorv::ThreadCpuMilliseconds() - begin;
    }
    void layout() {
        for (int i = 0; i < 2; ++i)
            window.pipelineOwner.beginFrame(kListWidth, kListHeight);
    }
    // The same for a list whose scroll controller holds `at` (as a rebuilt page's does): the first layout
    // takes the offset, the second builds the rows there.
    double firstLayoutAt(float at) {
        list->setController(std::make_shared<lumo::ScrollController>(at));
        return firstLayout();
    }
};

constexpr int kSmallList = 10000;
constexpr int kLargeList = 1000000;

void reportRatio(benchmark::State& st, double smallMs, double largeMs) {
    const double n = static_cast<double>(st.iterations());
    st.counters["ms_10k"] = smallMs / n;
    st.counters["ms_1M"] = largeMs / n;
    st.counters["ratio"] = smallMs > 0 ? largeMs / smallMs : 0;
}

void BM_ListFirstLayout(benchmark::State& st) {
    const auto mode = static_cast<ListMode>(st.range(0));
    double smallMs = 0;
    double largeMs = 0;
    for (auto _ : st) {
        ModeList small(mode, kSmallList);
        ModeList large(mode, kLargeList);
        smallMs += small.firstLayout();
        largeMs += large.firstLayout();
    }
    reportRatio(st, smallMs, largeMs);
}
BENCHMARK(BM_ListFirstLayout)
    ->ArgName("mode_fixed0_builder1_keyed2_measured3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

// The first frame of a list opened in its middle, for each mode: mounting, the first layout and the layout at
// the offset, 10,000 against 1,000,000 rows in turns. A list that made the keys or extents of every row above
// the middle would grow a hundredfold with the count.
void BM_ListFirstFrameInTheMiddle(benchmark::State& st) {
    const auto mode = static_cast<ListMode>(st.range(0));
    double smallMs = 0;
    double largeMs = 0;
    for (auto _ : st) {
        ModeList small(mode, kSmallList);
        ModeList large(mode, kLargeList);
        smallMs += small.firstLayoutAt(33.0f * kSmallList / 2);
        largeMs += large.firstLayoutAt(33.0f * kLargeList / 2);
        if (small.list->firstIndex != kSmallList / 2 || large.list->firstIndex != kLargeList / 2) {
            st.SkipWithError("the list did not open in its middle");
            break;
        }
    }
    reportRatio(st, smallMs, largeMs);
}
BENCHMARK(BM_ListFirstFrameInTheMiddle)
    ->ArgName("mode_fixed0_builder1_keyed2_measured3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_ListScrollStepLayout(benchmark::State& st) {
    const auto mode = static_cast<ListMode>(st.range(0));
    ModeList small(mode, kSmallList);
    ModeList large(mode, kLargeList);
    small.firstLayout();
    large.firstLayout();
    Stepper smallSteps{33.0f * kSmallList / 2};
    Stepper largeSteps{33.0f * kLargeList / 2};
    // The first jump to the middle makes the keys and extents up to there: not a scroll step.
    for (auto* list : {&small, &large}) {
        list->list->setScrollOffset((list == &small ? smallSteps : largeSteps).base);
        list->layout();
    }
    double smallMs = 0;
    double largeMs = 0;
    for (auto _ : st) {
        double begin = quorv::ThreadCpuMilliseconds();
        small.list->setScrollOffset(smallSteps.next());
        small.layout();
        smallMs += quorv::ThreadCpuMilliseconds() - begin;
        begin = quorv::ThreadCpuMilliseconds();
        large.list->setScrollOffset(largeSteps.next());
        large.layout();
        largeMs += quorv::ThreadCpuMilliseconds() - begin;
    }
    reportRatio(st, smallMs, largeMs);
}
BENCHMARK(BM_ListScrollStepLayout)
    ->ArgName("mode_fixed0_builder1_keyed2_measured3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
