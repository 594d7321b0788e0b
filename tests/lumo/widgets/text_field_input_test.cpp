#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixed_width_text.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/theme.h"
#include "lumo/platform/context_menu.h"
#include "lumo/widgets/clipboard.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/text_field.h"
#include "widget_recorder.h"

namespace lumo {
namespace {

constexpr int kKeyC = kKeyA + 2;
constexpr int kKeyV = kKeyA + 21;
constexpr int kKeyX = kKeyA + 23;
constexpr int kKeyZ = kKeyA + 25;

// A window that records the context menus it is asked to show.
class MenuWindow : public HeadlessWindow {
public:
    using HeadlessWindow::HeadlessWindow;
    void showContextMenuAtCursor(const std::vector<ContextMenuItem>& items,
                                 std::function<void(uint64_t)> onSelect) override {
        menuItems = items;
        choose = std::move(onSelect);
    }
    std::vector<ContextMenuItem> menuItems;
    std::function<void(uint64_t)> choose;
};

// A 200-wide single-line field "name" above a multi-line smart-indent field "notes"; text measured 8 per code
// point, so without a system text engine the point 8 + 8 i (i >= 1) lies on position i.
struct Fields {
    Fields() {
        window.onSizeChanged(400, 300);
        name->setWidth(200)->setHeight(36);
        notes->setMultiline(true)->setSmartIndent(true);
        notes->setWidth(200)->setHeight(120);
        name->setOnSubmitted([this](const std::string& t) { submitted.push_back(t); });
        window.setRootWidget(Column::create({name, notes}));
        window.setWindowActive(true);
        frame();
    }
    void frame() { window.renderFrame(nullptr); }
    static float xAt(size_t i) { return i == 0 ? 4.0f : 8.0f + 8.0f * static_cast<float>(i); }
    void press(TextField& f, size_t i, int button = kButtonPrimary) {
        const Point p = f.localToGlobal({xAt(i), 18.0f});
        window.dispatchMouseDown(p.x, p.y, button, 0);
        window.dispatchMouseUp(p.x, p.y, button, 0);
    }
    void focusWith(TextField& f, const std::string& text) {
        f.setText(text);
        press(f, utf8Length(text));
        ASSERT_TRUE(f.hasFocus());
    }
    void key(int code, int mods = 0) { window.dispatchKey(code, mods, true); }
    void type(const std::string& s) {
        size_t i = 0;
        while (i < s.size())
            window.dispatchChar(utf8DecodeNext(s, i));
    }
    void compose(TextField& f, int type, const std::string& s = "", size_t caret = 0) {
        CompositionEvent e(type, s, caret);
        f.onEvent(e);
    }

    static WindowOptions withClipboard(std::shared_ptr<Clipboard> clipboard) {
        WindowOptions options;
        options.clipboard = std::move(clipboard);
        return options;
    }

    test::FixedWidthText measure{8};
    std::shared_ptr<Clipboard> clipboard = makeSystemClipboard();
    MenuWindow window{withClipboard(clipboard)};
    std::shared_ptr<TextField> name = TextField::create("Name");
    std::shared_ptr<TextField> notes = TextField::create("Notes");
    std::vector<std::string> submitted;
};

struct Selection {
    size_t anchor;
    size_t extent;
};

void expectSelection(const TextField& f, Selection s) {
    EXPECT_EQ(f.anchor, s.anchor);
    EXPECT_EQ(f.extent, s.extent);
    EXPECT_EQ(f.caret, s.extent);
}

TEST(TextFieldInput, DoubleClickSelectsByCharacterClass) {
    struct Case {
        std::string text;
        size_t at;
        Selection expected;
    };
    const Case cases[] = {
        {"a foo_bar = b", 5, {2, 9}},     // the whole identifier
        {"a foo_bar = b", 10, {10, 11}},  // the sign between spaces
        {"a  b", 2, {2, 2}},              // a space only places the caret
        {"ab", 2, {0, 2}},                // past the end: the run before it
        {"", 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.at));
        Fields f;
        f.name->setText(c.text);
        f.press(*f.name, c.at);
        f.press(*f.name, c.at);
        expectSelection(*f.name, c.expected);
    }
}

TEST(TextFieldInput, ALateOrDistantSecondPressIsASingleClick) {
    Fields f;
    f.name->setText("foo_bar");
    f.press(*f.name, 3);
    f.name->lastClickTime = monotonicSeconds() - 0.3;
    f.press(*f.name, 3);
    expectSelection(*f.name, {3, 3});

    f.press(*f.name, 3);
    f.name->lastClickX -= 4.0f;
    f.press(*f.name, 3);
    expectSelection(*f.name, {3, 3});

    f.press(*f.name, 3);
    f.name->lastClickX -= 3.5f;  // closer than 4 pixels: a double click
    f.press(*f.name, 3);
    expectSelection(*f.name, {0, 7});
}

TEST(TextFieldInput, DraggingSelects) {
    Fields f;
    f.name->setText("abcdef");
    const Point from = f.name->localToGlobal({Fields::xAt(1), 18});
    const Point to = f.name->localToGlobal({Fields::xAt(4), 18});
    f.window.dispatchMouseDown(from.x, from.y, kButtonPrimary, 0);
    f.window.dispatchMouseMove(to.x, to.y, 0);
    f.window.dispatchMouseUp(to.x, to.y, kButtonPrimary, 0);
    expectSelection(*f.name, {1, 4});
    EXPECT_EQ(f.window.focusManager.pointerCapture(), nullptr);
}

TEST(TextFieldInput, EnterSubmitsASingleLineFieldAndDropsItsFocus) {
    Fields f;
    f.focusWith(*f.name, "");
    f.type("hi");
    f.key(kKeyEnter);
    f.type("\r");
    EXPECT_EQ(f.submitted, std::vector<std::string>{"hi"});
    EXPECT_EQ(f.name->text, "hi");
    EXPECT_FALSE(f.name->hasFocus());
}

TEST(TextFieldInput, TabMovesTheFocusUnlessTheFieldIndents) {
    Fields f;
    f.focusWith(*f.name, "ab");
    f.key(kKeyTab);
    f.type("\t\n");
    EXPECT_EQ(f.name->text, "ab");
    EXPECT_TRUE(f.notes->hasFocus());

    f.type("x");
    f.key(kKeyHome);
    f.key(kKeyTab);  // smart indent keeps the focus and indents
    EXPECT_TRUE(f.notes->hasFocus());
    EXPECT_EQ(f.notes->text, "  x");
    f.key(kKeyEnd);
    f.type("\r");
    EXPECT_EQ(f.notes->text, "  x\n  ");
}

TEST(TextFieldInput, KeysDoNothingWhileComposingAndEscapeCancels) {
    Fields f;
    f.focusWith(*f.name, "ab");
    f.compose(*f.name, kEventCompositionStart);
    f.compose(*f.name, kEventCompositionUpdate, "ka", 2);
    for (int code : {kKeyBackspace, kKeyLeft, kKeyHome, kKeyDelete})
        f.key(code);
    f.key(kKeyA, kModCtrl);
    f.key(kKeyZ, kModCtrl);
    f.type("x");
    EXPECT_EQ(f.name->text, "ab");
    EXPECT_EQ(f.name->displayText(), "abka");
    EXPECT_EQ(f.name->displayCaret(), 4u);
    expectSelection(*f.name, {2, 2});

    f.key(kKeyEscape);
    EXPECT_FALSE(f.name->composing);
    EXPECT_EQ(f.name->displayText(), "ab");

    f.compose(*f.name, kEventCompositionUpdate, "ka", 1);
    f.press(*f.name, 1);  // a click ends the composition without inserting it
    EXPECT_FALSE(f.name->composing);
    EXPECT_EQ(f.name->text, "ab");

    f.compose(*f.name, kEventCompositionStart);
    f.compose(*f.name, kEventCompositionCommit, "か", 0);
    EXPECT_EQ(f.name->text, "aかb");
    expectSelection(*f.name, {2, 2});
    f.key(kKeyZ, kModCtrl);  // one undo step
    EXPECT_EQ(f.name->text, "ab");
}

TEST(TextFieldInput, PlainKeyTable) {
    struct Case {
        const char* name;
        bool multiline;
        std::string text;
        Selection start;
        int key;
        int mods;
        std::string after;
        Selection expected;
    };
    const std::string accented = "e\xCC\x81";
    const Case cases[] = {
        {"ctrl backspace takes one grapheme", false, "ab" + accented, {4, 4}, kKeyBackspace, kModCtrl, "ab", {2, 2}},
        {"delete takes one grapheme", false, accented + "x", {0, 0}, kKeyDelete, 0, "x", {0, 0}},
        {"end stops before a final CR", true, "abc\r\nxy", {0, 0}, kKeyEnd, 0, "abc\r\nxy", {3, 3}},
        {"ctrl end goes to the end", true, "abc\r\nxy", {0, 0}, kKeyEnd, kModCtrl, "abc\r\nxy", {7, 7}},
        {"home goes to the line start", true, "ab\ncd", {4, 4}, kKeyHome, 0, "ab\ncd", {3, 3}},
        {"ctrl home goes to 0", true, "ab\ncd", {4, 4}, kKeyHome, kModCtrl, "ab\ncd", {0, 0}},
        {"single-line end", false, "ab", {0, 0}, kKeyEnd, 0, "ab", {2, 2}},
        {"shift home keeps the anchor", false, "abc", {3, 3}, kKeyHome, kModShift, "abc", {3, 0}},
        {"shift left at 0 changes nothing", false, "abc", {0, 0}, kKeyLeft, kModShift, "abc", {0, 0}},
        {"left collapses a selection", false, "abcd", {1, 3}, kKeyLeft, 0, "abcd", {1, 1}},
        {"right collapses a selection", false, "abcd", {3, 1}, kKeyRight, 0, "abcd", {3, 3}},
        {"left by grapheme", false, "a" + accented, {3, 3}, kKeyLeft, 0, "a" + accented, {1, 1}},
        {"ctrl left skips spaces to the word end", false, "ab  cd", {4, 4}, kKeyLeft, kModCtrl, "ab  cd", {2, 2}},
        {"ctrl right crosses one word", false, "ab cd", {0, 0}, kKeyRight, kModCtrl, "ab cd", {2, 2}},
        {"ctrl shift right extends", false, "ab cd", {0, 0}, kKeyRight, kModCtrl | kModShift, "ab cd", {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text.find(accented) != std::string::npos && !icuBreakApi().available())
            continue;  // clusters of several code points need the system's segmentation
        Fields f;
        TextField& field = c.multiline ? *f.notes : *f.name;
        f.focusWith(field, c.text);
        field.anchor = c.start.anchor;
        field.caret = field.extent = c.start.extent;
        f.key(c.key, c.mods);
        EXPECT_EQ(field.text, c.after);
        expectSelection(field, c.expected);
    }
}

TEST(TextFieldInput, CtrlTableUsesTheClipboard) {
    Fields f;
    f.clipboard->writeText("");
    f.focusWith(*f.name, "hello");
    f.key(kKeyC, kModCtrl);  // nothing selected: the clipboard stays empty
    EXPECT_EQ(f.clipboard->readText(), "");
    f.key(kKeyA, kModCtrl);
    expectSelection(*f.name, {0, 5});
    f.key(kKeyC, kModCtrl);
    EXPECT_EQ(f.clipboard->readText(), "hello");
    f.key(kKeyX, kModCtrl);
    EXPECT_EQ(f.name->text, "");
    f.clipboard->writeText("Grüße 😀 ✓");
    f.key(kKeyV, kModCtrl);
    EXPECT_EQ(f.name->text, "Grüße 😀 ✓");
    f.key(kKeyZ, kModCtrl);
    EXPECT_EQ(f.name->text, "");
    f.key(kKeyZ, kModCtrl | kModShift);
    EXPECT_EQ(f.name->text, "Grüße 😀 ✓");
    f.key(kKeyZ, kModCtrl);
    f.key(kKeyA + 24, kModCtrl);  // Ctrl+Y redoes too
    EXPECT_EQ(f.name->text, "Grüße 😀 ✓");
}

TEST(TextFieldInput, WithoutAClipboardNothingIsCopiedPastedOrCut) {
    Fields f;
    f.window.options.clipboard = nullptr;
    f.clipboard->writeText("elsewhere");
    f.focusWith(*f.name, "hello");
    f.key(kKeyA, kModCtrl);
    f.key(kKeyX, kModCtrl);
    EXPECT_EQ(f.name->text, "hello") << "a cut with nowhere to put the text keeps it";
    f.key(kKeyV, kModCtrl);
    EXPECT_EQ(f.name->text, "hello");
    EXPECT_EQ(f.clipboard->readText(), "elsewhere");
}

TEST(TextFieldInput, WheelReachesTheParentUnlessAMultiLineFieldScrolls) {
    Fields f;
    WheelEvent overSingle(10, 10, 0, -1);
    f.name->onEvent(overSingle);
    EXPECT_FALSE(overSingle.handled);
    EXPECT_FALSE(overSingle.stopPropagation);

    f.notes->maxScrollY = 100;
    WheelEvent overMulti(10, 10, 0, -1);
    f.notes->onEvent(overMulti);
    EXPECT_TRUE(overMulti.handled);
    EXPECT_FLOAT_EQ(f.notes->scrollY, 40.0f);
}

TEST(TextFieldInput, CaretBlinksAndAKeyShowsItAtOnce) {
    Fields f;
    f.focusWith(*f.name, "ab");
    TextField& field = *f.name;
    const double t0 = field.lastActivity;
    EXPECT_TRUE(field.caretVisible);
    EXPECT_FALSE(field.updateCaretBlink(t0 + 0.25));
    EXPECT_TRUE(field.updateCaretBlink(t0 + 0.55));
    EXPECT_FALSE(field.caretVisible);
    EXPECT_FALSE(field.updateCaretBlink(t0 + 0.95));
    EXPECT_TRUE(field.updateCaretBlink(t0 + 1.05));
    EXPECT_TRUE(field.caretVisible);
    EXPECT_TRUE(field.updateCaretBlink(t0 + 1.6));

    f.key(kKeyLeft);
    EXPECT_TRUE(field.caretVisible);
    EXPECT_GE(field.lastActivity, t0);
    EXPECT_FALSE(field.updateCaretBlink(field.lastActivity + 0.4));

    field.composing = true;  // never blinks while composing
    EXPECT_FALSE(field.updateCaretBlink(field.lastActivity + 0.6));
    EXPECT_TRUE(field.caretVisible);
}

TEST(TextFieldInput, ScrollToShowColumn) {
    struct Case {
        float scroll, x, width, expected;
    };
    const Case cases[] = {
        {0, 50, 100, 0},    // visible: unchanged
        {0, 150, 100, 51},  // past the right edge: the column ends at the edge
        {51, 10, 100, 10},  // left of the view: back to it
        {51, -3, 100, 0},   // never below 0
        {0, 99, 100, 0},    // the last visible column
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(scrollToShowColumn(c.scroll, c.x, c.width), c.expected) << c.x;
}

TEST(TextFieldInput, SemanticsShowThePlaceholderAndTheCommittedValue) {
    Fields f;
    f.focusWith(*f.name, "ab");
    Semantics s = f.name->semantics();
    EXPECT_EQ(s.role, 3);
    EXPECT_EQ(s.label, "Name");
    EXPECT_EQ(s.value, "ab");
    EXPECT_TRUE(s.hasText);
    EXPECT_TRUE(s.actions & static_cast<uint32_t>(SemanticAction::SelectTextRange));
    f.compose(*f.name, kEventCompositionUpdate, "xyz", 1);
    s = f.name->semantics();
    EXPECT_EQ(s.value, "ab");
    EXPECT_EQ(s.text, "abxyz");
    EXPECT_EQ(s.textSelectionStart, 3u);
    EXPECT_EQ(s.textSelectionEnd, 3u);
    EXPECT_FALSE(s.actions & static_cast<uint32_t>(SemanticAction::SelectTextRange));
    f.name->setSemanticsLabel("Your name");
    EXPECT_EQ(f.name->semantics().label, "Your name");
}

TEST(TextFieldMenu, BuiltinTextFallsBackToChinese) {
    struct Case {
        int language;
        const char* cut;
        const char* selectAll;
    };
    const Case cases[] = {
        {0, "Cut", "Select all"}, {4, "قص", "تحديد الكل"}, {1, "剪切", "全选"},
        {3, "剪切", "全选"},      {2, "剪切", "全选"},     {-7, "剪切", "全选"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(builtinText("cut", c.language), c.cut) << c.language;
        EXPECT_EQ(builtinText("select_all", c.language), c.selectAll) << c.language;
        EXPECT_EQ(builtinText("no_such_key", c.language), "no_such_key");
    }
}

TEST(TextFieldMenu, StrokeIcon) {
    EXPECT_EQ(strokeIconSvg(false, "<path d='M1 1'/>", true),
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#222225' "
              "stroke-width='1.5' stroke-linecap='round' stroke-linejoin='round'><path d='M1 1'/></svg>");
    EXPECT_NE(strokeIconSvg(true, "", true).find("stroke='#eeeeef'"), std::string::npos);
    EXPECT_NE(strokeIconSvg(true, "", false).find("stroke='#99999f'"), std::string::npos);
}

TEST(TextFieldMenu, EntriesAndEnablement) {
    struct Case {
        const char* name;
        std::string text;
        Selection selection;
        std::string clipboard;
        bool cut, paste, selectAll;
    };
    const Case cases[] = {
        {"selection and clipboard", "abc", {0, 2}, "x", true, true, true},
        {"no selection", "abc", {1, 1}, "x", false, true, true},
        {"empty clipboard", "abc", {0, 2}, "", true, false, true},
        {"empty text", "", {0, 0}, "x", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fields f;
        f.window.theme().language = 0;
        f.clipboard->writeText(c.clipboard);
        f.name->setText(c.text);
        f.name->anchor = c.selection.anchor;
        f.name->caret = f.name->extent = c.selection.extent;
        const Point p = f.name->localToGlobal({20, 18});
        f.window.dispatchMouseDown(p.x, p.y, kButtonSecondary, 0);
        f.window.dispatchMouseUp(p.x, p.y, kButtonSecondary, 0);
        const auto& items = f.window.menuItems;
        ASSERT_EQ(items.size(), 4u);
        EXPECT_TRUE(f.name->hasFocus());
        const char* labels[] = {"Cut", "Copy", "Paste", "Select all"};
        const char* shortcuts[] = {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"};
        const bool enabled[] = {c.cut, c.cut, c.paste, c.selectAll};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(items[i].label, labels[i]);
            EXPECT_EQ(items[i].shortcut, shortcuts[i]);
            EXPECT_EQ(items[i].enabled, enabled[i]) << i;
            if (i < 3)
                EXPECT_NE(items[i].icon.find(enabled[i] ? "#222225" : "#99999f"), std::string::npos) << i;
        }
        EXPECT_TRUE(items[3].icon.empty());
    }
}

TEST(TextFieldMenu, AChoiceRunsAsItsShortcut) {
    Fields f;
    f.clipboard->writeText("");
    f.name->setText("hello");
    f.name->anchor = 1;
    f.name->caret = f.name->extent = 4;
    const Point p = f.name->localToGlobal({20, 18});
    f.window.dispatchMouseUp(p.x, p.y, kButtonSecondary, 0);
    ASSERT_TRUE(f.window.choose);
    f.window.setWindowActive(false);  // the menu's window is active when the choice arrives
    f.window.choose(1);               // Copy
    EXPECT_EQ(f.clipboard->readText(), "ell");
    f.window.setWindowActive(true);
    EXPECT_TRUE(f.name->hasFocus());
    f.window.choose(0);  // Cut
    EXPECT_EQ(f.name->text, "ho");
    f.window.choose(9);  // out of range: nothing
    EXPECT_EQ(f.name->text, "ho");
}

TEST(TextFieldMenu, AChoiceAfterTheFieldLeftItsWindowDoesNothing) {
    Fields f;
    f.name->setText("hello");
    const Point p = f.name->localToGlobal({20, 18});
    f.window.dispatchMouseUp(p.x, p.y, kButtonSecondary, 0);
    ASSERT_TRUE(f.window.choose);
    auto choose = f.window.choose;
    f.window.setRootWidget(Column::create({f.notes}));
    f.frame();
    choose(3);  // Select all
    expectSelection(*f.name, {5, 5});
    f.name.reset();
    choose(3);  // the field is gone
}

TEST(TextFieldPaint, PlaceholderBorderAndCaretWithoutALayout) {
    Fields f;
    test::WidgetRecorder unfocused;
    f.name->onPaint(&unfocused);
    const Theme& t = f.name->theme();
    ASSERT_EQ(unfocused.texts.size(), 1u);
    EXPECT_EQ(unfocused.texts[0].text, "Name");
    EXPECT_TRUE(test::colorNear(unfocused.texts[0].color, t.palette[kRoleTextMuted]));
    const auto rounds = unfocused.opsNamed("drawRoundRect");
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_TRUE(test::colorNear(rounds[1].paint.color, t.palette[kRoleBorder]));
    EXPECT_TRUE(unfocused.opsNamed("drawRect").empty());  // no caret

    f.focusWith(*f.name, "abc");
    test::WidgetRecorder focused;
    f.name->onPaint(&focused);
    const auto rects = focused.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[0].rect.width(), 1.0f);
    EXPECT_FLOAT_EQ(rects[0].rect.left, 10.0f + 22.0f);  // 3 code points: 24 less 2
    EXPECT_TRUE(test::colorNear(rects[0].paint.color, t.palette[kRoleOnBackground]));

    f.name->caretVisible = false;  // the hidden phase of the blink
    test::WidgetRecorder hidden;
    f.name->onPaint(&hidden);
    EXPECT_TRUE(hidden.opsNamed("drawRect").empty());

    f.key(kKeyA, kModCtrl);  // a selection: highlighted, no caret
    test::WidgetRecorder selected;
    f.name->onPaint(&selected);
    const auto selection = selected.opsNamed("drawRect");
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_NEAR(selection[0].paint.color.a, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ(selection[0].rect.left, 10.0f);
    EXPECT_FLOAT_EQ(selection[0].rect.right, 32.0f);
}

TEST(TextFieldPaint, CompositionIsUnderlinedInTheText) {
    Fields f;
    f.focusWith(*f.name, "ab");
    f.compose(*f.name, kEventCompositionUpdate, "xy", 2);
    test::WidgetRecorder r;
    f.name->onPaint(&r);
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].text, "abxy");
    const auto lines = r.opsNamed("drawLine");
    ASSERT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace lumo
