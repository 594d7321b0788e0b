#include "lumo/widgets/code_editor.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixed_width_text.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/utf8.h"
#include "lumo/platform/gpu_test_support.h"
#include "lumo/widgets/caret_navigation.h"
#include "widget_recorder.h"

namespace lumo {
namespace {

const std::vector<std::string> kWords = {"print", "pairs", "pcall", "local", "function", "end"};

// Words of the list that start with the identifier before the caret (none for an empty one).
std::vector<std::string> wordsFor(const std::string& text, size_t caret) {
    const size_t end = utf8ByteOffset(text, caret);
    size_t start = end;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_'))
        --start;
    const std::string prefix = text.substr(start, end - start);
    std::vector<std::string> out;
    if (prefix.empty())
        return out;
    for (const auto& w : kWords) {
        if (w.rfind(prefix, 0) == 0)
            out.push_back(w);
    }
    return out;
}

// A 400 x 200 editor in an active 500 x 400 window, focused, with the word-list provider; text measured
// 8 per code point.
struct EditorWindow {
    EditorWindow() {
        window.onSizeChanged(500, 400);
        editor->setSize(400, 200);
        editor->setCompletionProvider(wordsFor);
        window.setRootWidget(Column::create({editor}));
        window.setWindowActive(true);
        frame();
        window.dispatchMouseDown(200, 100, kButtonPrimary, 0);
        window.dispatchMouseUp(200, 100, kButtonPrimary, 0);
        frame();
    }
    void frame() {
        canvas = test::WidgetRecorder();
        window.renderFrame(&canvas);
    }
    void key(int code, int mods = 0) {
        window.dispatchKey(code, mods, true);
        window.dispatchKey(code, mods, false);
        frame();
    }
    void type(const std::string& s) {
        for (char c : s) {
            window.dispatchKey(kKeyUnknown, 0, true);
            window.dispatchChar(static_cast<unsigned char>(c));
        }
        frame();
    }
    // Enter as the system sends it: the key, then its carriage-return character.
    void enter() {
        window.dispatchKey(kKeyEnter, 0, true);
        window.dispatchChar('\r');
        frame();
    }

    test::FixedWidthText measure{8};
    HeadlessWindow window;
    std::shared_ptr<CodeEditor> editor = CodeEditor::create();
    test::WidgetRecorder canvas;
};

TEST(CodeEditorTest, ConstructionDefaults) {
    CodeEditor e;
    EXPECT_EQ(e.debugName(), "CodeEditor");
    EXPECT_EQ(e.fontFamily, "Consolas");
    EXPECT_EQ(e.fontSize, 14.0f);
    EXPECT_EQ(e.tabSize, 2);
    EXPECT_TRUE(e.smartIndent);
    EXPECT_TRUE(e.multiline);
    EXPECT_TRUE(e.showLineNumbers);
    EXPECT_TRUE(e.placeholder.empty());
    EXPECT_EQ(e.textInsetLeft(), 54.0f);
    e.setShowLineNumbers(false);
    EXPECT_EQ(e.textInsetLeft(), 10.0f);
}

TEST(CodeEditorTest, GutterWidensWithTheDigitsOfTheLineCount) {
    struct Case {
        size_t lines;
        float gutter;
        size_t tableSize;
    };
    const Case cases[] = {{1, 44.0f, 1}, {9, 44.0f, 9}, {99, 44.0f, 99}, {1000, 54.6f, 1000}};
    for (const Case& c : cases) {
        EditorWindow w;
        std::string text;
        for (size_t i = 1; i < c.lines; ++i)
            text += "x\n";
        w.editor->setText(text);
        w.frame();
        EXPECT_NEAR(w.editor->gutterWidth, c.gutter, 1e-4f) << c.lines;
        EXPECT_EQ(w.editor->lineStarts.size(), c.tableSize) << c.lines;
        EXPECT_NEAR(w.editor->textInsetLeft(), 10.0f + c.gutter, 1e-4f) << c.lines;
    }
}

TEST(CodeEditorTest, LineStartsCountUtf16Units) {
    EditorWindow w;
    w.editor->setText("a\xF0\x9F\x98\x80\n\xC3\xA9\nz");  // a, an emoji (two units), é
    w.frame();
    EXPECT_EQ(w.editor->lineStarts, (std::vector<uint32_t>{0, 4, 6}));
}

TEST(CodeEditorTest, CompletionKeysSelectWrapAndAccept) {
    struct Case {
        const char* name;
        std::vector<int> moves;  // Up or Down
        bool enter;              // else Tab
        std::string expected;
    };
    const Case cases[] = {
        {"the first with Enter", {}, true, "print"},
        {"Down with Tab", {kKeyDown}, false, "pairs"},
        {"Down past the last wraps", {kKeyDown, kKeyDown, kKeyDown}, true, "print"},
        {"Up from the first wraps", {kKeyUp}, true, "pcall"},
    };
    for (const Case& c : cases) {
        EditorWindow w;
        std::vector<std::string> changes;
        w.editor->setOnChanged([&](const std::string& t) { changes.push_back(t); });
        w.type("p");
        EXPECT_EQ(w.editor->completions, (std::vector<std::string>{"print", "pairs", "pcall"})) << c.name;
        EXPECT_FALSE(w.editor->completionRect.isEmpty()) << c.name;
        for (int k : c.moves)
            w.key(k);
        if (c.enter) {
            w.enter();
        } else {
            w.window.dispatchKey(kKeyTab, 0, true);
            w.frame();
        }
        EXPECT_EQ(w.editor->text, c.expected) << c.name;
        EXPECT_EQ(w.editor->caret, c.expected.size()) << c.name;
        EXPECT_TRUE(w.editor->completions.empty()) << c.name;
        EXPECT_TRUE(w.editor->completionRect.isEmpty()) << c.name;
        EXPECT_EQ(changes.back(), c.expected) << c.name;
        // The acceptance is one undo step back to the prefix.
        w.key(kKeyZ, kModCtrl);
        EXPECT_EQ(w.editor->text, "p") << c.name;
        // With the list closed, the next Enter is a line break again.
        w.key(kKeyEscape);
        w.enter();
        EXPECT_EQ(w.editor->text, "p\n") << c.name;
    }
}

TEST(CodeEditorTest, TheWordBeforeTheCaretIsReplacedWithDotsAndDigits) {
    EditorWindow w;
    w.editor->setCompletionProvider([](const std::string&, size_t) { return std::vector<std::string>{"string.len"}; });
    w.editor->setText("x = str.l2 + 1");
    w.editor->caret = w.editor->anchor = w.editor->extent = 10;
    w.key(kKeySpace, kModCtrl);
    ASSERT_EQ(w.editor->completions.size(), 1u);
    w.key(kKeyTab);
    EXPECT_EQ(w.editor->text, "x = string.len + 1");
    EXPECT_EQ(w.editor->caret, 14u);
}

TEST(CodeEditorTest, ListStaysWhileEditingThePrefixAndClosesOtherwise) {
    EditorWindow w;
    w.type("pr");
    EXPECT_EQ(w.editor->completions, (std::vector<std::string>{"print"}));
    w.window.dispatchKey(kKeyBackspace, 0, true);
    w.frame();
    EXPECT_EQ(w.editor->text, "p");
    EXPECT_EQ(w.editor->completions.size(), 3u);
    w.key(kKeyEscape);
    EXPECT_TRUE(w.editor->completions.empty());
    EXPECT_EQ(w.editor->text, "p");

    w.key(kKeySpace, kModCtrl);
    EXPECT_EQ(w.editor->completions.size(), 3u);
    w.key(kKeyLeft);
    EXPECT_TRUE(w.editor->completions.empty());

    // Ctrl+Space with nothing to offer, or with a selection, shows nothing.
    w.editor->setText("zz");
    w.key(kKeySpace, kModCtrl);
    EXPECT_TRUE(w.editor->completions.empty());
    w.editor->setText("pr");
    w.key(kKeyA, kModCtrl);
    w.key(kKeySpace, kModCtrl);
    EXPECT_TRUE(w.editor->completions.empty());
    EXPECT_TRUE(w.editor->completionRect.isEmpty());

    // The wheel and the loss of focus close the list.
    w.editor->setText("p");
    w.key(kKeySpace, kModCtrl);
    ASSERT_FALSE(w.editor->completions.empty());
    w.window.dispatchWheel(200, 100, 0, -1, 0);
    EXPECT_TRUE(w.editor->completions.empty());
    w.key(kKeySpace, kModCtrl);
    w.window.setWindowActive(false);
    EXPECT_TRUE(w.editor->completions.empty());
}

TEST(CodeEditorTest, ClickOnARowAcceptsItAndElsewhereCloses) {
    EditorWindow w;
    w.type("p");
    const Rect list = w.editor->completionRect;
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.height(), 72.0f);
    if (!w.editor->layoutCache) {
        // Without a system layout the list sits at the bottom left of the text area.
        EXPECT_EQ(list.left, w.editor->textInsetLeft());
        EXPECT_EQ(list.bottom, 192.0f);
    }
    const Point row2 = w.editor->localToGlobal({list.left + 10, list.top + 24 + 5});
    w.window.dispatchMouseDown(row2.x, row2.y, kButtonPrimary, 0);
    w.window.dispatchMouseUp(row2.x, row2.y, kButtonPrimary, 0);
    w.frame();
    EXPECT_EQ(w.editor->text, "pairs");

    w.type(" p");
    ASSERT_FALSE(w.editor->completions.empty());
    w.window.dispatchMouseDown(30 + w.editor->textInsetLeft(), 12, kButtonPrimary, 0);
    w.window.dispatchMouseUp(30 + w.editor->textInsetLeft(), 12, kButtonPrimary, 0);
    w.frame();
    EXPECT_TRUE(w.editor->completions.empty());
    EXPECT_EQ(w.editor->text, "pairs p");
}

TEST(CodeEditorTest, ListShowsSixRowsAndFollowsTheSelection) {
    EditorWindow w;
    std::vector<std::string> many;
    for (int i = 0; i < 9; ++i)
        many.push_back("w" + std::to_string(i));
    w.editor->setCompletionProvider([many](const std::string&, size_t) { return many; });
    w.key(kKeySpace, kModCtrl);
    EXPECT_EQ(w.editor->completionRect.height(), 144.0f);
    EXPECT_EQ(w.editor->completionRect.width(), 320.0f);
    for (int i = 0; i < 7; ++i)
        w.key(kKeyDown);
    std::vector<std::string> drawn;
    for (const auto& t : w.canvas.texts) {
        if (t.text.size() == 2 && t.text[0] == 'w')
            drawn.push_back(t.text);
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"w2", "w3", "w4", "w5", "w6", "w7"}));
}

TEST(CodeEditorTest, ListPlacementBelowAboveAndClamped) {
    struct Case {
        const char* name;
        float editorHeight;
        std::optional<Rect> caretLine;  // x, line top, x, line bottom
        Rect expected;
    };
    const Case cases[] = {
        {"below the caret line", 200, Rect{20, 30, 20, 47}, {74, 47, 374, 119}},
        {"above near the bottom", 200, Rect{20, 150, 20, 167}, {74, 78, 374, 150}},
        {"kept left of the right edge", 200, Rect{200, 30, 200, 47}, {78, 47, 378, 119}},
        {"without a layout: bottom left", 200, std::nullopt, {54, 120, 354, 192}},
        {"above but kept 8 from the top", 150, Rect{0, 60, 0, 77}, {54, 8, 354, 80}},
    };
    for (const Case& c : cases) {
        CompletionListGeometry g;
        g.editorWidth = 400;
        g.editorHeight = c.editorHeight;
        g.textLeft = 54;
        g.rightInset = 10;
        g.listWidth = 300;
        g.listHeight = 72;
        const Rect r = placeCompletionList(g, c.caretLine);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

TEST(CodeEditorTest, LineBoxesFromTheLayoutLinesFollowLineFeedsNotWraps) {
    struct Case {
        std::string shown;
        std::vector<std::string> visualLines;  // 16 high each
        std::vector<float> tops;               // of each logical line
    };
    const Case cases[] = {
        {"ab\ncd ef\n\nz", {"ab", "cd ", "ef", "", "z"}, {0, 16, 48, 64}},
        {"a\n", {"a"}, {0, 16}},  // the empty last line the build left out
        {"", {""}, {0}},
        {"x\r\ny", {"x", "y"}, {0, 16}},
    };
    for (const Case& c : cases) {
        TextLayout whole;
        for (size_t i = 0; i < c.visualLines.size(); ++i)
            whole.lines.push_back({c.visualLines[i], 10.0f, 0.0f, 16.0f * static_cast<float>(i)});
        whole.height = 16.0f * static_cast<float>(c.visualLines.size());
        const std::vector<Rect> boxes = logicalLineBoxes(whole, c.shown);
        std::vector<float> tops;
        for (const Rect& r : boxes) {
            tops.push_back(r.top);
            EXPECT_EQ(r.height(), 16.0f) << c.shown;
        }
        EXPECT_EQ(tops, c.tops) << c.shown;
    }
}

// With the system text engine (under Windows): the list follows the caret line and the gutter numbers the
// lines right-aligned before the text.
TEST(CodeEditorTest, WithALayoutTheListFollowsTheCaretLineAndLinesAreNumbered) {
    EditorWindow w;
    struct Case {
        std::string text;
        bool above;
    };
    const Case cases[] = {{"p", false}, {"a\na\na\na\na\na\na\na\np", true}};
    for (const Case& c : cases) {
        w.editor->setText(c.text);
        w.frame();
        w.key(kKeySpace, kModCtrl);
        const NativeTextLayout* layout = w.editor->layoutCache ? w.editor->layoutCache->layout.get() : nullptr;
        if (!layout)
            GTEST_SKIP() << "no system text engine";
        // The caret is on the last line: where the engine cannot hit-test, the last line of the build.
        std::optional<Rect> caretRect = textCaretRect(layout, w.editor->caret);
        if (!caretRect)
            caretRect = logicalLineBoxes(w.editor->layoutCache->whole, c.text).back();
        const float lineTop = caretRect->top + 8.0f - w.editor->scrollY;
        const Rect list = w.editor->completionRect;
        ASSERT_FALSE(list.isEmpty()) << c.text;
        if (c.above) {
            EXPECT_NEAR(list.bottom, lineTop, 0.01f);
        } else {
            EXPECT_NEAR(list.top, lineTop + caretRect->height(), 0.01f);
        }
        std::vector<std::string> numbers;
        for (const auto& t : w.canvas.texts) {
            if (!t.text.empty() && std::isdigit(static_cast<unsigned char>(t.text[0]))) {
                numbers.push_back(t.text);
                EXPECT_LT(t.x, w.editor->textInsetLeft() - 12.0f) << t.text;
                EXPECT_GT(t.x, 10.0f) << t.text;
            }
        }
        EXPECT_EQ(numbers.size(), w.editor->lineStarts.size()) << c.text;
    }
}

TEST(CodeEditorTest, HighlighterRunsOncePerDistinctTextAndFont) {
    EditorWindow w;
    std::vector<std::string> calls;
    w.editor->setHighlighter([&](const std::string& text, const Font& font) {
        calls.push_back(text + "@" + std::to_string(static_cast<int>(font.size())));
        TextFontRange r;
        r.start = 0;
        r.length = 1;
        return std::vector<TextFontRange>{r};
    });
    w.editor->setText("local x");
    for (int i = 0; i < 3; ++i)
        w.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"local x@14"}));
    EXPECT_EQ(w.editor->highlightRanges("local x", w.editor->displayFont()).size(), 1u);
    w.editor->setFontSize(16);
    w.frame();
    w.editor->setText("local x");
    w.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"local x@14", "local x@16"}));
    // A new highlighter drops the cache.
    int second = 0;
    w.editor->setHighlighter([&](const std::string&, const Font&) {
        ++second;
        return std::vector<TextFontRange>{};
    });
    w.frame();
    w.frame();
    EXPECT_EQ(second, 1);
}

TEST(CodeEditorTest, ThrowingCallablesLeaveTheTextAndEditsAndAreLoggedOnce) {
    test::RenderLogCapture log;
    EditorWindow w;
    w.editor->setHighlighter(
        [](const std::string&, const Font&) -> std::vector<TextFontRange> { throw std::runtime_error("bad token"); });
    w.editor->setCompletionProvider(
        [](const std::string&, size_t) -> std::vector<std::string> { throw std::runtime_error("no words"); });
    w.type("local");
    w.type(" x");
    EXPECT_EQ(w.editor->text, "local x");
    EXPECT_TRUE(w.editor->completions.empty());
    const bool drawn =
        std::any_of(w.canvas.texts.begin(), w.canvas.texts.end(), [](const auto& t) { return t.text == "local x"; });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(log.count("[CodeEditor] highlighter failed: bad token"), 1);
    EXPECT_EQ(log.count("[CodeEditor] completion provider failed: no words"), 1);

    // A working highlighter is used at once; the next change of text asks it again.
    std::vector<std::string> asked;
    w.editor->setHighlighter([&](const std::string& text, const Font&) {
        asked.push_back(text);
        return std::vector<TextFontRange>{};
    });
    w.frame();
    w.type("!");
    EXPECT_EQ(asked, (std::vector<std::string>{"local x", "local x!"}));
}

}  // namespace
}  // namespace lumo
