// Expansion and command lines against the system's own reading of them.
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include "actions/commands/open_request.h"
#include "actions/commands/open_window_handlers.h"
#include "actions/commands/shell_launcher.h"
#include "actions/native/native_actions.h"
#include "app/util/text_conversion.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "tests/actions/commands/platform_desktop.h"

namespace quorv {
namespace {

std::vector<std::wstring> SystemSplit(const std::wstring& line) {
    int count = 0;
    LPWSTR* elements = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> result;
    if (elements != nullptr) {
        for (int i = 0; i < count; ++i) {
            result.emplace_back(elements[i]);
        }
        LocalFree(elements);
    }
    return result;
}

ExpansionSources PlatformSources() {
    ShellLauncher& shell = PlatformShellLauncher();
    return {[&shell] { return shell.ClipboardText(); },
            [&shell](const std::wstring& name) { return shell.EnvironmentVariable(name); }};
}

TEST(OpenRequestWin, SplitterAgreesWithTheSystem) {
    const wchar_t* lines[] = {
        L"prog",
        L"\"C:\\Program Files\\a.exe\" -x",
        L"C:\\dir\\a.exe \"b c\" d",
        L"p a\\\\\"b c\"",
        L"p a\\\"b",
        L"p \"\"",
        L"p \"a\"\"\"b\"",
        L"p a\\b\\ c",
        L"p \"abc\"\"x\" y",
        L"p \"a\\\"\"\" b",
        L"\"prog\"x y",
    };
    for (const wchar_t* line : lines) {
        EXPECT_EQ(SplitCommandLine(line), SystemSplit(line)) << WideToUtf8(line);
    }
}

TEST(OpenRequestWin, SelectionStaysOneArgumentForTheSystem) {
    ActionContext context;
    const wchar_t* selections[] = {L"a\" b %PATH% \"c", L"", L"\"", L"tail\\", L"x\\\"y", L"a&calc", L"{clipboard}"};
    const wchar_t* templates[] = {L"notepad.exe {selected_text}", L"notepad.exe \"{selected_text}\" -z",
                                  L"tool --v={selected_text}", L"tool \"pre {selected_text}\\\"q\\\"\""};
    for (const wchar_t* selection : selections) {
        context.selectedText = selection;
        for (const wchar_t* text : templates) {
            const std::optional<std::wstring> line =
                ExpandActionText(text, context, PlatformSources(), InsertedValueForm::CommandLine);
            ASSERT_TRUE(line.has_value()) << WideToUtf8(text);
            const std::vector<std::wstring> arguments = SystemSplit(*line);
            EXPECT_EQ(arguments, SplitCommandLine(*line)) << WideToUtf8(*line);
            ASSERT_GE(arguments.size(), 2u) << WideToUtf8(*line);
            EXPECT_NE(arguments[1].find(selection), std::wstring::npos) << WideToUtf8(*line);
            EXPECT_EQ(arguments.size(), SystemSplit(text).size()) << WideToUtf8(*line);
        }
    }
}

TEST(OpenRequestWin, ExpandsTheSystemsEnvironment) {
    wchar_t root[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH), 0u);
    ActionContext context;
    context.selectedText = L"%SystemRoot%";
    const std::optional<std::wstring> line = ExpandActionText(
        L"notepad.exe %systemroot%\\hosts {selected_text}", context, PlatformSources(), InsertedValueForm::CommandLine);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, L"notepad.exe " + std::wstring(root) + L"\\hosts \"%SystemRoot%\"");
    EXPECT_EQ(
        ExpandActionText(L"%QUORV_UNDEFINED_VARIABLE%", context, PlatformSources(), InsertedValueForm::CommandLine),
        std::wstring(L"%QUORV_UNDEFINED_VARIABLE%"));
}

TEST(OpenRequestWin, ATargetThatCannotStartFailsTheMethod) {
    NativeServices services;
    testing::FakeScreenshotOverlay screenshotOverlay;
    FillOpenAndWindowCommands(services, screenshotOverlay, testing::PlatformDesktopWithoutTray());
    ActionContext job;
    std::string error;
    try {
        NativeActions::Run(OpenCall{"C:\\quorv-no-such-folder\\no-such-program.exe", "", false, false}, job, services);
    } catch (const std::exception& caught) {
        error = caught.what();
    }
    EXPECT_EQ(error, "Native action failed: open");
}

}  // namespace
}  // namespace quorv
