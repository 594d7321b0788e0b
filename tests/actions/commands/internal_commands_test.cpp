// The internal commands over a recording host: which program command each word runs, the
// selection read with its cache, the tray icon switch, the exclusion of the target and page scrolls.
#include "actions/commands/internal_commands.h"

#include <gtest/gtest.h>

#include <variant>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/native/native_actions.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

using nlohmann::json;

class InternalCommandsTest : public ::testing::Test {
protected:
    InternalCommandsTest() {
        const auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        host.getClipboardText = [this] { return clipboard; };
        host.setClipboardText = [this](const std::wstring& text) {
            calls.push_back("set clipboard " + WideToUtf8(text));
            clipboard = text;
        };
        host.pressCopy = [this] {
            calls.push_back("Ctrl+C");
            if (!selection.empty()) {
                clipboard = selection;
            }
        };
        host.wait = [this](int ms) { calls.push_back("wait " + std::to_string(ms)); };
        host.togglePause = record("togglePause");
        host.toggleTheme = record("toggleTheme");
        host.setDarkTheme = [this](bool dark) { calls.push_back(dark ? "theme dark" : "theme light"); };
        host.toggleDesktopIcons = record("toggleDesktopIcons");
        host.showSettings = record("showSettings");
        host.exitApp = record("exitApp");
        host.openUserDataFolder = record("openUserDataFolder");
        host.trayIconHidden = [this] { return trayHidden; };
        host.setTrayIconHidden = [this](bool hidden) {
            trayHidden = hidden;
            calls.push_back(std::string("hide_tray_icon ") + (hidden ? "true" : "false"));
            return true;
        };
        host.applySettings = record("applySettings");
        host.showExcludeDialog = [this](const ActionContext& target) {
            calls.push_back("exclude dialog " + WideToUtf8(target.processName));
        };
        host.addExclusionRule = [this](const std::string& kind, const std::string& name) {
            calls.push_back("exclude " + kind + " " + name);
            return exclusionWorks;
        };
        host.showTip = [this](const std::string& text, int ms, const std::string& placement) {
            calls.push_back("tip " + text + "|" + std::to_string(ms) + "|" + placement);
        };
        host.translate = [](const std::string&, const std::string& fallback) { return fallback; };
        host.scrollPage = [this](bool toTop) {
            calls.push_back(toTop ? "scroll top" : "scroll bottom");
            return scrollWorks;
        };
        context.processName = L"notepad.exe";
        context.windowClass = L"Notepad";
    }

    NativeHandlerResult Run(const std::wstring& line) { return RunInternalCommand(line, context, host); }

    InternalCommandHost host;
    ActionContext context;
    std::vector<std::string> calls;
    std::wstring clipboard = L"held";
    std::wstring selection;
    bool trayHidden = false;
    bool exclusionWorks = true;
    bool scrollWorks = true;
};

TEST_F(InternalCommandsTest, EachWordRunsItsCommand) {
    struct Case {
        const wchar_t* line;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {L"togglePause", {"togglePause"}},
        {L"toggleTheme", {"toggleTheme"}},
        {L"setTheme dark", {"theme dark"}},
        {L"setTheme light", {"theme light"}},
        {L"setTheme anything", {"theme light"}},
        {L"setTheme", {}},
        {L"setTheme ", {}},
        {L"toggleDesktopIcons", {"toggleDesktopIcons"}},
        {L"showSettings", {"showSettings"}},
        {L"openUserDataFolder", {"openUserDataFolder"}},
        {L"exitApp", {"exitApp"}},
        {L"ExitApp", {}},
        {L"exitapp", {}},
        {L"", {}},
        {L"nothing at all", {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        const NativeHandlerResult result = Run(c.line);
        EXPECT_EQ(result.status, kStatusOk) << WideToUtf8(c.line);
        EXPECT_FALSE(result.answer.has_value()) << WideToUtf8(c.line);
        EXPECT_EQ(calls, c.expected) << WideToUtf8(c.line);
    }
}

TEST_F(InternalCommandsTest, SelectionIsCopiedOnceAndTheClipboardRestored) {
    selection = L"picked";
    EXPECT_EQ(Run(L"getSelection").answer, "picked");
    EXPECT_EQ(calls, (std::vector<std::string>{"Ctrl+C", "wait 200", "set clipboard held"}));
    EXPECT_EQ(clipboard, L"held");
    EXPECT_EQ(context.selectedText, L"picked");

    calls.clear();
    EXPECT_EQ(Run(L"getSelection").answer, "picked");
    EXPECT_TRUE(calls.empty());
}

TEST_F(InternalCommandsTest, NothingSelectedAnswersWhatTheClipboardHeld) {
    EXPECT_EQ(Run(L"getSelection").answer, "held");
    EXPECT_EQ(clipboard, L"held");
}

TEST_F(InternalCommandsTest, TwoSelectionReadsInOneActionPressCopyOnce) {
    NativeServices services;
    FillInternalCommands(services, host);
    selection = L"from the window";
    EXPECT_EQ(std::get<std::string>(NativeActions::Run(SelectionTextCall{}, context, services)), "from the window");
    EXPECT_EQ(std::get<std::string>(NativeActions::Run(SelectionTextCall{}, context, services)), "from the window");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Ctrl+C"), 1);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        NativeActions::Run(InternalCall{"setTheme", "dark"}, context, services)));
    EXPECT_EQ(calls.back(), "theme dark");
}

TEST_F(InternalCommandsTest, SwitchIconFlipsTheSwitchAndReappliesTheSettings) {
    Run(L"switchIcon");
    Run(L"switchIcon");
    EXPECT_EQ(calls, (std::vector<std::string>{"hide_tray_icon true", "applySettings", "hide_tray_icon false",
                                               "applySettings"}));
    EXPECT_FALSE(trayHidden);
}

TEST_F(InternalCommandsTest, ExcludeAppAddsARuleOrOpensTheDialog) {
    Run(L"excludeApp");
    Run(L"excludeApp ");
    EXPECT_EQ(calls, (std::vector<std::string>{"exclude dialog notepad.exe", "exclude dialog notepad.exe"}));

    calls.clear();
    Run(L"excludeApp process");
    Run(L"excludeApp class");
    Run(L"excludeApp other");
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "exclude process notepad.exe", "tip Excluded Process: notepad.exe|3000|bottom_right",
                         "exclude class Notepad", "tip Excluded Class: Notepad|3000|bottom_right",
                         "exclude process notepad.exe", "tip Excluded Process: notepad.exe|3000|bottom_right"}));

    calls.clear();
    Run(L"excludeApp window");  // the window has no title
    EXPECT_EQ(calls, (std::vector<std::string>{"tip Nothing to exclude|3000|bottom_right"}));

    calls.clear();
    exclusionWorks = false;
    Run(L"excludeApp process");
    EXPECT_EQ(calls.back(), "tip Failed to exclude Process: notepad.exe|3000|bottom_right");
}

TEST_F(InternalCommandsTest, PageScrollAnswersWhetherSomethingScrolled) {
    EXPECT_EQ(Run(L"pageScroll bottom").answer, "true");
    EXPECT_EQ(Run(L"pageScroll top").answer, "true");
    EXPECT_EQ(Run(L"pageScroll").answer, "true");
    scrollWorks = false;
    EXPECT_EQ(Run(L"pageScroll bottom").answer, "false");
    EXPECT_EQ(calls, (std::vector<std::string>{"scroll bottom", "scroll top", "scroll top", "scroll bottom"}));
}

TEST_F(InternalCommandsTest, ABuildWithoutTheStepsDoesNothingAndSucceeds) {
    const InternalCommandHost none;
    for (const wchar_t* line : {L"togglePause", L"getSelection", L"switchIcon", L"excludeApp process", L"exitApp"}) {
        EXPECT_EQ(RunInternalCommand(line, context, none).status, kStatusOk) << WideToUtf8(line);
    }
    EXPECT_EQ(RunInternalCommand(L"pageScroll", context, none).answer, "false");
}

}  // namespace
}  // namespace quorv
