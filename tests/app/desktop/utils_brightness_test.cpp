#include "app/desktop/utils_brightness.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace quorv::Utils {
namespace {

using namespace std::chrono_literals;

TEST(UtilsBrightnessStep, MovesByThreeAndSnapsWithinThree) {
    struct Case {
        int current;
        int target;
        int next;
    };
    const Case cases[] = {
        {70, 40, 67}, {43, 40, 40}, {44, 41, 41}, {46, 41, 41}, {47, 41, 44},
        {40, 70, 43}, {68, 70, 70}, {0, 100, 3},  {1, 0, 0},    {99, 100, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextBrightnessStep(c.current, c.target), c.next) << c.current << " -> " << c.target;
    }
    int level = 100;
    int steps = 0;
    while (level != 0) {
        level = NextBrightnessStep(level, 0);
        ++steps;
    }
    EXPECT_EQ(steps, 33);
}

TEST(UtilsGammaRamp, SpansHalfToFullBrightnessAlikeForEveryChannel) {
    GammaRamp neutral = BuildGammaRamp(255);
    GammaRamp dim = BuildGammaRamp(0);
    for (int i = 0; i < 256; ++i) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_EQ(neutral[channel * 256 + i], 255 * i);
            EXPECT_EQ(dim[channel * 256 + i], 128 * i);
        }
    }
    EXPECT_EQ(BuildGammaRamp(1000)[255], 65025);  // level clamped to 255
    EXPECT_EQ(GammaLevelForPercent(100), 255);
    EXPECT_EQ(GammaLevelForPercent(50), 127);
    EXPECT_EQ(GammaLevelForPercent(-5), 0);
    EXPECT_EQ(GammaLevelForPercent(150), 255);
}

// A display that records the levels shown, and can hold its first reading back.
class FakeDisplay {
public:
    explicit FakeDisplay(int reading) : reading_(reading) {}

    int Open() {
        std::unique_lock lock(mutex_);
        ++opens_;
        changed_.wait(lock, [this] { return !holdReading_; });
        return reading_;
    }
    void Apply(int percent) {
        std::lock_guard lock(mutex_);
        writes_.push_back(percent);
        changed_.notify_all();
        if (throwOnNextApply_) {
            throwOnNextApply_ = false;
            throw std::runtime_error("display went away");
        }
    }
    void Close() {
        std::lock_guard lock(mutex_);
        ++closes_;
        closedAfterWrites_ = writes_.size();
    }

    void HoldReading(bool hold) {
        std::lock_guard lock(mutex_);
        holdReading_ = hold;
        changed_.notify_all();
    }
    void ThrowOnNextApply() {
        std::lock_guard lock(mutex_);
        throwOnNextApply_ = true;
    }
    // Waits until the last level shown is the given one; false after a generous deadline.
    bool WaitForLastWrite(int percent) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 10s, [&] { return !writes_.empty() && writes_.back() == percent; });
    }
    std::vector<int> TakeWrites() {
        std::lock_guard lock(mutex_);
        return std::exchange(writes_, {});
    }
    int Opens() {
        std::lock_guard lock(mutex_);
        return opens_;
    }
    int Closes() {
        std::lock_guard lock(mutex_);
        return closes_;
    }
    std::size_t WritesBeforeClose() {
        std::lock_guard lock(mutex_);
        return closedAfterWrites_;
    }
    std::size_t WriteCount() {
        std::lock_guard lock(mutex_);
        return writes_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int reading_;
    bool holdReading_ = false;
    bool throwOnNextApply_ = false;
    std::vector<int> writes_;
    int opens_ = 0;
    int closes_ = 0;
    std::size_t closedAfterWrites_ = 0;
};

class FakeBackend final : public BrightnessBackend {
public:
    explicit FakeBackend(FakeDisplay& display) : display_(display) {}
    int Open() override { return display_.Open(); }
    void Apply(int percent) override { display_.Apply(percent); }
    void Close() override { display_.Close(); }

private:
    FakeDisplay& display_;
};

BrightnessService::Options FastOptions(FakeDisplay& display) {
    BrightnessService::Options options;
    options.makeBackend = [&display] { return std::make_unique<FakeBackend>(display); };
    options.stepInterval = 0ms;
    options.firstReadingPoll = 1ms;
    return options;
}

TEST(UtilsBrightnessService, FirstReadingThenStepsTowardsTheTarget) {
    FakeDisplay display(70);
    BrightnessService service(FastOptions(display));
    EXPECT_EQ(service.Get(), 70);

    service.Set(41);
    ASSERT_TRUE(display.WaitForLastWrite(41));
    EXPECT_EQ(display.TakeWrites(), (std::vector<int>{67, 64, 61, 58, 55, 52, 49, 46, 41}));
    EXPECT_EQ(service.Get(), 41);

    service.Set(51);
    ASSERT_TRUE(display.WaitForLastWrite(51));
    EXPECT_EQ(display.TakeWrites(), (std::vector<int>{44, 47, 51}));
}

TEST(UtilsBrightnessService, TargetsAreClampedToPercent) {
    FakeDisplay display(70);
    BrightnessService service(FastOptions(display));
    service.Set(150);
    ASSERT_TRUE(display.WaitForLastWrite(100));
    EXPECT_EQ(service.Get(), 100);
    service.Set(-5);
    ASSERT_TRUE(display.WaitForLastWrite(0));
    EXPECT_EQ(service.Get(), 0);
}

TEST(UtilsBrightnessService, ANewTargetWhileSteppingTurnsTheSteppingAround) {
    FakeDisplay display(70);
    BrightnessService service(FastOptions(display));
    service.Set(10);
    service.Set(95);
    ASSERT_TRUE(display.WaitForLastWrite(95));
    std::vector<int> writes = display.TakeWrites();
    int previous = 70;
    for (int level : writes) {
        // A step moves by 3, or snaps to the target from within 3 of it after moving.
        EXPECT_LE(std::abs(level - previous), 5) << "jumped from " << previous << " to " << level;
        EXPECT_GE(level, 10);
        previous = level;
    }
    EXPECT_EQ(service.Get(), 95);
}

TEST(UtilsBrightnessService, NoReadingWithinTheTimeoutGivesMinusOneAndLaterCallsWaitAgain) {
    FakeDisplay display(55);
    display.HoldReading(true);
    auto options = FastOptions(display);
    options.firstReadingTimeout = 20ms;
    BrightnessService service(options);
    EXPECT_EQ(service.Get(), -1);

    display.HoldReading(false);
    // Each call waits up to its timeout again; the reading arrives during one of them.
    int level = -1;
    for (int calls = 0; calls < 500 && level < 0; ++calls) {
        level = service.Get();
    }
    EXPECT_EQ(level, 55);
    EXPECT_EQ(display.Opens(), 1);
}

TEST(UtilsBrightnessService, AFailingStepIsLoggedAndTheNextTargetStillArrives) {
    FakeDisplay display(70);
    BrightnessService service(FastOptions(display));
    EXPECT_EQ(service.Get(), 70);
    display.ThrowOnNextApply();
    service.Set(40);
    ASSERT_TRUE(display.WaitForLastWrite(67));
    service.Set(40);
    ASSERT_TRUE(display.WaitForLastWrite(40));
}

TEST(UtilsBrightnessService, StopClosesTheDisplayOnceAndIsTerminal) {
    FakeDisplay display(70);
    BrightnessService service(FastOptions(display));
    service.Set(0);
    service.Stop();
    EXPECT_EQ(display.Closes(), 1);
    EXPECT_EQ(display.WriteCount(), display.WritesBeforeClose()) << "a level was shown after the display closed";

    service.Stop();
    service.Set(50);
    EXPECT_EQ(service.Get(), -1);
    EXPECT_EQ(display.Opens(), 1);
    EXPECT_EQ(display.Closes(), 1);
}

TEST(UtilsBrightnessService, StopBeforeFirstUseStartsNothing) {
    FakeDisplay display(70);
    BrightnessService service(FastOptions(display));
    service.Stop();
    EXPECT_EQ(service.Get(), -1);
    EXPECT_EQ(display.Opens(), 0);
}

}  // namespace
}  // namespace quorv::Utils
