// The runtime API against a scripted screen, pools and hub: the checks of every method, the image
// jobs' two steps and the image argument's checks.
#include "actions/runtime/runtime_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/runtime/lua_runtime.h"
#include "actions/schedule/log_capture.h"
#include "actions/support/script_host_fakes.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

using nlohmann::json;
using RuntimeApi::Dispatch;

// A PNG file as far as the checks read it: signature, an IHDR chunk of the given size, an IDAT chunk
// and, when complete, the closing IEND chunk. The fake decoder below accepts only complete files.
std::vector<std::uint8_t> SketchPng(std::uint32_t width, std::uint32_t height, bool complete = true) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    }
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 'I', 'D', 'A', 'T', 1, 2, 3, 4, 0, 0, 0, 0});
    if (complete) {
        bytes.insert(bytes.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    }
    return bytes;
}

std::string DataUrlOf(const std::vector<std::uint8_t>& bytes) {
    return "data:image/png;base64," + EncodeBase64(bytes.data(), bytes.size());
}

bool EndsWithIend(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t iend[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    return bytes.size() >= 33 && std::equal(std::begin(iend), std::end(iend), bytes.end() - 8);
}

struct OpenedWindow {
    std::string kind;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int displayWidth = -1;
    int displayHeight = -1;
    std::wstring name;
};

class RuntimeApiTest : public ::testing::Test {
protected:
    RuntimeApiTest() {
        services.postToUi = [this](RuntimeApiServices::Task task) {
            if (!uiOpen)
                return false;
            ui.push_back(std::move(task));
            return true;
        };
        services.postToIoPool = [this](RuntimeApiServices::Task task) {
            if (!poolOpen)
                return false;
            io.push_back(std::move(task));
            return true;
        };
        services.postToBackgroundPool = [this](RuntimeApiServices::Task task) {
            if (!poolOpen)
                return false;
            background.push_back(std::move(task));
            return true;
        };
        services.isShuttingDown = [this] { return closing; };
        services.cursorPosition = [this] { return cursor; };
        services.virtualScreen = [this] { return screen; };
        services.cursorWorkArea = [] { return ScreenRect{0, 0, 1920, 1040}; };
        services.foregroundWindow = [] { return std::uint64_t{77}; };
        services.isWindow = [this](std::uint64_t window) {
            return std::find(liveWindows.begin(), liveWindows.end(), window) != liveWindows.end();
        };
        services.isFullscreenWindow = [](std::uint64_t window) { return window == 77; };
        services.isKeyDown = [](int key) { return key == 1; };
        services.isDarkTheme = [] { return true; };
        services.readBrightness = [this] {
            ++brightnessReads;
            return brightness;
        };
        services.setBrightness = [this](int percent) { brightnessSet.push_back(percent); };
        services.ensureFindMouse = [this] { return findMouseCanBeMade; };
        services.showFindMouseHeld = [this](ScreenPoint point) { spotlights.push_back(point); };
        services.clearCropLocks = [this] { ++cropLockClears; };
        services.openPin = [this](int x, int y, int width, int height, const std::string&, const std::wstring& name) {
            windows.push_back({"pin", x, y, width, height, -1, -1, name});
            return windowsOpen;
        };
        services.openImageEditor = [this](const std::string&, int width, int height, int displayWidth,
                                          int displayHeight, const std::wstring& name) {
            windows.push_back({"editor", 0, 0, width, height, displayWidth, displayHeight, name});
            return windowsOpen;
        };
        services.captureRegionPng = [this](const ScreenRect& region) -> std::optional<EncodedImage> {
            captured.push_back(region);
            if (!captureWorks)
                return std::nullopt;
            return EncodedImage{SketchPng(1, 1), region.right - region.left, region.bottom - region.top};
        };
        services.recognizeRegionText = [this](const ScreenRect& region) {
            captured.push_back(region);
            return recognized;
        };
        services.decodeImageSize = [](const std::vector<std::uint8_t>& bytes) -> std::optional<ImageSize> {
            if (!EndsWithIend(bytes))
                return std::nullopt;
            return ImageSize{static_cast<std::int32_t>(bytes[19]), static_cast<std::int32_t>(bytes[23])};
        };
    }

    void Ask(const json& request) {
        Dispatch(
            request, alive, [this](json reply) { replies.push_back(std::move(reply)); }, services);
    }
    void Ask(const std::string& method, const json& args) { Ask(json{{"method", method}, {"args", args}}); }

    static void Drain(std::deque<RuntimeApiServices::Task>& queue) {
        while (!queue.empty()) {
            RuntimeApiServices::Task task = std::move(queue.front());
            queue.pop_front();
            task();
        }
    }
    void RunEverything() {
        Drain(background);
        Drain(io);
        Drain(ui);
    }

    // The one answer to a request once every posted step has run; a failed expectation otherwise.
    json Answer(const std::string& method, const json& args) {
        replies.clear();
        Ask(method, args);
        RunEverything();
        EXPECT_EQ(replies.size(), 1u) << method << " " << args.dump();
        return replies.empty() ? json() : replies.front();
    }

    static json Failed(const std::string& code) { return {{"ok", false}, {"error", code}}; }
    static json Value(const json& value) { return {{"ok", true}, {"value", value}}; }

    RuntimeApiServices services;
    std::deque<RuntimeApiServices::Task> ui;
    std::deque<RuntimeApiServices::Task> io;
    std::deque<RuntimeApiServices::Task> background;
    bool uiOpen = true;
    bool poolOpen = true;
    bool closing = false;
    std::optional<ScreenPoint> cursor = ScreenPoint{500, 400};
    ScreenRect screen{-1920, 0, 1920, 1080};
    std::vector<std::uint64_t> liveWindows{77, 88};
    int brightness = 60;
    int brightnessReads = 0;
    std::vector<int> brightnessSet;
    bool findMouseCanBeMade = true;
    std::vector<ScreenPoint> spotlights;
    int cropLockClears = 0;
    bool windowsOpen = true;
    std::vector<OpenedWindow> windows;
    bool captureWorks = true;
    std::optional<std::string> recognized = std::string("text\n");
    std::vector<ScreenRect> captured;
    std::shared_ptr<int> alive = std::make_shared<int>(1);
    std::vector<json> replies;
};

TEST_F(RuntimeApiTest, AfterCloseHasBegunEveryRequestIsShuttingDown) {
    closing = true;
    const json requests[] = {
        {{"method", "system.isDarkMode"}},
        {{"method", "screen.capture"}, {"args", {{"rect", {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}}}}},
        {{"method", "no.such"}},
        json::array({1, 2}),
        json("not an object"),
    };
    for (const json& request : requests) {
        replies.clear();
        Ask(request);
        RunEverything();
        ASSERT_EQ(replies.size(), 1u) << request.dump();
        EXPECT_EQ(replies[0], Failed("shutting_down")) << request.dump();
    }
    EXPECT_TRUE(captured.empty());
}

TEST_F(RuntimeApiTest, RegionChecks) {
    struct RegionCase {
        json rect;
        ScreenRect screen;
        bool passes;
    };
    const ScreenRect big{0, 0, 32768, 32768};
    const ScreenRect twoMonitors{-1920, 0, 1920, 1080};
    const RegionCase cases[] = {
        {{{"x", 0}, {"y", 0}, {"w", 4096}, {"h", 8192}}, big, true},
        {{{"x", 0}, {"y", 0}, {"w", 4096}, {"h", 8193}}, big, false},
        {{{"x", 0}, {"y", 0}, {"w", 32768}, {"h", 1}}, big, true},
        {{{"x", 0}, {"y", 0}, {"w", 32769}, {"h", 1}}, big, false},
        {{{"x", 5}, {"y", 0}, {"w", 10}, {"h", 10}}, twoMonitors, true},
        {{{"x", 5.0}, {"y", 0}, {"w", 10}, {"h", 10}}, twoMonitors, false},
        {{{"x", true}, {"y", 0}, {"w", 10}, {"h", 10}}, twoMonitors, false},
        {{{"x", "5"}, {"y", 0}, {"w", 10}, {"h", 10}}, twoMonitors, false},
        {{{"x", 1910}, {"y", 0}, {"w", 10}, {"h", 10}}, twoMonitors, true},
        {{{"x", 1911}, {"y", 0}, {"w", 10}, {"h", 10}}, twoMonitors, false},
        {{{"x", 0}, {"y", 1070}, {"w", 10}, {"h", 11}}, twoMonitors, false},
        {{{"x", -1900}, {"y", 100}, {"w", 200}, {"h", 100}}, twoMonitors, true},
        {{{"x", -1921}, {"y", 100}, {"w", 200}, {"h", 100}}, twoMonitors, false},
        {{{"x", 0}, {"y", -1}, {"w", 10}, {"h", 10}}, twoMonitors, false},
        {{{"x", 0}, {"y", 0}, {"w", 0}, {"h", 10}}, twoMonitors, false},
        {{{"x", 0}, {"y", 0}, {"w", 10}}, twoMonitors, false},
        {{{"x", 1000001}, {"y", 0}, {"w", 10}, {"h", 10}}, {-2000000, 0, 2000000, 10}, false},
        {json::array({0, 0, 10, 10}), twoMonitors, false},
    };
    for (const RegionCase& c : cases) {
        EXPECT_EQ(c.passes, [&] {
            try {
                RuntimeApi::CheckRegion(c.rect, c.screen);
                return true;
            } catch (const std::exception&) {
                return false;
            }
        }()) << c.rect.dump();

        screen = c.screen;
        const json answer = Answer("screen.capture", {{"rect", c.rect}});
        if (c.passes) {
            EXPECT_TRUE(answer.at("ok").get<bool>()) << c.rect.dump();
        } else {
            EXPECT_EQ(answer, Failed("invalid_request_or_operation_failed")) << c.rect.dump();
        }
    }
    EXPECT_EQ(RuntimeApi::CheckRegion({{"x", -10}, {"y", 20}, {"w", 30}, {"h", 40}}, twoMonitors),
              (ScreenRect{-10, 20, 20, 60}));
}

TEST_F(RuntimeApiTest, QuickMethodsAnswerOrRefuse) {
    struct QuickCase {
        const char* method;
        json args;
        json answer;
    };
    const json invalid = Failed("invalid_request_or_operation_failed");
    const QuickCase cases[] = {
        {"window.isFullscreen", json::object(), Value(true)},
        {"window.isFullscreen", {{"hwnd", 88}}, Value(false)},
        {"window.isFullscreen", {{"hwnd", 0}}, invalid},
        {"window.isFullscreen", {{"hwnd", -5}}, invalid},
        {"window.isFullscreen", {{"hwnd", 99}}, invalid},  // closed
        {"window.isFullscreen", {{"hwnd", 88.0}}, invalid},
        {"keyboard.isDown", {{"key", 1}}, Value(true)},
        {"keyboard.isDown", {{"key", 65}}, Value(false)},
        {"keyboard.isDown", {{"key", 254}}, Value(false)},
        {"keyboard.isDown", {{"key", 255}}, invalid},
        {"keyboard.isDown", {{"key", 0}}, invalid},
        {"keyboard.isDown", json::object(), invalid},
        {"system.setBrightness", {{"value", 100}}, Value(true)},
        {"system.setBrightness", {{"value", 0}}, Value(true)},
        {"system.setBrightness", {{"value", 101}}, invalid},
        {"system.setBrightness", {{"value", -1}}, invalid},
        {"system.isDarkMode", json::object(), Value(true)},
        {"screen.getWorkArea", json::object(), Value({{"x", 0}, {"y", 0}, {"w", 1920}, {"h", 1040}})},
        {"window.clearCropLocks", json::object(), Value(true)},
        {"mouse.highlight", json::object(), Value(true)},
        {"Screen.Capture", json::object(), Failed("unsupported_method")},
        {"system.isdarkmode", json::object(), Failed("unsupported_method")},
        {"system.reboot", json::object(), Failed("unsupported_method")},
    };
    for (const QuickCase& c : cases) {
        EXPECT_EQ(Answer(c.method, c.args), c.answer) << c.method << " " << c.args.dump();
    }
    EXPECT_EQ(brightnessSet, (std::vector<int>{100, 0}));
    EXPECT_EQ(cropLockClears, 1);
    ASSERT_EQ(spotlights.size(), 1u);
    EXPECT_EQ(spotlights[0], (ScreenPoint{500, 400}));
}

TEST_F(RuntimeApiTest, MalformedRequestsFailAndLogTheirCause) {
    testing::LogCapture log;
    const json requests[] = {json::array(), json{{"args", json::object()}}, json{{"method", 7}}};
    for (const json& request : requests) {
        replies.clear();
        Ask(request);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0], Failed("invalid_request_or_operation_failed")) << request.dump();
    }
    const auto lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("[RuntimeApi] Request failed") != std::string::npos;
                            }),
              3);

    // Answers given directly write nothing.
    const std::size_t before = log.Lines().size();
    Answer("no.such", json::object());
    EXPECT_EQ(log.Lines().size(), before);
}

TEST_F(RuntimeApiTest, TheSpotlightNeedsThePointerAndItsWindow) {
    cursor.reset();
    EXPECT_EQ(Answer("mouse.highlight", json::object()), Failed("invalid_request_or_operation_failed"));
    cursor = ScreenPoint{1, 2};
    findMouseCanBeMade = false;
    EXPECT_EQ(Answer("mouse.highlight", json::object()), Failed("invalid_request_or_operation_failed"));
    EXPECT_TRUE(spotlights.empty());
}

TEST_F(RuntimeApiTest, BrightnessIsReadOffTheUiThreadAndAnsweredOnIt) {
    Ask("system.getBrightness", json::object());
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(brightnessReads, 0);  // Dispatch itself never waits for the reading
    Drain(background);
    EXPECT_EQ(brightnessReads, 1);
    EXPECT_TRUE(replies.empty());  // the answer waits for the UI thread
    Drain(ui);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Value(60));

    brightness = -1;
    EXPECT_EQ(Answer("system.getBrightness", json::object()), Failed("invalid_request_or_operation_failed"));

    poolOpen = false;
    EXPECT_EQ(Answer("system.getBrightness", json::object()), Failed("queue_unavailable"));

    // A stopped runtime gets no answer.
    poolOpen = true;
    brightness = 50;
    replies.clear();
    Ask("system.getBrightness", json::object());
    alive.reset();
    RunEverything();
    EXPECT_TRUE(replies.empty());
}

TEST_F(RuntimeApiTest, PinPositionComesFromTheOptionsOrThePointer) {
    screen = {-1920, 0, 1920, 1080};
    const std::string image = DataUrlOf(SketchPng(3, 2));
    struct PinCase {
        json options;
        ScreenPoint corner;  // on the screen
    };
    const PinCase cases[] = {
        {nullptr, {500, 400}},        {{{"x", 10}}, {10, 400}},
        {{{"y", -20}}, {500, -20}},   {{{"x", 100}, {"y", 200}}, {100, 200}},
        {json::object(), {500, 400}},
    };
    for (const PinCase& c : cases) {
        windows.clear();
        json args = {{"image", image}};
        if (!c.options.is_null())
            args["options"] = c.options;
        EXPECT_EQ(Answer("pin.create", args), Value(true)) << args.dump();
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_EQ(windows[0].kind, "pin");
        // The hub counts from the virtual screen's top-left corner.
        EXPECT_EQ(windows[0].x, c.corner.x + 1920) << args.dump();
        EXPECT_EQ(windows[0].y, c.corner.y) << args.dump();
        EXPECT_EQ(windows[0].width, 3);
        EXPECT_EQ(windows[0].height, 2);
        EXPECT_EQ(windows[0].name, RuntimeApi::kScriptPinName);
    }

    windows.clear();
    const json invalid = Failed("invalid_request_or_operation_failed");
    EXPECT_EQ(Answer("pin.create", {{"image", image}, {"options", "x=10"}}), invalid);
    EXPECT_EQ(Answer("pin.create", {{"image", image}, {"options", {{"x", 1000001}}}}), invalid);
    EXPECT_EQ(Answer("pin.create", {{"image", image}, {"options", {{"y", 2.5}}}}), invalid);
    EXPECT_EQ(Answer("editor.open", {{"image", image}, {"options", json::array()}}), invalid);
    cursor.reset();  // the pointer is read even when both coordinates are given
    EXPECT_EQ(Answer("pin.create", {{"image", image}, {"options", {{"x", 1}, {"y", 1}}}}), invalid);
    EXPECT_TRUE(windows.empty());
    EXPECT_TRUE(io.empty());
}

TEST_F(RuntimeApiTest, EditorOpensWithoutADisplaySize) {
    const std::string image = DataUrlOf(SketchPng(7, 5));
    EXPECT_EQ(Answer("editor.open", {{"image", image}}), Value(true));
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].kind, "editor");
    EXPECT_EQ(windows[0].width, 7);
    EXPECT_EQ(windows[0].height, 5);
    EXPECT_EQ(windows[0].displayWidth, 0);
    EXPECT_EQ(windows[0].displayHeight, 0);
    EXPECT_EQ(windows[0].name, RuntimeApi::kScriptEditorName);

    testing::LogCapture log;
    windowsOpen = false;
    EXPECT_EQ(Answer("editor.open", {{"image", image}}), Failed("window_creation_failed"));
    EXPECT_EQ(Answer("pin.create", {{"image", image}}), Failed("window_creation_failed"));
    const auto lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("[RuntimeApi] Failed to open image window") != std::string::npos;
                            }),
              2);
}

TEST_F(RuntimeApiTest, CaptureAndRecognitionJobs) {
    const json rect = {{"x", 3}, {"y", 4}, {"w", 1}, {"h", 1}};
    const json captured1 = Answer("screen.capture", {{"rect", rect}, {"options", json::object()}});
    ASSERT_TRUE(captured1.at("ok").get<bool>()) << captured1.dump();
    const json& image = captured1.at("value");
    EXPECT_EQ(image.at("width"), 1);
    EXPECT_EQ(image.at("height"), 1);
    EXPECT_EQ(image.at("dataUrl"), DataUrlOf(SketchPng(1, 1)));
    ASSERT_EQ(captured.size(), 1u);
    EXPECT_EQ(captured[0], (ScreenRect{3, 4, 4, 5}));

    EXPECT_EQ(Answer("screen.capture", {{"rect", rect}, {"options", 1}}),
              Failed("invalid_request_or_operation_failed"));
    EXPECT_EQ(Answer("ocr.recognizeRegion", {{"rect", rect}}), Value("text\n"));
    recognized = std::string();  // recognition worked and found no text
    EXPECT_EQ(Answer("ocr.recognizeRegion", {{"rect", rect}}), Value(""));

    testing::LogCapture log;
    recognized.reset();
    EXPECT_EQ(Answer("ocr.recognizeRegion", {{"rect", rect}}), Failed("operation_failed"));
    captureWorks = false;
    EXPECT_EQ(Answer("screen.capture", {{"rect", rect}}), Failed("operation_failed"));
    const auto lines = log.Lines();
    for (const char* expected : {"[RuntimeApi] ocr.recognizeRegion failed", "[RuntimeApi] screen.capture failed"}) {
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& line) { return line.find(expected) != std::string::npos; }),
                  lines.end())
            << expected;
    }
}

TEST_F(RuntimeApiTest, AStoppedPoolRefusesEveryImageMethod) {
    poolOpen = false;
    const std::string image = DataUrlOf(SketchPng(1, 1));
    const json rect = {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}};
    const std::pair<const char*, json> requests[] = {
        {"screen.capture", {{"rect", rect}}},
        {"ocr.recognizeRegion", {{"rect", rect}}},
        {"pin.create", {{"image", image}}},
        {"editor.open", {{"image", image}}},
    };
    for (const auto& [method, args] : requests) {
        replies.clear();
        Ask(method, args);
        ASSERT_EQ(replies.size(), 1u) << method;  // at once
        EXPECT_EQ(replies[0], Failed("queue_unavailable")) << method;
    }
    EXPECT_TRUE(captured.empty());
}

TEST_F(RuntimeApiTest, AStopDuringTheJobDropsTheAnswerAndTheWindow) {
    const std::string image = DataUrlOf(SketchPng(2, 2));
    // Stopped while the job runs on the pool: the UI step opens nothing.
    Ask("pin.create", {{"image", image}});
    Drain(io);
    alive.reset();
    Drain(ui);
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(windows.empty());

    // Stopped before the job started: no work at all.
    alive = std::make_shared<int>(1);
    Ask("screen.capture", {{"rect", {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}}});
    alive.reset();
    RunEverything();
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(captured.empty());
}

TEST_F(RuntimeApiTest, CloseDuringTheJobAnswersShuttingDown) {
    Ask("screen.capture", {{"rect", {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}}});
    Drain(io);
    closing = true;
    Drain(ui);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Failed("shutting_down"));

    closing = false;
    replies.clear();
    Ask("pin.create", {{"image", DataUrlOf(SketchPng(2, 2))}});
    Drain(io);
    closing = true;
    Drain(ui);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], Failed("shutting_down"));
    EXPECT_TRUE(windows.empty());
}

TEST_F(RuntimeApiTest, ALostUiDeliveryIsLoggedAndNotAnswered) {
    testing::LogCapture log;
    Ask("screen.capture", {{"rect", {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}}});
    uiOpen = false;
    Drain(io);
    EXPECT_TRUE(replies.empty());
    const auto lines = log.Lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("[RuntimeApi] UI delivery failed") != std::string::npos;
                           }),
              lines.end());

    services.postToUi = [](RuntimeApiServices::Task) -> bool { throw std::runtime_error("queue broken"); };
    Ask("screen.capture", {{"rect", {{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}}});
    Drain(io);
    EXPECT_TRUE(replies.empty());
    const auto after = log.Lines();
    EXPECT_NE(std::find_if(after.begin(), after.end(),
                           [](const std::string& line) {
                               return line.find("[RuntimeApi] Failed to queue UI delivery") != std::string::npos;
                           }),
              after.end());
}

TEST(RuntimeApiImageArgument, AcceptsOnlyCompletePngDataUrlsWithinTheLimits) {
    RuntimeApiServices services;
    int decodes = 0;
    services.decodeImageSize = [&](const std::vector<std::uint8_t>& bytes) -> std::optional<ImageSize> {
        ++decodes;
        if (!EndsWithIend(bytes))
            return std::nullopt;
        return ImageSize{static_cast<std::int32_t>(bytes[19]), static_cast<std::int32_t>(bytes[23])};
    };
    const std::vector<std::uint8_t> png = SketchPng(4, 3);
    const std::string payload = EncodeBase64(png.data(), png.size());
    std::string wrapped = payload;
    for (std::size_t at = 60; at < wrapped.size(); at += 61)
        wrapped.insert(at, "\r\n");
    const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1,
                                            0,    0,    1,    0,    1, 0,  0,   0,   0,   0,   0, 0, 0};
    struct ImageCase {
        std::string image;
        const char* error;  // null: accepted
        bool decoded;
    };
    const ImageCase cases[] = {
        {"data:image/png;base64," + payload, nullptr, true},
        {"data:image/png;base64," + wrapped, nullptr, true},
        {payload, "invalid_image", false},
        {"data:image/jpeg;base64," + payload, "invalid_image", false},
        {"DATA:image/png;base64," + payload, "invalid_image", false},
        {"data:image/png;base64", "invalid_image", false},
        {DataUrlOf(jpeg), "invalid_image", false},
        {DataUrlOf(SketchPng(32768, 1025)), "image_too_large", false},
        {DataUrlOf(SketchPng(32769, 1)), "image_too_large", false},
        {DataUrlOf(SketchPng(0, 5)), "image_too_large", false},
        {DataUrlOf(SketchPng(32768, 1024, false)), "invalid_image", true},
        {DataUrlOf(SketchPng(4, 3, false)), "invalid_image", true},
        {DataUrlOf(std::vector<std::uint8_t>(png.begin(), png.begin() + 20)), "invalid_image", false},
    };
    for (const ImageCase& c : cases) {
        decodes = 0;
        const json args = {{"image", c.image}};
        try {
            const json value = RuntimeApi::ParseImageArgument(args, services);
            EXPECT_EQ(c.error, nullptr) << c.image.substr(0, 40);
            EXPECT_EQ(value, (json{{"dataUrl", c.image}, {"width", 4}, {"height", 3}}));
        } catch (const std::invalid_argument& error) {
            ASSERT_NE(c.error, nullptr) << c.image.substr(0, 40) << ": " << error.what();
            EXPECT_STREQ(error.what(), c.error) << c.image.substr(0, 40);
        }
        EXPECT_EQ(decodes, c.decoded ? 1 : 0) << c.image.substr(0, 40);
    }
    EXPECT_THROW(RuntimeApi::ParseImageArgument(json{{"image", 5}}, services), std::exception);
    EXPECT_THROW(RuntimeApi::ParseImageArgument(json::object(), services), std::exception);
}

TEST(RuntimeApiHelpers, RepliesIntegersAndRectangles) {
    EXPECT_EQ(RuntimeApi::MakeOkReply(json{{"a", 1}}), (json{{"ok", true}, {"value", {{"a", 1}}}}));
    EXPECT_EQ(RuntimeApi::MakeErrorReply("queue_unavailable"), (json{{"ok", false}, {"error", "queue_unavailable"}}));
    EXPECT_EQ(RuntimeApi::RectToJson({-5, 10, 15, 40}), (json{{"x", -5}, {"y", 10}, {"w", 20}, {"h", 30}}));

    const json object = {{"small", -3},  {"unsigned", 7U}, {"float", 3.0},
                         {"flag", true}, {"text", "3"},    {"edge", 9223372036854775807LL}};
    EXPECT_EQ(RuntimeApi::ReadIntArg(object, "small", -3, 3), -3);
    EXPECT_EQ(RuntimeApi::ReadIntArg(object, "edge", 0, INT64_MAX), INT64_MAX);
    EXPECT_EQ(RuntimeApi::ReadIntArg(object, "unsigned", 0, 7), 7);
    for (const char* key : {"float", "flag", "text", "missing"}) {
        EXPECT_THROW(RuntimeApi::ReadIntArg(object, key, -100, 100), std::exception) << key;
    }
    EXPECT_THROW(RuntimeApi::ReadIntArg(object, "small", -2, 3), std::invalid_argument);
    EXPECT_THROW(RuntimeApi::ReadIntArg(json::array(), "small", -5, 5), std::exception);
}

// A request whose answer cannot reach the UI thread leaves the script waiting for the runner's own
// time limit, which ends it as for any other request that is never answered.
TEST(RuntimeApiScript, ALostAnswerEndsTheScriptByItsTimeLimit) {
    testing::HostFixture fx;
    RuntimeApiServices services;
    std::deque<RuntimeApiServices::Task> pool;
    services.postToIoPool = [&](RuntimeApiServices::Task task) {
        pool.push_back(std::move(task));
        return true;
    };
    services.postToUi = [](RuntimeApiServices::Task) { return false; };
    services.virtualScreen = [] { return ScreenRect{0, 0, 100, 100}; };
    services.captureRegionPng = [](const ScreenRect&) {
        return std::optional<EncodedImage>(EncodedImage{SketchPng(1, 1), 1, 1});
    };
    const auto token = std::make_shared<int>(1);
    fx.apiAnswer = [&](const json& request, ScriptHost::ReplyCallback reply) {
        Dispatch(request, token, std::move(reply), services);
    };
    LuaRuntime runtime("Lua", fx.Host());
    testing::Outcomes outcomes;
    runtime.QueueAction("quorv.screen.capture({x = 0, y = 0, width = 1, height = 1})", nullptr, outcomes.Callback());
    ASSERT_TRUE(fx.ui.RunUntil([&] { return !pool.empty(); }));
    while (!pool.empty()) {
        RuntimeApiServices::Task task = std::move(pool.front());
        pool.pop_front();
        task();
    }
    // The time limit is armed once the action's first step has sent its request.
    ASSERT_TRUE(fx.ui.RunUntil([&] { return fx.timers->Pending() == 1; }));
    fx.timers->Advance(LuaRuntime::kActionTimeout);
    ASSERT_TRUE(fx.ui.RunUntil([&] { return outcomes.Count() == 1; }));
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_EQ(outcomes[0].message, "Lua action timed out");
    runtime.Stop();
}

}  // namespace
}  // namespace quorv
