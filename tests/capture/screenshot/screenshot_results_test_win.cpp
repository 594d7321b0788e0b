// The screenshot controller's outputs of a finished region: the clipboard, a saved file and a pin each receive
// the region's own pixels, and only the file is encoded, once, by the save dialog's encoder.

#include "capture/screenshot/screenshot_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/ui_dispatch.h"
#include "capture/image/image_codecs.h"
#include "capture/image_test_support_win.h"
#include "capture/save_dialog/save_dialog.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/recorded_tips.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

class ChosenPath : public SavePathAsker {
public:
    SavePathChoice Ask(const std::wstring&, const std::string&, const std::function<bool()>&) override {
        return {SavePathChoice::Kind::Chosen, "C:\\pictures\\region.png"};
    }
    void CloseOpenDialog() override {}
};

// A 200 x 100 region of the test pattern with a few translucent pixels, as the overlay hands it over.
PixelImage Region() {
    PixelImage region = OpaquePattern();
    region.pixels[5] = 0x80402010u;
    region.pixels[6] = 0x00000000u;
    return region;
}

// The region's colours as the clipboard and the file hold them: straight.
PixelImage StraightRegion() {
    PixelImage region = Region();
    WriteStraightWords(region.pixels.data(), region.pixels.size(), region.pixels.data());
    return region;
}

NativeImageResult Finished(ImageResultKind kind) {
    NativeImageResult result;
    result.kind = kind;
    result.left = 10;
    result.top = 20;
    result.right = 210;
    result.bottom = 120;
    result.image = Region();
    return result;
}

struct ScreenshotResultsTest : ::testing::Test {
    void SetUp() override {
        config.Set("", {{"general", {{"theme", "light"}}}});
        ASSERT_NE(frame.EnsureWindow(), nullptr);
    }
    void TearDown() override {
        if (frame.IsOpen())
            DestroyWindow(frame.OwnWindow());
        PumpMessages();
    }

    SaveDialog::Environment SaveEnvironment() {
        SaveDialog::Environment environment;
        environment.asker = std::make_shared<ChosenPath>();
        environment.postToPool = [this](std::function<void()> job) {
            pool.push_back(std::move(job));
            return true;
        };
        environment.postToUi = [this](std::function<void()> task) {
            ui.push_back(std::move(task));
            return true;
        };
        environment.writeFile = [this](const std::filesystem::path&, const std::vector<std::uint8_t>& bytes,
                                       std::error_code&) {
            written = bytes;
            return true;
        };
        environment.encodePng = [this](const PixelImage& image) {
            ++encodes;
            return Utils::EncodePng(image, NoErrorReports());
        };
        return environment;
    }
    static void Run(std::deque<std::function<void()>>& tasks) {
        while (!tasks.empty()) {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            task();
        }
    }
    ScreenshotLinks Links() {
        ScreenshotLinks links;
        links.resources = &resources;
        links.saves = &saves;
        links.handOffs.pin = [this](const RECT&, HWND, const PixelImage& image, const std::wstring&) {
            pinned.push_back(image);
            return true;
        };
        return links;
    }

    std::deque<std::function<void()>> pool;
    std::deque<std::function<void()>> ui;
    std::vector<std::uint8_t> written;
    int encodes = 0;
    std::vector<PixelImage> pinned;
    ConfigManager config;
    const test_support::LoadedResources resources;
    SaveDialog saves{SaveEnvironment()};
    RecordedTips tips;
    UiDispatcher dispatch;  // no main window: the tests hand the results in themselves
    Utils::ClipboardOwner clipboard{dispatch};
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    ScreenshotController frame{config, tips, FallbackTexts(), NoErrorReports(), dispatch, toolkit, clipboard, Links()};
};

TEST_F(ScreenshotResultsTest, ACopyPutsTheRegionsColoursOnTheClipboard) {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    frame.HandleScreenshotResult(Finished(ImageResultKind::Done));
    const std::optional<PixelImage> copied = ClipboardDib();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(SameColours(*copied, StraightRegion()));
    EXPECT_EQ(encodes, 0);
    EXPECT_EQ(tips.texts, std::vector<std::string>{"Copied to clipboard"}) << "told in the tips window handed in";
}

TEST_F(ScreenshotResultsTest, ASaveEncodesTheRegionOnceAndTheFileHoldsItsPixels) {
    frame.HandleScreenshotResult(Finished(ImageResultKind::File));
    EXPECT_EQ(encodes, 0) << "nothing is encoded before the dialog's thread runs";
    Run(pool);
    Run(ui);
    EXPECT_EQ(encodes, 1);
    ASSERT_FALSE(written.empty());
    const std::optional<PixelImage> file = Utils::DecodeImage(written, NoErrorReports());
    ASSERT_TRUE(file);
    EXPECT_TRUE(SameColours(*file, StraightRegion()));
}

TEST_F(ScreenshotResultsTest, APinGetsTheRegionsPixelsAsTheyCame) {
    frame.HandleScreenshotResult(Finished(ImageResultKind::Pin));
    ASSERT_EQ(pinned.size(), 1u);
    EXPECT_EQ(pinned[0].width, 200);
    EXPECT_EQ(pinned[0].height, 100);
    EXPECT_EQ(pinned[0].pixels, Region().pixels);
    EXPECT_EQ(encodes, 0);
}

TEST_F(ScreenshotResultsTest, AResultWithoutAnImageOutputsNothing) {
    NativeImageResult result = Finished(ImageResultKind::Pin);
    result.image = PixelImage{};
    frame.HandleScreenshotResult(std::move(result));
    Run(pool);
    EXPECT_TRUE(pinned.empty());
    EXPECT_EQ(encodes, 0);
}

}  // namespace
}  // namespace quorv
