// Expansion of action texts and the readers of open and screenshot requests.
#include "actions/commands/open_request.h"

#include <gtest/gtest.h>

#include <map>

#include "app/util/text_conversion.h"
#include "window_test_fakes.h"

namespace quorv {
namespace {

using nlohmann::json;
using Arguments = std::vector<std::wstring>;

class ExpansionTest : public ::testing::Test {
protected:
    ExpansionTest() {
        context.processPath = L"C:\\Program Files\\Tool\\tool.exe";
        context.processName = L"tool.exe";
        sources.clipboardText = [this] {
            ++clipboardReads;
            return clipboard;
        };
        sources.environmentVariable = [this](const std::wstring& name) -> std::optional<std::wstring> {
            const auto found = environment.find(name);
            if (found == environment.end()) {
                return std::nullopt;
            }
            return found->second;
        };
    }

    // The expanded text, or "<refused>".
    std::wstring Expand(const std::wstring& text, InsertedValueForm form = InsertedValueForm::CommandLine) {
        return ExpandActionText(text, context, sources, form).value_or(L"<refused>");
    }

    ActionContext context;
    ExpansionSources sources;
    std::wstring clipboard = L"from clipboard";
    int clipboardReads = 0;
    std::map<std::wstring, std::wstring> environment = {
        {L"SYSTEMROOT", L"C:\\Windows"},
        {L"PATH", L"C:\\bin;C:\\tools"},
        {L"HOLDS_PLACEHOLDER", L"{selected_text}"},
    };
};

TEST_F(ExpansionTest, SelectionStaysOneLiteralArgument) {
    // Quotes, blanks, environment references, placeholders, shell operators and backslashes in the
    // selection: each stays exactly the selected text, as one argument, wherever the action puts it.
    const std::vector<std::wstring> selections = {
        L"a\" b %PATH% \"c",
        L"plain",
        L"",
        L"two words",
        L"\"",
        L"\"\"",
        L"x {clipboard} y {process_path}",
        L"a&calc.exe",
        L"tab\there",
        L"ends with backslash\\",
        L"ends with two\\\\",
        L"back\\\"slash quote",
        L"\\\\server\\share\\",
        L"--flag --other=\"1 2\"",
        L"%HOLDS_PLACEHOLDER%",
    };
    struct Template {
        const wchar_t* text;
        std::wstring prefix;  // what the argument holds before the selection
        std::wstring suffix;
        std::size_t index;  // where the argument is in the list
        std::size_t count;  // how many arguments the line has
    };
    const std::vector<Template> templates = {
        {L"notepad.exe {selected_text}", L"", L"", 1, 2},
        {L"notepad.exe \"{selected_text}\"", L"", L"", 1, 2},
        {L"tool --name={selected_text} --last", L"--name=", L"", 1, 3},
        {L"tool \"before {selected_text} after\" tail", L"before ", L" after", 1, 3},
        {L"tool C:\\dir\\{selected_text}", L"C:\\dir\\", L"", 1, 2},
        {L"tool \"C:\\dir\\{selected_text}\"", L"C:\\dir\\", L"", 1, 2},
        {L"tool \"{selected_text}\\\"quoted\\\"\"", L"", L"\"quoted\"", 1, 2},
        {L"tool {selected_text}{selected_text} end", L"", L"", 1, 3},
    };
    for (const std::wstring& selection : selections) {
        context.selectedText = selection;
        for (const Template& entry : templates) {
            const std::wstring line = Expand(entry.text);
            const Arguments arguments = SplitCommandLine(line);
            const std::string where =
                WideToUtf8(L"selection [" + selection + L"] in [" + entry.text + L"] gave [" + line + L"]");
            ASSERT_EQ(arguments.size(), entry.count) << where;
            std::wstring expected = entry.prefix + selection + entry.suffix;
            if (std::wstring(entry.text).find(L"{selected_text}{selected_text}") != std::wstring::npos) {
                expected = selection + selection;
            }
            EXPECT_EQ(arguments[entry.index], expected) << where;
            EXPECT_EQ(arguments.front(), SplitCommandLine(entry.text).front()) << where;
        }
    }
}

TEST_F(ExpansionTest, ExpandsTheActionsOwnTextInOnePass) {
    context.selectedText = L"sel";
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"notepad.exe %systemroot%\\system32\\drivers\\etc\\hosts",
         L"notepad.exe %systemroot%\\system32\\drivers\\etc\\hosts"},
        {L"notepad.exe %SYSTEMROOT%\\system32\\drivers\\etc\\hosts",
         L"notepad.exe C:\\Windows\\system32\\drivers\\etc\\hosts"},
        {L"%UNDEFINED%\\x %PATH%", L"%UNDEFINED%\\x C:\\bin;C:\\tools"},
        {L"100% done, 50%", L"100% done, 50%"},
        {L"%%", L"%%"},
        // A variable's value is not searched again.
        {L"echo %HOLDS_PLACEHOLDER%", L"echo {selected_text}"},
        {L"open {process_name} at {process_path}", L"open \"tool.exe\" at \"C:\\Program Files\\Tool\\tool.exe\""},
        {L"paste {clipboard}", L"paste \"from clipboard\""},
        {L"{selected_text", L"{selected_text"},
        {L"", L""},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(Expand(entry.text), entry.expected) << WideToUtf8(entry.text);
    }
}

TEST_F(ExpansionTest, ArgumentLinesHaveNoProgramName) {
    context.selectedText = L"x\" --evil \"y";
    EXPECT_EQ(Expand(L"{selected_text}", InsertedValueForm::ArgumentLine), L"\"x\\\" --evil \\\"y\"");
    EXPECT_EQ(SplitCommandLine(L"p " + Expand(L"-a {selected_text} -b", InsertedValueForm::ArgumentLine)),
              (Arguments{L"p", L"-a", context.selectedText, L"-b"}));
}

TEST_F(ExpansionTest, ValueInTheProgramNameCannotSplitIt) {
    // A quoted program name cannot hold quotes: they are left out of the value.
    context.selectedText = L"my \"tool\"";
    EXPECT_EQ(SplitCommandLine(Expand(L"\"C:\\apps\\{selected_text}.exe\" -x")),
              (Arguments{L"C:\\apps\\my tool.exe", L"-x"}));
    EXPECT_EQ(SplitCommandLine(Expand(L"{selected_text} -x")), (Arguments{L"my tool", L"-x"}));
    // In a bare program name a blank would end it: such a line is refused.
    EXPECT_EQ(Expand(L"C:\\apps\\{selected_text}.exe -x"), L"<refused>");
    context.selectedText = L"tool";
    EXPECT_EQ(Expand(L"C:\\apps\\{selected_text}.exe -x"), L"C:\\apps\\tool.exe -x");
}

TEST_F(ExpansionTest, RefusesAValueWhereNoQuotingCanHoldIt) {
    // Right after a closing quote, an opening quote would read as a literal quote instead.
    context.selectedText = L"a b";
    EXPECT_EQ(Expand(L"tool \"abc\"{selected_text}"), L"<refused>");
    context.selectedText = L"ab";
    EXPECT_NE(Expand(L"tool \"abc\"{selected_text}"), L"<refused>");
}

TEST_F(ExpansionTest, AValueInABareProgramNameCannotRewriteTheOtherArguments) {
    // The same number of arguments is not enough: "Pq" and "ra b" would replace "P.." and "a b".
    struct Case {
        std::wstring clipboard;
        std::wstring text;
        bool refused;
    };
    const Case cases[] = {
        {L"q r", L"P{clipboard}\"a b\"", true},       {L"q r", L"P{clipboard} \"a b\"", true},
        {L"q\"r", L"P{clipboard} x \"a b\"", false},  {L"qr", L"P{clipboard}\"a b\"", false},
        {L"q r", L"\"P{clipboard}\" \"a b\"", false},
    };
    for (const Case& c : cases) {
        clipboard = c.clipboard;
        const std::wstring line = Expand(c.text);
        EXPECT_EQ(line == L"<refused>", c.refused) << WideToUtf8(c.text) << " -> " << WideToUtf8(line);
    }
    clipboard = L"q r";
    EXPECT_EQ(SplitCommandLine(Expand(L"\"P{clipboard}\" \"a b\"")), (Arguments{L"Pq r", L"a b"}));
}

TEST_F(ExpansionTest, LiteralFormPutsValuesInAsTheyAreAndStillNeverRescans) {
    context.selectedText = L"a b %PATH% {clipboard}";
    EXPECT_EQ(Expand(L"https://example.com/?q={selected_text}&x=%SYSTEMROOT%", InsertedValueForm::Literal),
              L"https://example.com/?q=a b %PATH% {clipboard}&x=C:\\Windows");
    EXPECT_EQ(clipboardReads, 0);
}

TEST_F(ExpansionTest, ClipboardIsReadOnlyWhenAskedFor) {
    EXPECT_EQ(Expand(L"x"), L"x");
    EXPECT_EQ(clipboardReads, 0);
    clipboard = L"has \"quote\"";
    EXPECT_EQ(SplitCommandLine(Expand(L"tool {clipboard} {clipboard}")),
              (Arguments{L"tool", L"has \"quote\"", L"has \"quote\""}));
    EXPECT_EQ(clipboardReads, 2);
}

TEST(OpenTextHelpers, ReplaceAllNeverSearchesItsReplacement) {
    std::wstring text = L"aaa";
    ReplaceAll(text, L"a", L"aa");
    EXPECT_EQ(text, L"aaaaaa");
    text = L"abc";
    ReplaceAll(text, L"", L"x");
    EXPECT_EQ(text, L"abc");
    text = L"{x}{x}-{x}";
    ReplaceAll(text, L"{x}", L"");
    EXPECT_EQ(text, L"-");
}

TEST(OpenTextHelpers, TrimUnquoteAndPathComponents) {
    EXPECT_EQ(TrimWhiteSpace(L" \t a b \r\n"), L"a b");
    EXPECT_EQ(TrimWhiteSpace(L"   "), L"");
    EXPECT_EQ(TrimAndUnquote(L"  \" a \"  "), L" a ");
    EXPECT_EQ(TrimAndUnquote(L"\"\"x\"\""), L"\"x\"");
    EXPECT_EQ(TrimAndUnquote(L"\""), L"\"");
    EXPECT_EQ(TrimAndUnquote(L"\"open"), L"\"open");
    EXPECT_EQ(LastPathComponent(L"C:\\Windows/System32\\notepad.exe"), L"notepad.exe");
    EXPECT_EQ(LastPathComponent(L"calc"), L"calc");
    EXPECT_EQ(LastPathComponent(L"C:\\dir\\"), L"");
    EXPECT_EQ(ToLowerWide(L"SCREENSHOT"), L"screenshot");
}

TEST(OpenTextHelpers, SplitsCommandLinesLikeTheSystem) {
    struct Case {
        const wchar_t* line;
        Arguments expected;
    };
    const Case cases[] = {
        {L"prog", {L"prog"}},
        {L"\"C:\\Program Files\\a.exe\" -x", {L"C:\\Program Files\\a.exe", L"-x"}},
        {L"C:\\dir\\a.exe \"b c\" d", {L"C:\\dir\\a.exe", L"b c", L"d"}},
        {L"p a\\\\\"b c\"", {L"p", L"a\\b c"}},
        {L"p a\\\"b", {L"p", L"a\"b"}},
        {L"p \"\"", {L"p", L""}},
        {L"p \"a\"\"\"b\"", {L"p", L"a\"b"}},
        {L"p a\\b\\ c", {L"p", L"a\\b\\", L"c"}},
        {L"p   ", {L"p"}},
        {L"", {}},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(SplitCommandLine(entry.line), entry.expected) << WideToUtf8(entry.line);
    }
}

TEST(OpenTextHelpers, ArgumentLineAfterTheFirstToken) {
    EXPECT_EQ(ArgumentLineAfterFirstToken(L"notepad.exe  a b  "), L"a b");
    EXPECT_EQ(ArgumentLineAfterFirstToken(L"\"C:\\a b\\x.exe\" -y \"z\""), L"-y \"z\"");
    EXPECT_EQ(ArgumentLineAfterFirstToken(L"\"unclosed quote"), L"");
    EXPECT_EQ(ArgumentLineAfterFirstToken(L"single"), L"");
}

TEST(OpenTextHelpers, SelectInFolderFormOnlyForTheFileManager) {
    struct Case {
        const wchar_t* program;
        const wchar_t* arguments;
        std::optional<std::wstring> path;
    };
    const Case cases[] = {
        {L"explorer.exe", L"select \"C:\\Program Files\\Tool\\tool.exe\"", L"C:\\Program Files\\Tool\\tool.exe"},
        {L"C:\\Windows\\EXPLORER.EXE", L"  SELECT C:\\a.txt ", L"C:\\a.txt"},
        {L"explorer", L"/select,\"C:\\b c.txt\"", L"C:\\b c.txt"},
        {L"notepad.exe", L"select \"C:\\a.txt\"", std::nullopt},
        {L"explorer.exe", L"select    ", std::nullopt},
        {L"explorer.exe", L"select \"\"", std::nullopt},
        {L"explorer.exe", L"C:\\folder", std::nullopt},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(SelectInFolderPath(entry.program, entry.arguments), entry.path) << WideToUtf8(entry.arguments);
    }
}

TEST(OpenTextHelpers, ShellOpenedPrefixes) {
    EXPECT_TRUE(IsShellOpenedLine(L"HTTPS://example.com"));
    EXPECT_TRUE(IsShellOpenedLine(L"http://example.com/a b"));
    EXPECT_TRUE(IsShellOpenedLine(L"shell:startup"));
    EXPECT_FALSE(IsShellOpenedLine(L"notepad.exe https://example.com"));
}

TEST(ScreenshotRequestReaders, CaptureModeWords) {
    struct Case {
        json request;
        CaptureMode mode;
    };
    const Case cases[] = {
        {json{{"mode", ""}}, CaptureMode::Free},
        {json{{"mode", "ocr"}}, CaptureMode::TextRecognition},
        {json{{"mode", "PIN"}}, CaptureMode::Pin},
        {json{{"mode", "crop_lock"}}, CaptureMode::CropLock},
        {json{{"mode", "CropLock"}}, CaptureMode::CropLock},
        {json{{"mode", "crop-lock"}}, CaptureMode::CropLock},
        {json{{"mode", "long"}}, CaptureMode::Free},
        {json{{"mode", 2}}, CaptureMode::Free},
        {json{{"captureMode", "pin"}}, CaptureMode::Pin},
        {json{{"mode", "ocr"}, {"captureMode", "pin"}}, CaptureMode::TextRecognition},
        {json::object(), CaptureMode::Free},
        {json::array(), CaptureMode::Free},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(ReadCaptureMode(entry.request), entry.mode) << entry.request.dump();
    }
}

TEST(ScreenshotRequestReaders, InitialSelection) {
    struct Case {
        const char* region;
        bool usable;
        ScreenRect rect;
    };
    const Case cases[] = {
        {R"({"x": 10, "y": 20, "w": 100, "h": 50})", true, {10, 20, 110, 70}},
        {R"({"x": 10.4, "y": 10.5, "w": 100, "h": 1})", false, {10, 11, 110, 12}},
        {R"({"x": 10, "y": 20, "w": -5, "h": 30})", true, {5, 20, 10, 50}},
        {R"({"x": -10.5, "y": 0, "w": 3, "h": 3})", true, {-11, 0, -8, 3}},
        {R"({"x": 0.25, "y": 0, "w": 0.5, "h": 2})", false, {0, 0, 1, 2}},
        {R"({"x": 0, "y": 0, "w": 2, "h": 2})", true, {0, 0, 2, 2}},
        {R"({"left": 50, "top": 60, "right": 10, "bottom": 20})", true, {10, 20, 50, 60}},
        {R"({"x": 1, "y": 2, "w": 30})", false, {}},
        {R"({"x": 1, "y": 2, "w": 30, "h": true})", false, {}},
        {R"({"x": "1", "y": 2, "w": 30, "h": 30})", false, {}},
        {R"({"x": 1e300, "y": 2, "w": 30, "h": 30})", false, {}},
    };
    for (const Case& entry : cases) {
        ScreenRect rect;
        const json request = {{"initialSelection", json::parse(entry.region)}};
        EXPECT_EQ(ReadInitialSelection(request, rect), entry.usable) << entry.region;
        if (entry.rect != ScreenRect{}) {
            EXPECT_EQ(rect, entry.rect) << entry.region;
        }
    }
    ScreenRect rect;
    EXPECT_FALSE(ReadInitialSelection(json{{"initialSelection", json::array({1, 2, 3, 4})}}, rect));
    EXPECT_FALSE(ReadInitialSelection(json::object(), rect));
    EXPECT_FALSE(ReadInitialSelection(json("text"), rect));
}

TEST(ScreenshotRequestReaders, FiniteNumbers) {
    const json object = {{"n", 2.5}, {"i", -3}, {"u", 7u}, {"b", true}, {"s", "1"}};
    double value = 0;
    EXPECT_TRUE(ReadFiniteNumber(object, "n", value));
    EXPECT_EQ(value, 2.5);
    EXPECT_TRUE(ReadFiniteNumber(object, "i", value));
    EXPECT_EQ(value, -3);
    EXPECT_TRUE(ReadFiniteNumber(object, "u", value));
    EXPECT_FALSE(ReadFiniteNumber(object, "b", value));
    EXPECT_FALSE(ReadFiniteNumber(object, "s", value));
    EXPECT_FALSE(ReadFiniteNumber(object, "missing", value));
    EXPECT_FALSE(ReadFiniteNumber(json::array(), "n", value));
}

TEST(ScreenshotRequestReaders, TargetWindow) {
    testing::FakeWindows windows;
    windows.Add(testing::FakeHandle(0x50), 1);
    struct Case {
        json value;
        WindowHandle window;
    };
    const Case cases[] = {
        {json(0x50u), testing::FakeHandle(0x50)},
        {json(std::int64_t{0x50}), testing::FakeHandle(0x50)},
        {json(0), nullptr},
        {json(-0x50), nullptr},
        {json("80"), nullptr},
        {json(80.0), nullptr},
        {json(0x60u), nullptr},  // not a window (closed)
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(ReadTargetWindow(json{{"targetHwnd", entry.value}}, windows), entry.window) << entry.value.dump();
    }
    EXPECT_EQ(ReadTargetWindow(json::object(), windows), nullptr);
}

}  // namespace
}  // namespace quorv
