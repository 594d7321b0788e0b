// The runtime API's quick methods with the system's own screen, window and key queries.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "actions/runtime/runtime_api.h"
#include "app/desktop/utils_brightness.h"
#include "app/runtime/main_window_commands.h"
#include "app/runtime/ui_dispatch.h"
#include "tests/support/stand_in_main_window.h"

namespace quorv {
namespace {

using nlohmann::json;

class RuntimeApiPlatformTest : public ::testing::Test {
protected:
    RuntimeApiPlatformTest() {
        services.isShuttingDown = [] { return false; };
    }

    json Answer(const std::string& method, const json& args) {
        std::vector<json> answers;
        RuntimeApi::Dispatch(
            {{"method", method}, {"args", args}}, alive, [&](json reply) { answers.push_back(std::move(reply)); },
            services);
        EXPECT_EQ(answers.size(), 1u) << method;
        return answers.empty() ? json() : answers.front();
    }

    test_support::StandInMainWindow noMainWindow;
    Utils::BrightnessService brightness;
    // No window attached: nothing reaches a UI thread.
    UiDispatcher ui;
    // The pools refuse every job: these requests are answered at once.
    const PostJob refuse = [](std::function<void()>) { return false; };
    RuntimeApiServices services = DefaultRuntimeApiServices(noMainWindow, brightness, ui, refuse, refuse);
    std::shared_ptr<int> alive = std::make_shared<int>(1);
};

// Requests are answered only while the main window has not begun closing.
TEST_F(RuntimeApiPlatformTest, RequestsAreShuttingDownOnceTheMainWindowCloses) {
    test_support::StandInMainWindow window;
    RuntimeApiServices program = DefaultRuntimeApiServices(window, brightness, ui, refuse, refuse);
    auto ask = [&] {
        std::vector<json> answers;
        RuntimeApi::Dispatch(
            {{"method", "system.isDarkMode"}}, alive, [&](json reply) { answers.push_back(reply); }, program);
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? json() : answers.front();
    };
    const json shuttingDown = {{"ok", false}, {"error", "shutting_down"}};
    EXPECT_EQ(ask()["ok"], true);
    window.closing = true;
    EXPECT_EQ(ask(), shuttingDown) << "closing";
}

TEST_F(RuntimeApiPlatformTest, RegionsEndAtTheVirtualScreensEdge) {
    services.postToIoPool = [](RuntimeApiServices::Task) { return false; };  // stop after the checks
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const json onTheEdge = {{"x", right - 10}, {"y", top}, {"w", 10}, {"h", 10}};
    const json beyond = {{"x", right - 9}, {"y", top}, {"w", 10}, {"h", 10}};
    EXPECT_EQ(Answer("screen.capture", {{"rect", onTheEdge}})["error"], "queue_unavailable");
    EXPECT_EQ(Answer("screen.capture", {{"rect", beyond}})["error"], "invalid_request_or_operation_failed");
}

TEST_F(RuntimeApiPlatformTest, WindowAndKeyQueries) {
    HWND window =
        CreateWindowExW(0, L"STATIC", L"runtime api probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const auto handle = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(window));
    EXPECT_EQ(Answer("window.isFullscreen", {{"hwnd", handle}}), (json{{"ok", true}, {"value", false}}));
    DestroyWindow(window);
    EXPECT_EQ(Answer("window.isFullscreen", {{"hwnd", handle}})["error"], "invalid_request_or_operation_failed");
    EXPECT_EQ(Answer("window.isFullscreen", {{"hwnd", 0}})["error"], "invalid_request_or_operation_failed");

    const json button = Answer("keyboard.isDown", {{"key", 1}});
    EXPECT_EQ(button["ok"], true);
    EXPECT_TRUE(button["value"].is_boolean());
    EXPECT_EQ(Answer("keyboard.isDown", {{"key", 255}})["error"], "invalid_request_or_operation_failed");

    const json area = Answer("screen.getWorkArea", json::object());
    ASSERT_EQ(area["ok"], true);
    EXPECT_GT(area["value"]["w"].get<int>(), 0);
    EXPECT_GT(area["value"]["h"].get<int>(), 0);
    EXPECT_TRUE(Answer("system.isDarkMode", json::object())["value"].is_boolean());
}

}  // namespace
}  // namespace quorv
