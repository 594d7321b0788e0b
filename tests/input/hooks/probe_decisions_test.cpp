#include "input/hooks/probe_decisions.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "input/hooks/window_role.h"

namespace quorv {
namespace {

TEST(ProbeDecisions, DesktopClasses) {
    struct Row {
        const wchar_t* name;
        DesktopClass expected;
    } rows[] = {
        {L"SysListView32", DesktopClass::ListView}, {L"syslistview32", DesktopClass::ListView},
        {L"DirectUIHWND", DesktopClass::ListView},  {L"Progman", DesktopClass::Host},
        {L"PROGMAN", DesktopClass::Host},           {L"WorkerW", DesktopClass::AlternativeHost},
        {L"Edit", DesktopClass::RulesOut},          {L"SHELLDLL_DefView", DesktopClass::Other},
        {L"Progman2", DesktopClass::Other},         {L"", DesktopClass::Other},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ClassifyDesktopClass(row.name), row.expected) << static_cast<const void*>(row.name);
    }
}

TEST(ProbeDecisions, TaskbarChildren) {
    EXPECT_TRUE(IsTaskbarClass(L"Shell_TrayWnd"));
    EXPECT_TRUE(IsTaskbarClass(L"shell_secondarytraywnd"));
    EXPECT_FALSE(IsTaskbarClass(L"Shell_TrayWndX"));

    struct Row {
        std::optional<std::wstring_view> name;
        bool empty;
    } rows[] = {
        {std::nullopt, true},          // unreadable class
        {L"MSTaskListWClass", false},  // the buttons
        {L"trayclockwclass", false},   // the clock, any case
        {L"Microsoft.UI.Content.DesktopChildSiteBridge", false},
        {L"Start", false},
        {L"StartMenu", true},                        // only whole names count
        {L"DesktopWindowXamlSource", true},          // empty-space prefix...
        {L"DesktopWindowXamlSourceTaskList", true},  // ...and what begins with it
        {L"ReBarWindow32", true},
        {L"SomethingElse", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsEmptyTaskbarChildClass(row.name), row.empty)
            << (row.name ? std::string(row.name->begin(), row.name->end()) : "<none>");
    }
}

TEST(ProbeDecisions, RolesThatAltDragsMayMove) {
    const std::vector<int> movable = {0, 4, 5, 6, 7, 15, 16, 17};
    const std::vector<int> fixed = {1, 2, 3, 8, 9, 10, 11, 12, 13, 14};
    for (int role : movable) {
        EXPECT_TRUE(RoleAllowsAltDrag(static_cast<WindowRole>(role))) << role;
    }
    for (int role : fixed) {
        EXPECT_FALSE(RoleAllowsAltDrag(static_cast<WindowRole>(role))) << role;
    }
}

TEST(ProbeDecisions, SnapsWithinTenPixels) {
    const ScreenRect work{0, 0, 1920, 1040};
    const FrameMargins none;
    // An invisible border of 7 pixels left, right and bottom, as a resizable top-level window has.
    const FrameMargins border{7, 0, -7, -7};
    struct Row {
        const char* name;
        FrameMargins margins;
        int x, y;
        int wantX, wantY;
    } rows[] = {
        {"10 right of the left edge snaps", none, 10, 300, 0, 300},
        {"11 right of the left edge stays", none, 11, 300, 11, 300},
        {"left of the left edge snaps", none, -10, 300, 0, 300},
        {"visible frame snaps, not the window", border, 3, 300, -7, 300},
        {"right edge", none, 1920 - 800 - 9, 300, 1120, 300},
        {"right edge with border", border, 1920 - 800 + 7 - 10, 300, 1127, 300},
        {"top edge", none, 500, 10, 500, 0},
        {"bottom edge with border", border, 500, 1040 - 600 + 7 + 4, 500, 447},
        {"corner snaps both ways", none, 4, -6, 0, 0},
        {"middle stays", none, 500, 300, 500, 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenPoint got = SnapPosition(row.margins, 800, 600, row.x, row.y, work);
        EXPECT_EQ(got, (ScreenPoint{row.wantX, row.wantY}));
    }
    // A work area that does not start at 0 (a second monitor to the left).
    EXPECT_EQ(SnapPosition(none, 800, 600, -1915, 8, {-1920, 0, 0, 1040}), (ScreenPoint{-1920, 0}));
}

TEST(ProbeDecisions, CursorChanges) {
    EXPECT_EQ(PlanCursorChange(0, 0), CursorChange::None);
    EXPECT_EQ(PlanCursorChange(1, 1), CursorChange::None);
    EXPECT_EQ(PlanCursorChange(0, 1), CursorChange::Install);
    EXPECT_EQ(PlanCursorChange(1, 3), CursorChange::Install);
    EXPECT_EQ(PlanCursorChange(2, 0), CursorChange::Reload);
}

TEST(ProbeDecisions, ReplayedButtonFollowsSwap) {
    EXPECT_EQ(ReplayButton(true, false), PhysicalButton::Right);
    EXPECT_EQ(ReplayButton(true, true), PhysicalButton::Left);
    EXPECT_EQ(ReplayButton(false, false), PhysicalButton::Left);
    EXPECT_EQ(ReplayButton(false, true), PhysicalButton::Right);
}

TEST(ProbeDecisions, LevelComparison) {
    EXPECT_TRUE(IsLevelAbove(0x2000, 0x3000));
    EXPECT_FALSE(IsLevelAbove(0x3000, 0x3000));
    EXPECT_FALSE(IsLevelAbove(0x3000, 0x2000));
    EXPECT_FALSE(IsLevelAbove(0, 0x3000));  // own level unknown
    EXPECT_FALSE(IsLevelAbove(0x2000, 0));  // theirs unknown: not elevated
}

// Jobs handed to the "worker" wait here until the test runs them.
struct QueuedWorker {
    std::vector<std::function<void()>> jobs;
    bool accept = true;
    int reads = 0;

    IntegrityCache MakeCache(std::function<std::uint32_t(std::uint32_t)> levels) {
        return IntegrityCache([this, levels](std::uint32_t pid) {
            ++reads;
            return levels(pid);
        });
    }
    // The caches hand their reads here.
    const PostJob post = [this](std::function<void()> job) {
        if (!accept) {
            return false;
        }
        jobs.push_back(std::move(job));
        return true;
    };
    void RunAll() {
        auto pending = std::move(jobs);
        jobs.clear();
        for (auto& job : pending) {
            job();
        }
    }
};

TEST(IntegrityCache, ReadsOnTheWorkerAndAnswersOnceArrived) {
    QueuedWorker worker;
    IntegrityCache cache = worker.MakeCache([](std::uint32_t) { return 0x3000u; });
    EXPECT_EQ(cache.Level(42, 1000, worker.post), 0u);  // unknown yet: not elevated
    EXPECT_EQ(cache.Level(42, 1001, worker.post), 0u);  // asked once only
    EXPECT_EQ(worker.jobs.size(), 1u);
    worker.RunAll();
    EXPECT_EQ(cache.Level(42, 1002, worker.post), 0x3000u);
    EXPECT_EQ(cache.Level(42, 1002 + 5000, worker.post), 0x3000u);  // still fresh at exactly 5000 ms
    EXPECT_TRUE(worker.jobs.empty());
    // Stale: answers what it knows and asks again.
    EXPECT_EQ(cache.Level(42, 1002 + 5001, worker.post), 0x3000u);
    EXPECT_EQ(worker.jobs.size(), 1u);
}

TEST(IntegrityCache, FailureIsRememberedAndRetriedAfterFiveSeconds) {
    QueuedWorker worker;
    IntegrityCache cache = worker.MakeCache([](std::uint32_t) { return 0u; });  // cannot be opened
    cache.Level(7, 0, worker.post);
    worker.RunAll();
    EXPECT_EQ(cache.Level(7, 10, worker.post), 0u);
    EXPECT_EQ(cache.Level(7, 4999, worker.post), 0u);
    EXPECT_TRUE(worker.jobs.empty());
    cache.Level(7, 5011, worker.post);
    EXPECT_EQ(worker.jobs.size(), 1u);
    EXPECT_EQ(worker.reads, 1);
}

TEST(IntegrityCache, RefusedJobCountsAsUnreadable) {
    QueuedWorker worker;
    worker.accept = false;
    IntegrityCache cache = worker.MakeCache([](std::uint32_t) { return 0x3000u; });
    EXPECT_EQ(cache.Level(9, 0, worker.post), 0u);
    EXPECT_EQ(cache.Size(), 1u);
    worker.accept = true;
    cache.Level(9, 100, worker.post);
    EXPECT_TRUE(worker.jobs.empty());  // remembered for 5 s
    cache.Level(9, 5001, worker.post);
    EXPECT_EQ(worker.jobs.size(), 1u);
}

TEST(IntegrityCache, SweepsStaleEntriesAboveHundredTwentyEight) {
    QueuedWorker worker;
    IntegrityCache cache = worker.MakeCache([](std::uint32_t) { return 0x2000u; });
    for (std::uint32_t pid = 1; pid <= 128; ++pid) {
        cache.Store(pid, 0x2000, 0);
    }
    EXPECT_EQ(cache.Size(), 128u);
    cache.Store(500, 0, 6000);  // a failure never sweeps
    EXPECT_EQ(cache.Size(), 129u);
    cache.Store(501, 0x2000, 6000);  // a success above 128 removes the stale ones
    EXPECT_EQ(cache.Size(), 2u);
}

TEST(IntegrityCache, LateAnswerAfterTheCacheIsGoneIsDropped) {
    QueuedWorker worker;
    {
        IntegrityCache cache = worker.MakeCache([](std::uint32_t) { return 0x3000u; });
        cache.Level(3, 0, worker.post);
    }
    worker.RunAll();  // must not touch the destroyed cache
    EXPECT_EQ(worker.reads, 1);
}

TEST(ElevatedContextCache, KeepsTheAnswerForTheSamePairFor150Ms) {
    ElevatedContextCache cache;
    int computed = 0;
    auto compute = [&] {
        ++computed;
        return computed == 1;
    };
    void* a = reinterpret_cast<void*>(1);
    void* b = reinterpret_cast<void*>(2);
    EXPECT_TRUE(cache.Get(a, b, 1000, compute));
    EXPECT_TRUE(cache.Get(a, b, 1150, compute));
    EXPECT_EQ(computed, 1);
    EXPECT_FALSE(cache.Get(a, b, 1151, compute));  // expired
    EXPECT_EQ(computed, 2);
    cache.Get(b, b, 1152, compute);  // another window under the pointer
    cache.Get(b, a, 1153, compute);  // another foreground window
    EXPECT_EQ(computed, 4);
}

TEST(ElevatedContextCache, PlainMovesAskOnceMoreAfter150MsThenKeepTheAnswerUntilThePairChanges) {
    ElevatedContextCache cache;
    int computed = 0;
    bool elevated = false;  // the level arrives after the first question
    auto compute = [&] {
        ++computed;
        return elevated;
    };
    void* a = reinterpret_cast<void*>(1);
    void* b = reinterpret_cast<void*>(2);
    EXPECT_FALSE(cache.Get(a, b, 1000, compute, true));
    elevated = true;
    EXPECT_FALSE(cache.Get(a, b, 1150, compute, true));
    EXPECT_TRUE(cache.Get(a, b, 1151, compute, true)) << "asked once more: the level has arrived";
    EXPECT_EQ(computed, 2);
    EXPECT_TRUE(cache.Get(a, b, 60'000, compute, true));
    EXPECT_EQ(computed, 2) << "then the answer stands for plain moves";
    EXPECT_TRUE(cache.Get(a, b, 60'000, compute));
    EXPECT_EQ(computed, 3) << "a button event asks again";
    EXPECT_TRUE(cache.Get(a, a, 60'001, compute, true));
    EXPECT_EQ(computed, 4) << "another foreground window";
    cache.Get(a, a, 60'200, compute, true);
    cache.Get(a, a, 90'000, compute, true);
    EXPECT_EQ(computed, 5);
}

}  // namespace
}  // namespace quorv
