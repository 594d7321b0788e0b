#include "lumo/widgets/text_field.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grapheme_modes.h"
#include "lumo/core/headless_window.h"

namespace lumo {
namespace {

const std::string kDecomposedE = "e\xCC\x81";  // e + U+0301

// A field with a change log; select() sets anchor and extent (the caret follows the extent).
struct Field {
    std::shared_ptr<TextField> field = TextField::create("hint");
    std::vector<std::string> changes;

    explicit Field(const std::string& text = "") {
        field->setText(text);
        field->setOnChanged([this](const std::string& t) { changes.push_back(t); });
    }
    TextField* operator->() const { return field.get(); }
    void select(size_t anchor, size_t extent) const {
        field->anchor = anchor;
        field->extent = field->caret = extent;
    }
    void type(const std::string& ascii) const {
        for (char c : ascii)
            field->typeCharacter(static_cast<unsigned char>(c));
    }
};

TEST(TextField, ConstructionDefaults) {
    Field f;
    EXPECT_EQ(f->placeholder, "hint");
    EXPECT_EQ(f->text, "");
    EXPECT_EQ(f->debugName(), "TextField");
    EXPECT_TRUE(f->interaction().focusable);
    EXPECT_EQ(f->semanticsRecord().role, 3);
    EXPECT_EQ(f->semanticsRecord().actions, 5u);
    EXPECT_EQ(f->interaction().cursor, Cursor::iBeam);
    EXPECT_EQ(f->fontFamily, "default");
    EXPECT_EQ(f->fontSize, 16.0f);
    EXPECT_EQ(f->horizontalInset, 10.0f);
    EXPECT_EQ(f->tabSize, 2);
    EXPECT_EQ(f->blinkPeriodMs, 1000);
    EXPECT_EQ(TextField().placeholder, "");
    f->setCentered(true)->setFontSize(20)->setHorizontalInset(4)->setBorderColor(ColorSpec::fromRole(kRoleSurface));
    EXPECT_TRUE(f->centered);
    EXPECT_EQ(f->fontSize, 20.0f);
    EXPECT_EQ(f->textInsetLeft(), 4.0f);
    ASSERT_TRUE(f->borderColor.has_value());
    EXPECT_EQ(f->borderColor->role, kRoleSurface);
}

TEST(TextField, TypingIntoASelectionIsOneUndoStep) {
    Field f("hello world");
    f.select(6, 11);
    f->typeCharacter('X');
    EXPECT_EQ(f->text, "hello X");
    EXPECT_EQ(f->caret, 7u);
    EXPECT_EQ(f->undoStack.size(), 1u);
    EXPECT_EQ(f.changes, std::vector<std::string>{"hello X"});
    ASSERT_TRUE(f->undo());
    EXPECT_EQ(f->text, "hello world");
    EXPECT_EQ(f->anchor, 6u);
    EXPECT_EQ(f->extent, 11u);
    EXPECT_EQ(f->caret, 11u);
    ASSERT_TRUE(f->redo());
    EXPECT_EQ(f->text, "hello X");
}

TEST(TextField, UndoKeepsAtMostOneHundredSteps) {
    Field f;
    for (int i = 0; i < 101; ++i)
        f->typeCharacter(static_cast<char32_t>('a' + i % 26));
    EXPECT_EQ(f->undoStack.size(), 100u);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(f->undo()) << i;
    EXPECT_EQ(f->text, "a");
    EXPECT_FALSE(f->undo());
    EXPECT_EQ(f->redoStack.size(), 100u);
}

TEST(TextField, ANewEditEmptiesRedo) {
    Field f;
    f.type("ab");
    ASSERT_TRUE(f->undo());
    EXPECT_EQ(f->redoStack.size(), 1u);
    f->typeCharacter('c');
    EXPECT_EQ(f->text, "ac");
    EXPECT_TRUE(f->redoStack.empty());
    EXPECT_FALSE(f->redo());
}

TEST(TextField, MovesCopiesAndSetTextMakeNoUndoEntryAndNoChange) {
    Field f("abc");
    f.select(0, 2);
    EXPECT_EQ(f->selectedText(), "ab");
    f->selectAll();
    EXPECT_EQ(f->caret, 3u);
    const TextEditingState before = f->editingState();
    f.select(1, 1);
    EXPECT_FALSE(f->commitEdit(before));
    EXPECT_TRUE(f->undoStack.empty());
    EXPECT_TRUE(f.changes.empty());

    f.type("x");
    ASSERT_TRUE(f->undo());
    f->setText("fresh");
    EXPECT_TRUE(f->undoStack.empty());
    EXPECT_TRUE(f->redoStack.empty());
    EXPECT_EQ(f->caret, 5u);
    EXPECT_EQ(f->anchor, 5u);
    EXPECT_EQ(f.changes.size(), 2u);  // the typed x and its undo only
}

TEST(TextField, CutPasteAndInvalidBytes) {
    Field f(
        "ab\xFF"
        "cd");
    f.select(1, 3);  // "b" and the stray byte: each byte one position
    EXPECT_EQ(f->cut(), "b\xFF");
    EXPECT_EQ(f->text, "acd");
    EXPECT_EQ(f->cut(), "");  // empty selection: nothing
    EXPECT_TRUE(f->paste("\xFEZ"));
    EXPECT_EQ(f->text, "a\xFEZcd");
    EXPECT_EQ(f->caret, 3u);
    EXPECT_FALSE(f->paste(""));
    EXPECT_EQ(f->undoStack.size(), 2u);
    f->typeCharacter(0x1F600);
    EXPECT_EQ(f->text,
              "a\xFEZ\xF0\x9F\x98\x80"
              "cd");
    EXPECT_EQ(f->caret, 4u);
}

class GraphemeEditing : public test::GraphemeModes {};

TEST_P(GraphemeEditing, BackspaceAndDeleteTakeWholeClusters) {
    const bool icu = withIcu();
    Field f("a" + kDecomposedE + "b");
    f->graphemeRules = rules();
    f.select(3, 3);
    ASSERT_TRUE(f->deleteBackward());
    EXPECT_EQ(f->text, icu ? "ab"
                           : "ae"
                             "b");
    EXPECT_EQ(f->caret, icu ? 1u : 2u);

    Field g("a" + kDecomposedE + "b");
    g->graphemeRules = rules();
    g.select(1, 1);
    ASSERT_TRUE(g->deleteForward());
    EXPECT_EQ(g->text, icu ? "ab"
                           : "a\xCC\x81"
                             "b");
    EXPECT_EQ(g->caret, 1u);

    Field edge("x");
    edge.select(0, 0);
    EXPECT_FALSE(edge->deleteBackward());
    edge.select(1, 1);
    EXPECT_FALSE(edge->deleteForward());
    EXPECT_TRUE(edge->undoStack.empty());
}

TEST_P(GraphemeEditing, SelectionIsSnappedToClusters) {
    const bool icu = withIcu();
    Field f(kDecomposedE + kDecomposedE);  // boundaries 0, 2, 4 with ICU
    f->graphemeRules = rules();
    EXPECT_TRUE(f->handleSemanticAction(SemanticAction::SelectTextRange, "1:3"));
    EXPECT_EQ(f->anchor, icu ? 0u : 1u);
    EXPECT_EQ(f->extent, icu ? 4u : 3u);
    EXPECT_TRUE(f->handleSemanticAction(SemanticAction::SelectTextRange, "3:1"));
    EXPECT_EQ(f->anchor, icu ? 2u : 3u);
    EXPECT_EQ(f->extent, icu ? 0u : 1u);
    EXPECT_EQ(f->caret, f->extent);
}

INSTANTIATE_TEST_SUITE_P(IcuAndFallback, GraphemeEditing, ::testing::Bool(), test::graphemeModeName);

TEST(TextField, LineBoundaries) {
    const struct {
        std::string text;
        size_t caret, start, end;
    } cases[] = {
        {"", 0, 0, 0},         {"abc", 1, 0, 3},          {"ab\ncd", 4, 3, 5}, {"ab\ncd", 2, 0, 2},
        {"ab\r\ncd", 1, 0, 2}, {"ab\r\ncd\r\n", 5, 4, 6}, {"ab\n", 3, 3, 3},   {"\xC3\xA9\nx", 1, 0, 1},
    };
    for (const auto& c : cases) {
        Field f(c.text);
        f.select(c.caret, c.caret);
        EXPECT_EQ(f->lineBoundary(false), c.start) << c.text << " @" << c.caret;
        EXPECT_EQ(f->lineBoundary(true), c.end) << c.text << " @" << c.caret;
    }
}

TEST(TextField, EnterKeepsTheIndentationBeforeTheCaret) {
    const struct {
        std::string text;
        size_t caret;
        std::string inserted;
    } cases[] = {
        {"    if x", 8, "\n    "}, {"a\r\n    b", 8, "\r\n    "},  // the text's first line break decides
        {"    if x", 2, "\n  "},  // inside the leading spaces: only those before the caret
        {"\t x\ny", 3, "\n\t "},   {"x", 1, "\n"},
    };
    for (const auto& c : cases) {
        Field f(c.text);
        f->setMultiline(true)->setSmartIndent(true);
        f.select(c.caret, c.caret);
        EXPECT_EQ(f->newlineWithIndent(), c.inserted) << c.text;
    }
    Field f("    if x");
    ASSERT_TRUE(f->replaceSelection(f->newlineWithIndent()));
    EXPECT_EQ(f->text, "    if x\n    ");
    EXPECT_EQ(f->caret, 13u);
    EXPECT_EQ(f->undoStack.size(), 1u);
}

TEST(TextField, TabStopsIndentAndOutdent) {
    const struct {
        std::string text;
        size_t anchor, extent;
        bool outdent;
        std::string result;
        size_t newAnchor, newExtent;
    } cases[] = {
        {"abc", 3, 3, false, "abc ", 4, 4},             // column 3, tab size 2: one space
        {"ab", 2, 2, false, "ab  ", 4, 4},              // on a stop: a full step
        {"\tx", 2, 2, false, "\tx ", 3, 3},             // a tab advances to the next stop
        {" \tx", 3, 3, true, "\tx", 2, 2},              // space then tab: the space goes
        {"\t x", 3, 3, true, " x", 2, 2},               // tab then space: the tab goes
        {"    x", 5, 5, true, "  x", 3, 3},             // at most tab-size spaces
        {"x", 1, 1, true, "x", 1, 1},                   // nothing to remove
        {"a\nb\nc", 0, 3, false, "  a\n  b\nc", 2, 7},  // the line starting at the end is left out
        {"a\nb\nc", 0, 5, false, "  a\n  b\n  c", 2, 11},
        {"  a\n b", 1, 6, true, "a\nb", 0, 3},
    };
    for (const auto& c : cases) {
        Field f(c.text);
        f->setMultiline(true)->setSmartIndent(true);
        f.select(c.anchor, c.extent);
        ASSERT_TRUE(f->indentLines(c.outdent)) << c.text;
        EXPECT_EQ(f->text, c.result) << c.text;
        EXPECT_EQ(f->anchor, c.newAnchor) << c.text;
        EXPECT_EQ(f->extent, c.newExtent) << c.text;
        EXPECT_EQ(f->caret, f->extent);
        EXPECT_EQ(f->undoStack.size(), c.result == c.text ? 0u : 1u) << c.text;
    }
    Field composing("abc");
    composing->composing = true;
    EXPECT_FALSE(composing->indentLines(false));
}

TEST(TextField, SemanticActions) {
    Field f("0123456789");
    for (const char* bad : {"3:", ":7", "1:2:3", "+1:2", "1 :2", "3:11", "x"})
        EXPECT_FALSE(f->handleSemanticAction(SemanticAction::SelectTextRange, bad)) << bad;
    EXPECT_TRUE(f->handleSemanticAction(SemanticAction::SelectTextRange, "3:7"));
    EXPECT_EQ(f->anchor, 3u);
    EXPECT_EQ(f->extent, 7u);
    EXPECT_TRUE(f->handleSemanticAction(SemanticAction::SelectTextRange, "7:3"));
    EXPECT_EQ(f->anchor, 7u);
    EXPECT_EQ(f->caret, 3u);
    EXPECT_TRUE(f->handleSemanticAction(SemanticAction::SelectTextRange, "10:10"));
    EXPECT_TRUE(f->undoStack.empty());

    EXPECT_TRUE(f->handleSemanticAction(SemanticAction::SetValue, "new"));
    EXPECT_EQ(f->text, "new");
    EXPECT_EQ(f->caret, 3u);
    EXPECT_EQ(f.changes, std::vector<std::string>{"new"});
    EXPECT_EQ(f->undoStack.size(), 1u);

    f->composing = true;
    EXPECT_FALSE(f->handleSemanticAction(SemanticAction::SetValue, "other"));
    EXPECT_FALSE(f->handleSemanticAction(SemanticAction::SelectTextRange, "0:1"));
    EXPECT_FALSE(f->undo());
    EXPECT_FALSE(f->replaceSelection("x"));
    f->composing = false;
    f->setEnabled(false);
    EXPECT_FALSE(f->handleSemanticAction(SemanticAction::SetValue, "other"));
    EXPECT_EQ(f->text, "new");
}

TEST(TextField, RebuildKeepsTextCaretSelectionAndHistory) {
    Field old("abc");
    old.type("de");
    old.select(1, 4);
    auto fresh = TextField::create("hint");
    fresh->setText("from the build function");
    fresh->didUpdateWidget(old.field.get());
    EXPECT_EQ(fresh->text, "abcde");
    EXPECT_EQ(fresh->anchor, 1u);
    EXPECT_EQ(fresh->extent, 4u);
    EXPECT_EQ(fresh->caret, 4u);
    EXPECT_EQ(fresh->undoStack.size(), 2u);
    EXPECT_TRUE(old->undoStack.empty());
    ASSERT_TRUE(fresh->undo());
    EXPECT_EQ(fresh->text, "abcd");

    // The same object keeps its own state.
    fresh->didUpdateWidget(fresh.get());
    EXPECT_EQ(fresh->text, "abcd");
    EXPECT_EQ(fresh->redoStack.size(), 1u);
}

TEST(TextField, RebuildHandsTheInputMethodClientOver) {
    HeadlessWindow window;
    Field old("abc");
    window.setRootWidget(old.field);
    old->composing = true;
    old->compositionText = "ka";
    old->compositionCursor = 2;
    window.imeClient = old.field;

    auto fresh = TextField::create("");
    fresh->didUpdateWidget(old.field.get());
    EXPECT_TRUE(fresh->composing);
    EXPECT_EQ(fresh->compositionText, "ka");
    EXPECT_EQ(window.imeClient.lock(), fresh);
    EXPECT_FALSE(old->composing);
    EXPECT_TRUE(old->compositionText.empty());
    EXPECT_EQ(old->compositionCursor, 0u);
}

TEST(TextField, SetTextWhileComposingReleasesTheInputMethodClient) {
    HeadlessWindow window;
    Field f("abc");
    window.setRootWidget(f.field);
    ASSERT_EQ(f->window(), &window);
    f->composing = true;
    f->compositionText = "ka";
    window.imeClient = f.field;
    f->setText("x");
    EXPECT_FALSE(f->composing);
    EXPECT_TRUE(f->compositionText.empty());
    EXPECT_EQ(window.imeCancels, 1);
    EXPECT_EQ(window.imeClient.lock(), nullptr);
    EXPECT_TRUE(f.changes.empty());
}

}  // namespace
}  // namespace lumo
