// A text field over the system text engine: its accessibility snapshot, Up and Down between lines, lines as
// high as "M", the trailing edge at a wrapped line's end and scrolling a range into view. Text is measured
// 8 per code point; where the engine cannot hit-test (Wine), the field measures along the engine's lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixed_width_text.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/utf8.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/text_field.h"

namespace lumo {
namespace {

struct NotesField {
    explicit NotesField(const std::string& text, float height = 120) {
        window.onSizeChanged(400, 300);
        field->setMultiline(true);
        field->setWidth(200)->setHeight(height);
        window.setRootWidget(Column::create({field}));
        window.setWindowActive(true);
        field->setText(text);
        frame();
        field->requestFocus();
        frame();
        field->textLayoutSnapshot();  // builds the layout (a frame without a canvas paints nothing)
    }
    void frame() { window.renderFrame(nullptr); }
    const TextLayout& whole() const { return field->layoutCache->whole; }
    // The window point of a layout point of the field's text.
    Point at(float x, float y) const {
        return field->localToGlobal({x + field->textInsetLeft() - field->scrollX, y + 8.0f - field->scrollY});
    }
    void click(Point p) {
        window.dispatchMouseDown(p.x, p.y, kButtonPrimary, 0);
        window.dispatchMouseUp(p.x, p.y, kButtonPrimary, 0);
    }

    test::FixedWidthText measure{8};
    HeadlessWindow window;
    std::shared_ptr<TextField> field = TextField::create("Notes");
};

TEST(TextFieldGeometry, SnapshotHoldsTheDisplayTextSelectionAndLines) {
    NotesField f("ab\ncd");
    f.field->anchor = 1;
    f.field->extent = f.field->caret = 4;
    const auto snapshot = f.field->textLayoutSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->text, "ab\ncd");
    EXPECT_EQ(snapshot->selectionStart, 1u);
    EXPECT_EQ(snapshot->selectionEnd, 4u);
    EXPECT_FALSE(snapshot->readOnly);
    EXPECT_TRUE(snapshot->selectable);
    EXPECT_TRUE(snapshot->selectionChangeAllowed);
    const Point origin = f.field->localToGlobal({f.field->textInsetLeft(), 8.0f});
    EXPECT_FLOAT_EQ(snapshot->origin.x, origin.x);
    EXPECT_FLOAT_EQ(snapshot->origin.y, origin.y);

    // "d" lies on the second line, one code point in.
    const auto first = snapshot->caretRect(0);
    const auto d = snapshot->caretRect(4);
    ASSERT_TRUE(first && d);
    EXPECT_GT(d->top, first->top);
    EXPECT_GT(d->left, first->left);
    ASSERT_EQ(snapshot->selectionRects(1, 4).size(), 2u);

    CompositionEvent start(12, "", 0);
    f.field->onEvent(start);
    const auto composing = f.field->textLayoutSnapshot();
    ASSERT_TRUE(composing);
    EXPECT_FALSE(composing->selectionChangeAllowed);
}

TEST(TextFieldGeometry, UpAndDownMoveBetweenLines) {
    NotesField f("abc\ndef\ng");
    f.field->anchor = f.field->extent = f.field->caret = 5;  // d|ef
    f.window.dispatchKey(kKeyUp, 0, true);
    EXPECT_EQ(f.field->caret, 1u);
    EXPECT_EQ(f.field->anchor, 1u);
    f.window.dispatchKey(kKeyDown, kModShift, true);
    EXPECT_EQ(f.field->caret, 5u);
    EXPECT_EQ(f.field->anchor, 1u);
    f.window.dispatchKey(kKeyDown, 0, true);
    EXPECT_EQ(f.field->caret, 9u);  // the end of the shorter last line
}

TEST(TextFieldGeometry, EveryLineIsAsHighAsALineOfM) {
    NotesField f("a\n\xF0\x9F\x98\x80\nb");
    ASSERT_TRUE(f.field->layoutCache);
    TextLayout m;
    ASSERT_TRUE(buildNativeTextLayout("M", f.field->displayFont(), {}, m, {}));
    ASSERT_EQ(f.whole().lines.size(), 3u);
    for (size_t i = 1; i < 3; ++i)
        EXPECT_NEAR(f.whole().lines[i].y - f.whole().lines[i - 1].y, m.lineHeight, 0.01f) << i;
}

TEST(TextFieldGeometry, DoubleClickPastAWrappedLineKeepsTheTrailingEdge) {
    NotesField f("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm");
    ASSERT_TRUE(f.field->layoutCache);
    ASSERT_GT(f.whole().lines.size(), 1u);
    const size_t firstLineEnd = utf8Length(f.whole().lines[0].text);
    const float y = f.whole().lines[0].y + 2.0f;
    f.click(f.at(175, y));
    f.click(f.at(175, y));
    EXPECT_EQ(f.field->caret, firstLineEnd);
    EXPECT_EQ(f.field->anchor, f.field->extent);
    EXPECT_TRUE(f.field->caretTrailing);
}

TEST(TextFieldGeometry, RangesScrollIntoView) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "line\n";
    NotesField f(text + "end", 80);
    ASSERT_TRUE(f.field->layoutCache);
    const size_t n = utf8Length(f.field->text);
    ASSERT_TRUE(f.field->scrollTextRangeIntoView(n - 3, n, false));
    EXPECT_GT(f.field->scrollY, 0.0f);
    const auto snapshot = f.field->textLayoutSnapshot();
    ASSERT_TRUE(snapshot);
    const auto end = snapshot->caretRect(n);
    ASSERT_TRUE(end);
    EXPECT_LE(snapshot->origin.y + end->bottom, f.field->localToGlobal({0, 80}).y + 0.01f);

    ASSERT_TRUE(f.field->scrollTextRangeIntoView(0, 1, true));
    EXPECT_EQ(f.field->scrollY, 0.0f);
}

}  // namespace
}  // namespace lumo
