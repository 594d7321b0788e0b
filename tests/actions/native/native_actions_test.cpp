// The native dispatcher over recording handler pieces.
#include "actions/native/native_actions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/util/text_conversion.h"

namespace quorv {
namespace {

using nlohmann::json;

class NativeActionsTest : public ::testing::Test {
protected:
    NativeActionsTest() {
        const auto record = [this](const char* name) {
            return [this, name](const std::wstring& argument, ActionContext& context) {
                calls.push_back(std::string(name) + " " + WideToUtf8(argument));
                context.windowTitle = L"refreshed";
                return NativeHandlerResult{status, answer};
            };
        };
        services.open = record("open");
        services.runWindowCommand = record("window");
        services.runInternalCommand = record("internal");
        services.sendKeys = record("send_keys");
        services.click = record("click");
        services.mouseMove = record("mouse_move");
        services.windowCommand = [this](const json& request, ActionContext& context) {
            calls.push_back("window_command " + request.dump());
            context.windowTitle = L"changed";
            return NativeHandlerResult{status, std::nullopt};
        };
        services.getClipboardText = [this] { return clipboard; };
        services.setClipboardText = [this](const std::string& text) { clipboard = text; };
        services.getBrightness = [this] { return brightness; };
        services.setBrightness = [this](int level) { brightness = level; };
        services.showTips = [this](const std::string& text, int duration, const std::string& placement) {
            tips.push_back(text + "|" + std::to_string(duration) + "|" + placement);
        };
        services.translate = [](const std::string& id, const std::string& fallback) {
            return id == "tips.brightness" ? std::string("Level {}%") : fallback;
        };
    }

    json Dispatch(const std::string& method, const json& args) {
        return NativeActions::Dispatch(method, args, context, services);
    }

    std::string ErrorOf(const std::string& method, const json& args) {
        try {
            Dispatch(method, args);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "<no error>";
    }

    NativeServices services;
    ActionContext context;
    std::vector<std::string> calls;
    std::vector<std::string> tips;
    std::int32_t status = 0;
    std::optional<std::string> answer;
    std::string clipboard;
    int brightness = 50;
};

TEST_F(NativeActionsTest, BuildsEachHandlersArguments) {
    context.window = reinterpret_cast<WindowHandle>(std::uintptr_t{77});
    struct Case {
        const char* method;
        json args;
        const char* call;
    };
    const Case cases[] = {
        {"internal", json::array({"setTheme", "dark"}), "internal setTheme dark"},
        {"internal", json::array({"pageScroll", 5, true, nullptr}), "internal pageScroll 5 true "},
        {"internal", json::array({"excludeApp"}), "internal excludeApp"},
        {"window", json::array({"restoreFromTray"}), "window restoreFromTray"},
        {"get_selection", json::object(), "internal getSelection"},
        {"mouse_move", json::array({1, -2}), "mouse_move 1 -2"},
        {"send_keys", json::array({"Ctrl+C"}), "send_keys Ctrl+C"},
        {"click", json::object(), "click "},
        {"open", json::array({"notepad", "a.txt", {{"admin", true}, {"hide", false}, {"path", "x"}}}),
         R"(open {"admin":true,"args":"a.txt","hide":false,"path":"notepad"})"},
        {"open", json::array({"notepad"}), R"(open {"args":"","path":"notepad"})"},
        {"screenshot", json::array({"pin", {{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}}}),
         R"(open {"initialSelection":{"h":4,"w":3,"x":1,"y":2},"mode":"pin","path":"screenshot","targetHwnd":77})"},
        {"screenshot", json::array({""}), R"(open {"mode":"","path":"screenshot","targetHwnd":77})"},
        {"window_command", json::array({{{"command", "close"}, {"window_handle", 5}}}),
         R"(window_command {"command":"close","window_handle":5})"},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(Dispatch(c.method, c.args), (json{{"ok", true}, {"value", nullptr}})) << c.method;
        ASSERT_EQ(calls.size(), 1u) << c.method;
        EXPECT_EQ(calls[0], c.call);
    }

    // Without a region the job's selection is the screenshot's initial selection.
    context.selectionRect = {10, 20, 30, 60};
    calls.clear();
    Dispatch("screenshot", json::array({"ocr"}));
    EXPECT_EQ(
        calls.at(0),
        R"(open {"initialSelection":{"h":40,"w":20,"x":10,"y":20},"mode":"ocr","path":"screenshot","targetHwnd":77})");
}

TEST_F(NativeActionsTest, ErrorTexts) {
    EXPECT_EQ(ErrorOf("Send_Keys", json::array({"a"})), "Unknown native method: Send_Keys");
    EXPECT_EQ(ErrorOf("state_get", json::array({"a"})), "Unknown native method: state_get");
    EXPECT_EQ(ErrorOf("open", json::array({"x", "", {{"wait", true}}})),
              "open does not accept wait; use a scheduled action");
    EXPECT_EQ(ErrorOf("qrcode", json::array({"text"})), "Native action failed: qrcode");
    EXPECT_NE(ErrorOf("window_command", json::array({"close"})).find("json.exception"), std::string::npos);
    status = -1;
    EXPECT_EQ(ErrorOf("send_keys", json::array({"a"})), "Native action failed: send_keys");
    brightness = -1;
    EXPECT_EQ(ErrorOf("adjust_brightness", json::array({5})), "brightness_unavailable");
}

TEST_F(NativeActionsTest, JobRecordChangesOnlyOnSuccess) {
    context.windowTitle = L"before";
    status = -5;
    EXPECT_THROW(Dispatch("send_keys", json::array({"a"})), std::runtime_error);
    EXPECT_EQ(context.windowTitle, L"before");

    status = 0;
    Dispatch("send_keys", json::array({"a"}));
    EXPECT_EQ(context.windowTitle, L"refreshed");

    Dispatch("window_command", json::array({{{"command", "close"}, {"window_handle", 5}}}));
    EXPECT_EQ(context.windowTitle, L"refreshed");

    answer = "true";
    EXPECT_EQ(Dispatch("internal", json::array({"pageScroll", "top"}))["value"], "true");
}

TEST_F(NativeActionsTest, BuiltInMethods) {
    struct Case {
        int current;
        int change;
        int level;
    };
    for (const Case c : {Case{98, 5, 100}, Case{3, -5, 0}, Case{50, 7, 57}}) {
        brightness = c.current;
        EXPECT_EQ(Dispatch("adjust_brightness", json::array({c.change}))["value"], c.level);
        EXPECT_EQ(brightness, c.level);
        EXPECT_EQ(tips.back(), "Level " + std::to_string(c.level) + "%|1000|bottom_right");
    }

    EXPECT_EQ(Dispatch("get_clipboard", json::object())["value"], "");
    Dispatch("set_clipboard", json::array({"h\u00e9"}));
    EXPECT_EQ(Dispatch("get_clipboard", json::object())["value"], "h\u00e9");

    tips.clear();
    Dispatch("show_tips", json::array({"hi", 5000, "center"}));
    Dispatch("show_tips", json::array({"hi", 1.5, 3}));
    Dispatch("show_tips", json::array({"hi", "200"}));
    EXPECT_EQ(tips, (std::vector<std::string>{"hi|5000|center", "hi|3000|bottom_right", "hi|3000|bottom_right"}));

    EXPECT_EQ(Dispatch("base64", json::array({"h\u00e9!"}))["value"], "aMOpIQ==");
    EXPECT_EQ(Dispatch("translate", json::array({"no.such.id"}))["value"], MissingTranslationText());
}

}  // namespace
}  // namespace quorv
