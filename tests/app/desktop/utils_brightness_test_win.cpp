#include "app/desktop/utils_brightness_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/desktop/utils_screen_restore_win.h"

namespace quorv::Utils {
namespace {

using namespace std::chrono_literals;

// The screen's gamma ramp entry 1 of the red channel (255 neutral, 128 at the lowest level); -1 when
// the display gives no ramp.
int RampStep() {
    HDC screen = GetDC(nullptr);
    GammaRamp ramp{};
    BOOL read = screen ? GetDeviceGammaRamp(screen, ramp.data()) : FALSE;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return read ? ramp[1] : -1;
}

// Polls the ramp until it shows the step; false after a generous deadline.
bool WaitForRampStep(int step) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (RampStep() != step) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Steps at once. The first reading is waited for as long as it takes: the display's first answer (WMI's
// services start under Wine) took seconds on a loaded machine, past the 2 s a caller of the program waits.
BrightnessService::Options Fast() {
    BrightnessService::Options options;
    options.stepInterval = 0ms;
    options.firstReadingTimeout = 60s;
    options.firstReadingPoll = 1ms;
    return options;
}

TEST(UtilsScreenBrightnessWin, ReadsALevelFromTheDisplayAndStopsCleanly) {
    BrightnessService service(Fast());
    const int level = service.Get();
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 100);
    service.Set(level > 50 ? level - 4 : level + 4);
    service.Stop();
    EXPECT_EQ(service.Get(), -1);
}

TEST(UtilsScreenBrightnessWin, DimsWithTheGammaRampAndPutsItBackAtCrashAndAtStop) {
    if (RampStep() != 255) {
        GTEST_SKIP() << "this display shows no gamma ramp";
    }
    BrightnessService service(Fast());
    if (service.Get() != 100) {
        GTEST_SKIP() << "the display has its own brightness control";
    }
    service.Set(0);
    ASSERT_TRUE(WaitForRampStep(128));
    RestoreScreenAtCrash();
    EXPECT_EQ(RampStep(), 255);

    service.Set(40);
    ASSERT_TRUE(WaitForRampStep(GammaLevelForPercent(40) / 2 + 128));
    service.Stop();
    EXPECT_EQ(RampStep(), 255);
}

TEST(UtilsScreenBrightnessWin, NullDcsAndUnchangedScreensAreLeftAlone) {
    SetGammaLevel(0, nullptr);
    RestoreScreenAtCrash();  // nothing was changed: only the system cursors are reloaded
    if (RampStep() >= 0) {
        EXPECT_EQ(RampStep(), 255);
    }
}

}  // namespace
}  // namespace quorv::Utils
