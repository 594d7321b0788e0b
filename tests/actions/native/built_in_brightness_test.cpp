// The built-in brightness handlers read and move the brightness service they were handed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "actions/native/native_services.h"
#include "app/desktop/clipboard_owner.h"
#include "app/desktop/utils_brightness.h"
#include "app/i18n/translator.h"
#include "app/runtime/stand_in_services.h"
#include "app/runtime/ui_dispatch.h"
#include "app/telemetry/error_reports.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;

class KeyTexts final : public Translator {
public:
    std::string Translate(const std::string& key, const std::string&) const override { return key; }
};

// A display that starts at 60 % and shows the last level it was given.
class RecordingDisplay final : public Utils::BrightnessBackend {
public:
    explicit RecordingDisplay(std::atomic<int>& shown) : shown_(shown) {}
    int Open() override { return 60; }
    void Apply(int percent) override { shown_.store(percent); }
    void Close() override {}

private:
    std::atomic<int>& shown_;
};

TEST(BuiltInBrightnessTest, TheHandlersWorkOnTheHandedService) {
    std::atomic<int> shown{-1};
    Utils::BrightnessService::Options options;
    options.makeBackend = [&shown] { return std::make_unique<RecordingDisplay>(shown); };
    options.stepInterval = 0ms;
    options.firstReadingPoll = 1ms;
    Utils::BrightnessService brightness(options);
    StandInTipShower tips;
    StandInQrCodeShower qrCodes;
    const KeyTexts texts;
    UiDispatcher noUiWindow;
    Utils::ClipboardOwner clipboard{noUiWindow};
    const NativeServices services =
        BuiltInNativeServices(tips, qrCodes, texts, brightness, NoErrorReports(), clipboard);

    EXPECT_EQ(services.getBrightness(), 60);
    services.setBrightness(54);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (shown.load() != 54 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(shown.load(), 54);
    EXPECT_EQ(services.getBrightness(), 54);
    brightness.Stop();
}

}  // namespace
}  // namespace quorv
