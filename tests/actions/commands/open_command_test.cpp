// The "open" handler's routes over a recording shell and screenshot overlay.
#include "actions/commands/open_command.h"

#include <gtest/gtest.h>

#include <map>

#include "actions/commands/open_request.h"
#include "actions/commands/screenshot_start.h"
#include "actions/commands/shell_launcher.h"
#include "actions/commands/window_tray.h"
#include "app/desktop/clipboard_owner.h"
#include "app/desktop/utils_brightness.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/text_conversion.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"
#include "window_test_fakes.h"

namespace quorv {
namespace {

using nlohmann::json;

class RecordingShell final : public ShellLauncher {
public:
    RecordingShell() = default;
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    bool Execute(const std::wstring& file, const std::wstring& parameters, bool elevated, bool hidden,
                 bool wait) override {
        calls.push_back("execute [" + WideToUtf8(file) + "] [" + WideToUtf8(parameters) + "]" +
                        (elevated ? " elevated" : "") + (hidden ? " hidden" : "") + (wait ? " wait" : ""));
        return starts;
    }
    bool OpenWhole(const std::wstring& line) override {
        calls.push_back("open whole [" + WideToUtf8(line) + "]");
        return starts;
    }
    bool LaunchThroughDesktop(const std::wstring& file, const std::wstring& parameters, bool hidden) override {
        calls.push_back("desktop [" + WideToUtf8(file) + "] [" + WideToUtf8(parameters) + "]" +
                        (hidden ? " hidden" : ""));
        return starts;
    }
    bool ProcessElevated() override { return elevated; }
    bool ShowSelectedInFolder(const std::wstring& path) override {
        calls.push_back("select [" + WideToUtf8(path) + "]");
        return selects;
    }
    std::optional<std::vector<std::wstring>> SplitCommandLine(const std::wstring& line) override {
        return quorv::SplitCommandLine(line);
    }
    std::wstring MakeCaptureFileName(WindowHandle window, const std::wstring& fallback) override {
        return L"name of " + Utf8ToWide(testing::HandleText(window)) + L" or " + fallback;
    }
    std::wstring ClipboardText() override { return clipboard; }
    std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override {
        const auto found = environment.find(ToLowerWide(name));
        if (found == environment.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    std::vector<std::string> calls;
    bool starts = true;
    bool selects = true;
    bool elevated = false;
    std::wstring clipboard = L"clip";
    std::map<std::wstring, std::wstring> environment = {{L"systemroot", L"C:\\Windows"}};
};

class OpenCommandTest : public ::testing::Test {
protected:
    OpenCommandTest() {
        windows.Add(kWindow, 7, L"C:\\Program Files\\Tool\\tool.exe");
        windows.foreground = kWindow;
        context.window = kWindow;
        screenshotOverlay.windowExists = true;
        screenshotOverlay.onStart =
            [this](CaptureMode mode, const std::optional<ScreenRect>& region, const std::wstring& name) {
                std::string text = "screenshot " + std::to_string(CaptureModeNumber(mode));
                if (region) {
                    text += " region " + std::to_string(region->left) + "," + std::to_string(region->top) + "," +
                            std::to_string(region->right) + "," + std::to_string(region->bottom);
                }
                text += " [" + WideToUtf8(name) + "]";
                shell.calls.push_back(text);
            };
    }

    std::int32_t Open(const std::wstring& text) {
        return OpenActionTarget(text, context, screenshotOverlay, desktop).status;
    }
    std::int32_t Open(const wchar_t* text) { return Open(std::wstring(text)); }
    std::int32_t Open(const json& request) { return Open(Utf8ToWide(request.dump())); }

    static inline const WindowHandle kWindow = testing::FakeHandle(0x30);
    testing::FakeWindows windows;
    RecordingShell shell;
    testing::RecordingWindowControl control;
    TrayWindowListLink noTray;
    Utils::BrightnessService brightness;
    UiDispatcher noUiWindow;
    Utils::ClipboardOwner clipboard{noUiWindow};
    DesktopSystem desktop{windows, control, shell, brightness, noTray, clipboard};
    ActionContext context;
    testing::FakeScreenshotOverlay screenshotOverlay;
};

TEST_F(OpenCommandTest, RequestRouteStartsTheTargetWithItsOptions) {
    struct Case {
        json request;
        std::string call;
    };
    const Case cases[] = {
        {{{"path", "notepad.exe"},
          {"args", "%systemroot%\\system32\\drivers\\etc\\hosts"},
          {"admin", true},
          {"hide", false}},
         "execute [notepad.exe] [C:\\Windows\\system32\\drivers\\etc\\hosts] elevated"},
        {{{"path", "Calc"}, {"args", ""}, {"admin", false}, {"hide", false}}, "execute [Calc] []"},
        {{{"path", "https://example.com/a?b=c"}, {"args", ""}}, "execute [https://example.com/a?b=c] []"},
        {{{"path", "tool.exe"}, {"args", "-q"}, {"hide", true}, {"wait", true}}, "execute [tool.exe] [-q] hidden wait"},
        {{{"path", "tool.exe"}, {"args", "-q"}, {"admin", "yes"}}, "execute [tool.exe] [-q]"},
        {{{"path", "tool.exe"}, {"args", "-q"}, {"admin", true}, {kDesktopLaunchMember, true}},
         "desktop [tool.exe] [-q]"},
        // The target takes values as they are; the argument line as one quoted argument each.
        {{{"path", "C:\\Docs\\{process_name}.txt"}, {"args", "{selected_text}"}},
         "execute [C:\\Docs\\tool.exe.txt] [\"x\\\" --evil \\\"y %PATH%\"]"},
    };
    context.selectedText = L"x\" --evil \"y %PATH%";
    for (const Case& entry : cases) {
        shell.calls.clear();
        EXPECT_EQ(Open(entry.request), 0) << entry.request.dump();
        EXPECT_EQ(shell.calls, std::vector<std::string>{entry.call}) << entry.request.dump();
    }
}

TEST_F(OpenCommandTest, FailuresToStartAreReported) {
    shell.starts = false;
    EXPECT_LT(Open(json{{"path", "missing.exe"}, {"args", ""}}), 0);
    EXPECT_LT(Open(json{{"path", "tool.exe"}, {kDesktopLaunchMember, true}}), 0);
    EXPECT_LT(Open(L"missing.exe -a"), 0);
    EXPECT_LT(Open(L"https://example.com"), 0);
    // An empty target after expansion starts nothing.
    shell.starts = true;
    shell.calls.clear();
    EXPECT_LT(Open(json{{"path", "{selected_text}"}, {"args", ""}}), 0);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(OpenCommandTest, SelectInFolderInsteadOfASecondFileManager) {
    EXPECT_EQ(Open(json{{"path", "explorer.exe"}, {"args", "select \"C:\\Program Files\\Tool\\tool.exe\""}}), 0);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"select [C:\\Program Files\\Tool\\tool.exe]"});

    // The process path placeholder, quoted by the action or not.
    for (const char* args : {"select {process_path}", "select \"{process_path}\""}) {
        shell.calls.clear();
        EXPECT_EQ(Open(json{{"path", "explorer.exe"}, {"args", args}}), 0);
        EXPECT_EQ(shell.calls, std::vector<std::string>{"select [C:\\Program Files\\Tool\\tool.exe]"}) << args;
    }

    shell.calls.clear();
    EXPECT_EQ(Open(json{{"path", "notepad.exe"}, {"args", "select \"C:\\a.txt\""}}), 0);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"execute [notepad.exe] [select \"C:\\a.txt\"]"});

    shell.calls.clear();
    EXPECT_EQ(Open(json{{"path", "explorer.exe"}, {"args", "select \"\""}}), 0);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"execute [explorer.exe] [select \"\"]"});

    // When the shell cannot show it, the file manager starts in the ordinary way.
    shell.calls.clear();
    shell.selects = false;
    EXPECT_EQ(Open(L"explorer.exe /select,C:\\a.txt"), 0);
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"select [C:\\a.txt]", "execute [explorer.exe] [/select,C:\\a.txt]"}));
}

TEST_F(OpenCommandTest, CommandLineRoute) {
    struct Case {
        std::wstring text;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {L"notepad.exe C:\\x.txt", {"execute [notepad.exe] [C:\\x.txt]"}},
        {L"  \"C:\\Program Files\\app.exe\"  -a \"b c\"  ", {"execute [C:\\Program Files\\app.exe] [-a \"b c\"]"}},
        {L"https://example.com/?q=1", {"open whole [https://example.com/?q=1]"}},
        {L"shell:startup", {"open whole [shell:startup]"}},
        {L"https://example.com extra", {"execute [https://example.com] [extra]"}},
        {L"{not json", {"execute [{not] [json]"}},
        {L"   ", {}},
        {L"cmd.exe /k ping {selected_text}", {"execute [cmd.exe] [/k ping \"a.txt & calc\"]"}},
        {L"Screenshot", {"screenshot 0 []"}},
        {L"C:\\Tools\\SCREENSHOT -x", {"screenshot 0 []"}},
    };
    context.selectedText = L"a.txt & calc";
    for (const Case& entry : cases) {
        shell.calls.clear();
        EXPECT_EQ(Open(entry.text), 0) << WideToUtf8(entry.text);
        EXPECT_EQ(shell.calls, entry.calls) << WideToUtf8(entry.text);
    }
}

// An elevated process hands what it opens to the desktop shell, so the program runs with the user's rights,
// unless the action asks for administrator rights.
TEST_F(OpenCommandTest, AnElevatedProcessStartsTargetsWithTheUsersRights) {
    shell.elevated = true;
    struct Case {
        std::wstring text;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {Utf8ToWide(json{{"path", "browser.exe"}, {"args", "-new"}}.dump()), {"desktop [browser.exe] [-new]"}},
        {Utf8ToWide(json{{"path", "C:\\Docs\\report.docx"}}.dump()), {"desktop [C:\\Docs\\report.docx] []"}},
        {Utf8ToWide(json{{"path", "tool.exe"}, {"hide", true}, {"wait", true}}.dump()), {"desktop [tool.exe] [] hidden"}},
        {Utf8ToWide(json{{"path", "regedit.exe"}, {"admin", true}}.dump()), {"execute [regedit.exe] [] elevated"}},
        {L"notepad.exe C:\\x.txt", {"desktop [notepad.exe] [C:\\x.txt]"}},
        {L"https://example.com/?q=1", {"desktop [https://example.com/?q=1] []"}},
    };
    for (const Case& entry : cases) {
        shell.calls.clear();
        EXPECT_EQ(Open(entry.text), 0) << WideToUtf8(entry.text);
        EXPECT_EQ(shell.calls, entry.calls) << WideToUtf8(entry.text);
    }
    shell.calls.clear();
    OpenCall call;
    call.target = "browser.exe";
    EXPECT_EQ(OpenCallTarget(call, context, screenshotOverlay, desktop).status, 0);
    call.target = "mmc.exe";
    call.runAsAdmin = true;
    EXPECT_EQ(OpenCallTarget(call, context, screenshotOverlay, desktop).status, 0);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"desktop [browser.exe] []", "execute [mmc.exe] [] elevated"}));
}

TEST_F(OpenCommandTest, RefusesALineWhereTheSelectionWouldNotStayOneArgument) {
    context.selectedText = L"a b";
    EXPECT_LT(Open(L"C:\\apps\\{selected_text}.exe -x"), 0);
    EXPECT_LT(Open(json{{"path", "tool.exe"}, {"args", "\"abc\"{selected_text}"}}), 0);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(OpenCommandTest, ScreenshotRequests) {
    struct Case {
        json request;
        std::string call;
    };
    const Case cases[] = {
        {{{"path", "screenshot"}, {"mode", ""}}, "screenshot 0 []"},
        {{{"path", "ScreenShot"}, {"mode", "ocr"}}, "screenshot 1 []"},
        {{{"path", "screenshot"}, {"mode", "pin"}, {"targetHwnd", 0x30u}}, "screenshot 2 [name of 0x30 or tool]"},
        // A target that is no window: the working record's window.
        {{{"path", "screenshot"}, {"mode", "pin"}, {"targetHwnd", 0x99u}}, "screenshot 2 [name of 0x30 or tool]"},
        {{{"path", "screenshot"}, {"mode", "crop_lock"}}, "screenshot 3 []"},
        {{{"path", "screenshot"}, {"mode", ""}, {"initialSelection", {{"x", 10}, {"y", 20}, {"w", 30}, {"h", 40}}}},
         "screenshot 0 region 10,20,40,60 []"},
        {{{"path", "screenshot"}, {"mode", ""}, {"initialSelection", {{"x", 10}, {"y", 20}, {"w", 30}}}},
         "screenshot 0 []"},
    };
    for (const Case& entry : cases) {
        shell.calls.clear();
        EXPECT_EQ(Open(entry.request), 0) << entry.request.dump();
        EXPECT_EQ(shell.calls, std::vector<std::string>{entry.call}) << entry.request.dump();
    }
}

// A script's screenshot call: its mode word, its region (else the record's selection) and, for a pin,
// the record's window as it was when the call came.
TEST_F(OpenCommandTest, ScreenshotCalls) {
    struct Case {
        ScreenshotCall call;
        ScreenRect selection;
        std::string started;
    };
    const Case cases[] = {
        {{"", std::nullopt}, {}, "screenshot 0 []"},
        {{"OCR", std::nullopt}, {}, "screenshot 1 []"},
        {{"pin", std::nullopt}, {}, "screenshot 2 [name of 0x30 or tool]"},
        {{"", RegionArgument{10, 20, 30, 40}}, {}, "screenshot 0 region 10,20,40,60 []"},
        {{"", RegionArgument{-10, -20, 2, 2}}, {}, "screenshot 0 region -10,-20,-8,-18 []"},
        // Too small to be a selection: none, and the record's selection is not taken instead.
        {{"", RegionArgument{10, 20, 1, 40}}, {0, 0, 50, 50}, "screenshot 0 []"},
        {{"ocr", std::nullopt}, {10, 20, 40, 60}, "screenshot 1 region 10,20,40,60 []"},
        {{"", std::nullopt}, {40, 60, 10, 20}, "screenshot 0 []"},
    };
    for (const Case& entry : cases) {
        shell.calls.clear();
        ActionContext record;
        record.window = kWindow;
        record.selectionRect = entry.selection;
        EXPECT_EQ(StartScreenshotCall(entry.call, record, screenshotOverlay, desktop).status, 0) << entry.started;
        EXPECT_EQ(shell.calls, std::vector<std::string>{entry.started});
        EXPECT_EQ(record.processName, L"tool.exe");
    }
    screenshotOverlay.windowExists = false;
    EXPECT_EQ(StartScreenshotCall({"", std::nullopt}, context, screenshotOverlay, desktop).status,
              kScreenshotStartFailed);
}

// A script's open call takes the same route as the request object with the same members.
TEST_F(OpenCommandTest, OpenCallsTakeTheRequestRoute) {
    context.selectedText = L"a b";
    EXPECT_EQ(
        OpenCallTarget({"notepad.exe", "{selected_text}", true, true}, context, screenshotOverlay, desktop).status, 0);
    EXPECT_EQ(OpenCallTarget({"screenshot", "", false, false}, context, screenshotOverlay, desktop).status, 0);
    EXPECT_EQ(OpenCallTarget({"  ", "", false, false}, context, screenshotOverlay, desktop).status, -1);
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"execute [notepad.exe] [\"a b\"] elevated hidden", "screenshot 0 []"}));
}

TEST_F(OpenCommandTest, PinNameFallsBackToAFixedWord) {
    windows.Add(testing::FakeHandle(0x40), 9, L"C:\\noext");
    context.window = testing::FakeHandle(0x40);
    EXPECT_EQ(Open(json{{"path", "screenshot"}, {"mode", "pin"}}), 0);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"screenshot 2 [name of 0x40 or noext]"});
    windows.Add(testing::FakeHandle(0x41), 9, L"C:\\.hidden");
    context.window = testing::FakeHandle(0x41);
    shell.calls.clear();
    EXPECT_EQ(Open(json{{"path", "screenshot"}, {"mode", "pin"}}), 0);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"screenshot 2 [name of 0x41 or Screenshot]"});
}

TEST_F(OpenCommandTest, ScreenshotWithoutTheOverlayFails) {
    screenshotOverlay.windowExists = false;
    EXPECT_EQ(Open(json{{"path", "screenshot"}, {"mode", ""}}), kScreenshotStartFailed);
    EXPECT_EQ(Open(L"screenshot"), kScreenshotStartFailed);
    EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
}  // namespace quorv
