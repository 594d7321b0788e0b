// The runtime API's image methods with the real screen capture, codecs, text recognition, I/O pool
// and pin windows; the test thread plays the UI thread.
#include "capture/runtime_api_images.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "actions/runtime/runtime_api.h"
#include "app/config/config_manager.h"
#include "app/desktop/utils_brightness.h"
#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/ui_dispatch.h"
#include "capture/editor/image_editors_win.h"
#include "capture/image/image_codecs.h"
#include "capture/image/image_codecs_win.h"
#include "capture/image/png_data_url.h"
#include "capture/pattern_image.h"
#include "capture/pin/pin_controller_win.h"
#include "capture/pin/pin_windows_win.h"
#include "capture/save_dialog/save_dialog.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/recorded_tips.h"
#include "tests/support/stand_in_main_window.h"
#include "tests/support/wine_detection_win.h"

namespace quorv {
namespace {

using nlohmann::json;

class RuntimeApiImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        services = DefaultRuntimeApiServices(noMainWindow, brightness, dispatcher, PostTo(pool), PostTo(pool));
        WireRuntimeApiImages(services, NoErrorReports());
        WirePinnedImages(pins, editors, services);
        services.isShuttingDown = [this] { return closing; };
        services.postToUi = [this](RuntimeApiServices::Task task) {
            std::lock_guard<std::mutex> guard(lock);
            ui.push_back(std::move(task));
            return true;
        };
    }
    void TearDown() override {
        DestroyPinnedImages(pins);
        PumpMessages();
    }

    void Ask(const std::string& method, const json& args) {
        RuntimeApi::Dispatch(
            {{"method", method}, {"args", args}}, alive, [this](json reply) { replies.push_back(std::move(reply)); },
            services);
    }
    std::size_t QueuedForUi() {
        std::lock_guard<std::mutex> guard(lock);
        return ui.size();
    }
    // Waits for the pool's job to hand its outcome to the UI thread, then runs that step.
    bool RunUiStep() {
        if (!PumpUntil([this] { return QueuedForUi() > 0; }, 30000)) {
            return false;
        }
        std::deque<RuntimeApiServices::Task> tasks;
        {
            std::lock_guard<std::mutex> guard(lock);
            tasks.swap(ui);
        }
        for (auto& task : tasks) {
            task();
        }
        return true;
    }
    json Answer(const std::string& method, const json& args) {
        replies.clear();
        Ask(method, args);
        EXPECT_TRUE(RunUiStep()) << method;
        EXPECT_EQ(replies.size(), 1u) << method;
        return replies.empty() ? json() : replies.front();
    }

    ConfigManager config;
    // The pins the scripts open; their saves are refused (the pool takes no job).
    ResourceManager resources;
    SaveDialog saves{{.postToPool = [](std::function<void()>) { return false; }}};
    RecordedTips tips;
    UiDispatcher dispatcher;  // unused: the tests queue the UI tasks themselves
    Utils::ClipboardOwner clipboard{dispatcher};
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    PinWindows pins{{.resources = resources,
                     .saves = saves,
                     .config = config,
                     .texts = FallbackTexts(),
                     .reports = NoErrorReports(),
                     .clipboard = clipboard,
                     .tips = tips,
                     .ui = dispatcher,
                     .toolkit = toolkit}};
    // Where the pins' Edit command opens an editor.
    ImageEditors editors{{.resources = resources,
                          .saves = saves,
                          .config = config,
                          .texts = FallbackTexts(),
                          .reports = NoErrorReports(),
                          .tips = tips,
                          .ui = dispatcher,
                          .toolkit = toolkit,
                          .clipboard = clipboard}};
    test_support::StandInMainWindow noMainWindow;
    Utils::BrightnessService brightness;
    RuntimeApiServices services;
    std::mutex lock;
    std::deque<RuntimeApiServices::Task> ui;
    bool closing = false;
    std::shared_ptr<int> alive = std::make_shared<int>(1);
    std::vector<json> replies;
    // The image jobs' pool (the program's I/O and background pools in one); joined first, while what its jobs
    // reach is still there.
    ThreadPool pool{"images test pool", 2};
};

TEST_F(RuntimeApiImagesTest, CaptureOfOnePixelIsAOnePixelPng) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const json answer = Answer("screen.capture", {{"rect", {{"x", left}, {"y", top}, {"w", 1}, {"h", 1}}}});
    ASSERT_EQ(answer.value("ok", false), true) << answer.dump();
    EXPECT_EQ(answer["value"]["width"], 1);
    EXPECT_EQ(answer["value"]["height"], 1);
    const std::optional<std::vector<std::uint8_t>> png = ReadPngDataUrl(answer["value"]["dataUrl"].get<std::string>());
    ASSERT_TRUE(png.has_value());
    const std::optional<PixelImage> image = Utils::DecodeImage(*png, NoErrorReports());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 1);
    EXPECT_EQ(image->height, 1);
}

TEST_F(RuntimeApiImagesTest, PinShowsTheImageAtTheScreenPoint) {
    const PixelImage pattern = testing::PatternImage(200, 150);
    const std::string dataUrl = MakePngDataUrl(Utils::EncodePng(pattern, NoErrorReports()));
    const json answer = Answer("pin.create", {{"image", dataUrl}, {"options", {{"x", 100}, {"y", 200}}}});
    EXPECT_EQ(answer, (json{{"ok", true}, {"value", true}}));
    ASSERT_EQ(pins.Count(), 1u);
    PinController* pin = pins.At(0);
    EXPECT_EQ(pin->ImageWidth(), 200);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(pin->PopupWindow(), &rect));
    // The pin's window keeps a 16-pixel shadow margin around its image.
    EXPECT_EQ(rect.left + 16, 100);
    EXPECT_EQ(rect.top + 16, 200);
    EXPECT_EQ(rect.right - rect.left, 232);
    EXPECT_EQ(rect.bottom - rect.top, 182);

    // The screen shows the image's own pixels there, once the pin's window has drawn.
    int same = 0;
    PumpUntil(
        [&] {
            const std::optional<PixelImage> shown = Utils::CaptureScreenRect(RECT{100, 200, 300, 350});
            if (!shown) {
                return false;
            }
            same = 0;
            for (const auto& [x, y] : {std::pair{5, 5}, std::pair{100, 75}, std::pair{190, 140}, std::pair{37, 111}}) {
                same += (pattern.At(x, y) & 0xFFFFFFu) == (shown->At(x, y) & 0xFFFFFFu);
            }
            return same == 4;
        },
        30000);
    EXPECT_EQ(same, 4);
}

TEST_F(RuntimeApiImagesTest, BrokenImagesOpenNothing) {
    std::vector<std::uint8_t> png = Utils::EncodePng(testing::PatternImage(40, 30), NoErrorReports());
    const std::string whole = MakePngDataUrl(png);
    EXPECT_EQ(RuntimeApi::ParseImageArgument({{"image", whole}}, services),
              (json{{"dataUrl", whole}, {"width", 40}, {"height", 30}}));

    png.resize(png.size() / 2);
    const json answer = Answer("pin.create", {{"image", MakePngDataUrl(png)}});
    EXPECT_EQ(answer, (json{{"ok", false}, {"error", "operation_failed"}}));
    EXPECT_EQ(pins.Count(), 0u);
}

TEST_F(RuntimeApiImagesTest, AStopDuringTheCaptureLeavesNoAnswerAndNoWindow) {
    const std::string dataUrl = MakePngDataUrl(Utils::EncodePng(testing::PatternImage(20, 20), NoErrorReports()));
    Ask("pin.create", {{"image", dataUrl}});
    ASSERT_TRUE(PumpUntil([this] { return QueuedForUi() > 0; }, 30000));
    alive.reset();
    ASSERT_TRUE(RunUiStep());
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(pins.Count(), 0u);
}

TEST_F(RuntimeApiImagesTest, CloseDuringTheCaptureAnswersShuttingDown) {
    Ask("screen.capture", {{"rect", {{"x", 0}, {"y", 0}, {"w", 8}, {"h", 8}}}});
    ASSERT_TRUE(PumpUntil([this] { return QueuedForUi() > 0; }, 30000));
    closing = true;
    ASSERT_TRUE(RunUiStep());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (json{{"ok", false}, {"error", "shutting_down"}}));
}

// Windows answers the region's text; Wine has no system recognizer, so there the request fails with the job's
// code, and nothing crashes.
TEST_F(RuntimeApiImagesTest, RecognitionAnswersTextOrTheJobsFailure) {
    const json answer = Answer("ocr.recognizeRegion", {{"rect", {{"x", 0}, {"y", 0}, {"w", 64}, {"h", 32}}}});
    if (test_support::RunningUnderWine()) {
        EXPECT_EQ(answer, (json{{"ok", false}, {"error", "operation_failed"}}));
    } else {
        EXPECT_EQ(answer.value("ok", false), true) << answer.dump();
        EXPECT_TRUE(answer["value"].is_string());
    }
}

}  // namespace
}  // namespace quorv
