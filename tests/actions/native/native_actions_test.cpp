// The built-in commands over recording handler pieces.
#include "actions/native/native_actions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "app/util/text_conversion.h"

namespace quorv {
namespace {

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
        services.runWindowCommand = record("window");
        services.runInternalCommand = record("internal");
        services.sendKeys = record("send_keys");
        services.click = record("click");
        services.mouseMove = record("mouse_move");
        services.openTarget = [this](const OpenCall& call, ActionContext& context) {
            calls.push_back("open " + call.target + "|" + call.arguments + "|" + (call.runAsAdmin ? "admin" : "") +
                            "|" + (call.hidden ? "hide" : ""));
            context.windowTitle = L"refreshed";
            return NativeHandlerResult{status, answer};
        };
        services.screenshot = [this](const ScreenshotCall& call, ActionContext&) {
            std::string text = "screenshot " + call.mode;
            if (call.region) {
                text += " " + std::to_string(call.region->x) + "," + std::to_string(call.region->y) + " " +
                        std::to_string(call.region->width) + "x" + std::to_string(call.region->height);
            }
            calls.push_back(text);
            return NativeHandlerResult{status, std::nullopt};
        };
        services.windowCommand = [this](const WindowCommandCall& call, ActionContext& context) {
            calls.push_back("window_command " + call.command + " " + std::to_string(call.window) +
                            (call.value ? (*call.value ? " true" : " false") : ""));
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

    NativeValue Run(const NativeCall& call) { return NativeActions::Run(call, context, services); }

    std::string ErrorOf(const NativeCall& call) {
        try {
            Run(call);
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
        NativeCall call;
        const char* handled;
    };
    const Case cases[] = {
        {InternalCall{"setTheme", "dark"}, "internal setTheme dark"},
        {InternalCall{"excludeApp", std::nullopt}, "internal excludeApp"},
        {TrayCommandCall{"restoreFromTray"}, "window restoreFromTray"},
        {SelectionTextCall{}, "internal getSelection"},
        {MouseMoveCall{1, -2}, "mouse_move 1 -2"},
        {MouseMoveCall{-2147483648LL, 2147483647LL}, "mouse_move -2147483648 2147483647"},
        {SendKeysCall{"Ctrl+C"}, "send_keys Ctrl+C"},
        {ClickCall{""}, "click "},
        {OpenCall{"notepad", "a.txt", true, false}, "open notepad|a.txt|admin|"},
        {OpenCall{"notepad", "", false, true}, "open notepad|||hide"},
        {ScreenshotCall{"pin", RegionArgument{1, 2, 3, 4}}, "screenshot pin 1,2 3x4"},
        {ScreenshotCall{"", std::nullopt}, "screenshot "},
        {WindowCommandCall{"close", 5, std::nullopt}, "window_command close 5"},
        {WindowCommandCall{"setTopmost", 5, false}, "window_command setTopmost 5 false"},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(Run(c.call))) << MethodOf(c.call);
        ASSERT_EQ(calls.size(), 1u) << MethodOf(c.call);
        EXPECT_EQ(calls[0], c.handled);
    }
}

TEST_F(NativeActionsTest, ErrorTexts) {
    EXPECT_EQ(ErrorOf(QrCodeCall{"text"}), "Native action failed: qrcode");
    EXPECT_EQ(ErrorOf(PostMessageCall{5, 274, 0, 0}), "Native action failed: post_window_message");
    status = -1;
    EXPECT_EQ(ErrorOf(SendKeysCall{"a"}), "Native action failed: send_keys");
    EXPECT_EQ(ErrorOf(ScreenshotCall{"ocr", std::nullopt}), "Native action failed: screenshot");
    brightness = -1;
    EXPECT_EQ(ErrorOf(AdjustBrightnessCall{5}), "brightness_unavailable");
}

TEST_F(NativeActionsTest, JobRecordChangesOnlyOnSuccess) {
    context.windowTitle = L"before";
    status = -5;
    EXPECT_THROW(Run(SendKeysCall{"a"}), std::runtime_error);
    EXPECT_EQ(context.windowTitle, L"before");

    status = 0;
    Run(SendKeysCall{"a"});
    EXPECT_EQ(context.windowTitle, L"refreshed");

    Run(WindowCommandCall{"close", 5, std::nullopt});
    EXPECT_EQ(context.windowTitle, L"refreshed");

    answer = "true";
    EXPECT_EQ(std::get<std::string>(Run(InternalCall{"pageScroll", "top"})), "true");
}

TEST_F(NativeActionsTest, BuiltInMethods) {
    struct Case {
        int current;
        int change;
        int level;
    };
    for (const Case c : {Case{98, 5, 100}, Case{3, -5, 0}, Case{50, 7, 57}}) {
        brightness = c.current;
        EXPECT_EQ(std::get<std::int64_t>(Run(AdjustBrightnessCall{c.change})), c.level);
        EXPECT_EQ(brightness, c.level);
        EXPECT_EQ(tips.back(), "Level " + std::to_string(c.level) + "%|1000|bottom_right");
    }

    EXPECT_EQ(std::get<std::string>(Run(GetClipboardCall{})), "");
    Run(SetClipboardCall{"h\u00e9"});
    EXPECT_EQ(std::get<std::string>(Run(GetClipboardCall{})), "h\u00e9");

    tips.clear();
    Run(TipsCall{"hi", 5000, "center"});
    Run(TipsCall{"hi", 1, "bottom_right"});
    EXPECT_EQ(tips, (std::vector<std::string>{"hi|5000|center", "hi|1|bottom_right"}));

    EXPECT_EQ(std::get<std::string>(Run(Base64Call{"h\u00e9!"})), "aMOpIQ==");
    EXPECT_EQ(std::get<std::string>(Run(TranslateCall{"no.such.id"})), MissingTranslationText());
}

}  // namespace
}  // namespace quorv
