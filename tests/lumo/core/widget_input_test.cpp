#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/reveal.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

TEST(HitTesting, RotatedWidgetThroughTheWindow) {
    HeadlessWindow window;
    auto w = std::make_shared<Widget>();
    w->setPositionAbsolute()->setLeft(10)->setTop(10)->setSize(100, 50);
    w->setRotation(90);
    auto root = std::make_shared<MultiChildWidget>();
    root->addChild(w);
    window.setRootWidget(root);
    EXPECT_EQ(w->hitTest(60, 35), w.get());
    EXPECT_EQ(w->hitTest(80, 35), w.get());
    EXPECT_EQ(w->hitTest(100, 35), nullptr);
    window.dispatchMouseDown(80, 35, kButtonPrimary, 0);
    EXPECT_TRUE(w->isPressed());
}

TEST(HitTesting, ZeroScaleIsNeverHit) {
    auto w = std::make_shared<Widget>();
    w->setSize(100, 50);
    w->setScale(0);
    w->layout(200, 200);
    EXPECT_EQ(w->hitTest(50, 25), nullptr);
}

TEST(PointerEvents, PressBubblesAndTapFiresOnce) {
    HeadlessWindow window;
    int outerTaps = 0, innerTaps = 0;
    auto outer = std::make_shared<Widget>();
    auto middle = std::make_shared<Widget>();
    auto inner = std::make_shared<Widget>();
    outer->setSize(100, 100)->setOnTap([&] { ++outerTaps; });
    middle->setSize(80, 80);
    inner->setSize(40, 40);
    middle->setChild(inner);
    outer->setChild(middle);
    window.setRootWidget(outer);
    window.dispatchMouseMove(10, 10, 0);
    window.dispatchMouseDown(10, 10, kButtonPrimary, 0);
    EXPECT_TRUE(inner->isPressed() && middle->isPressed() && outer->isPressed());
    window.dispatchMouseUp(10, 10, kButtonPrimary, 0);
    EXPECT_EQ(outerTaps, 1);
    EXPECT_EQ(innerTaps, 0);
    EXPECT_FALSE(outer->isPressed() || middle->isPressed() || inner->isPressed());
}

TEST(PointerEvents, HandledDoubleClickSuppressesThePress) {
    HeadlessWindow window;
    struct Double : Widget {
        void onEvent(Event& e) override {
            types.push_back(e.type);
            if (e.type == kEventDoubleClick)
                e.handled = handle;
            Widget::onEvent(e);
        }
        bool handle = true;
        std::vector<int> types;
    };
    auto w = std::make_shared<Double>();
    window.setRootWidget(w);
    window.dispatchMouseDown(5, 5, kButtonPrimary, 0, true);
    EXPECT_EQ(w->types, (std::vector<int>{kEventDoubleClick}));
    w->types.clear();
    w->handle = false;
    window.dispatchMouseDown(5, 5, kButtonPrimary, 0, true);
    EXPECT_EQ(w->types, (std::vector<int>{kEventDoubleClick, kEventMouseDown}));
}

TEST(PointerEvents, SecondaryTapOnlyInside) {
    HeadlessWindow window;
    int taps = 0;
    auto w = std::make_shared<Widget>();
    w->setSize(50, 50);
    w->setOnSecondaryTap([&] { ++taps; });
    auto root = std::make_shared<MultiChildWidget>();
    root->addChild(w);
    window.setRootWidget(root);
    window.dispatchMouseDown(10, 10, kButtonSecondary, 0);
    window.dispatchMouseUp(300, 300, kButtonSecondary, 0);  // captured, but released outside
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(w->isSecondaryPressed());
    window.dispatchMouseDown(10, 10, kButtonSecondary, 0);
    window.dispatchMouseUp(12, 12, kButtonSecondary, 0);
    EXPECT_EQ(taps, 1);
}

TEST(PointerEvents, PressFocusesTheNearestFocusableAncestor) {
    HeadlessWindow window;
    auto row = Row::create({});
    row->setSize(100, 40)->setFocusable(true);
    auto label = std::make_shared<Widget>();
    label->setSize(40, 40);
    row->addChild(label);
    auto root = std::make_shared<MultiChildWidget>();
    root->setSize(200, 200);
    root->addChild(row);
    window.setRootWidget(root);
    window.dispatchMouseDown(10, 10, kButtonPrimary, 0);
    EXPECT_EQ(window.focusManager.focusedWidget(), row.get());
    window.dispatchMouseUp(10, 10, kButtonPrimary, 0);
    window.dispatchMouseDown(10, 10, kButtonSecondary, 0);
    EXPECT_EQ(window.focusManager.focusedWidget(), row.get());
    window.dispatchMouseUp(10, 10, kButtonSecondary, 0);
    window.dispatchMouseDown(300, 300, kButtonPrimary, 0);
    EXPECT_EQ(window.focusManager.focusedWidget(), nullptr);
    EXPECT_EQ(window.focusManager.pointerCapture(), nullptr);
}

TEST(PointerEvents, CapturedMovesLeaveHoverAndCursorAlone) {
    HeadlessWindow window;
    auto a = std::make_shared<Widget>();
    a->setSize(50, 50);
    a->setCursor(Cursor::iBeam);
    auto b = std::make_shared<Widget>();
    b->setSize(50, 50);
    auto row = Row::create({a, b});
    row->setSize(100, 50);
    window.setRootWidget(row);
    window.dispatchMouseMove(10, 30, 0);
    EXPECT_EQ(window.cursor, Cursor::iBeam);
    window.dispatchMouseDown(10, 30, kButtonPrimary, 0);
    window.dispatchMouseMove(60, 30, 0);
    EXPECT_EQ(window.focusManager.hoveredWidget(), a.get());
    EXPECT_EQ(window.cursor, Cursor::iBeam);
    window.dispatchMouseUp(60, 30, kButtonPrimary, 0);
    window.dispatchMouseMove(60, 30, 0);
    EXPECT_EQ(window.focusManager.hoveredWidget(), b.get());
    EXPECT_EQ(window.cursor, Cursor::arrow);
    window.dispatchMouseMove(500, 500, 0);
    EXPECT_EQ(window.focusManager.hoveredWidget(), nullptr);
}

TEST(PointerEvents, DisabledWidgetStillLosesPressAndFocus) {
    auto w = std::make_shared<Widget>();
    int focusChanges = 0;
    w->setOnFocusChange([&](bool) { ++focusChanges; });
    WidgetTestApi(*w).setPressed(true);
    w->setEnabled(false);
    MouseEvent down(kEventMouseDown, 0, 0, kButtonPrimary);
    w->onEvent(down);
    EXPECT_FALSE(down.handled);
    Event cancel(kEventCancel);
    w->onEvent(cancel);
    EXPECT_FALSE(w->isPressed());
    FocusEvent lost(kEventFocusLost, nullptr);
    w->onEvent(lost);
    EXPECT_EQ(focusChanges, 1);
}

TEST(TextInput, CharactersAndCompositionGoToTheFocusedWidget) {
    HeadlessWindow window;
    struct Field : Widget {
        void onEvent(Event& e) override {
            if (e.type == kEventChar)
                chars.push_back(static_cast<CharEvent&>(e).codePoint);
            if (e.type == kEventCompositionStart)
                ++compositions;
            Widget::onEvent(e);
        }
        std::vector<uint32_t> chars;
        int compositions = 0;
    };
    auto field = std::make_shared<Field>();
    field->setFocusable(true);
    window.setRootWidget(field);
    field->requestFocus();
    window.dispatchChar('x');
    window.dispatchComposition();
    EXPECT_EQ(field->chars, (std::vector<uint32_t>{'x'}));
    EXPECT_EQ(field->compositions, 1);
    EXPECT_EQ(window.imeClient.lock(), field);

    auto other = std::make_shared<Widget>();
    window.releaseImeClient(other.get());  // not the client: nothing happens
    EXPECT_EQ(window.imeCancels, 0);
    window.releaseImeClient(field.get());
    EXPECT_EQ(window.imeCancels, 1);
    EXPECT_EQ(window.imeClient.lock(), nullptr);

    window.setWindowActive(false);
    window.dispatchChar('y');
    EXPECT_EQ(field->chars.size(), 1u);
}

TEST(SemanticActions, TextRangeArgument) {
    struct Case {
        std::string argument;
        bool ok;
    };
    const Case cases[] = {
        {"2:5:1", true}, {"2:5:0", true},   {"2:5:2", false}, {"2:5:11", false}, {"x:5:1", false},
        {":5:1", false}, {"2:99:1", false}, {"2:5", false},   {"-2:5:1", false}, {"99999999999999999999:5:1", false}};
    struct TextWidget : Widget {
        std::optional<TextLayoutSnapshot> textLayoutSnapshot() const override {
            TextLayoutSnapshot s;
            s.text = "abcdefghij";
            s.selectionRects = [](size_t a, size_t b) {
                return std::vector<Rect>{{static_cast<float>(a) * 10, 0, static_cast<float>(b) * 10, 10}};
            };
            return s;
        }
    };
    auto w = std::make_shared<TextWidget>();
    for (const auto& c : cases) {
        EXPECT_EQ(w->handleSemanticAction(SemanticAction::ScrollTextRangeIntoView, c.argument), c.ok) << c.argument;
    }
    uint64_t start = 0, end = 0;
    bool align = false;
    ASSERT_TRUE(parseTextRangeArgument("2:5:1", start, end, align));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 5u);
    EXPECT_TRUE(align);
}

TEST(SemanticActions, FocusAndInvokeDefaults) {
    HeadlessWindow window;
    auto w = std::make_shared<Widget>();
    window.setRootWidget(w);
    EXPECT_FALSE(w->handleSemanticAction(SemanticAction::Focus, ""));
    EXPECT_FALSE(w->handleSemanticAction(SemanticAction::Invoke, ""));
    w->setFocusable(true);
    EXPECT_TRUE(w->handleSemanticAction(SemanticAction::Focus, ""));
    int taps = 0;
    w->setOnTap([&] { ++taps; });
    EXPECT_TRUE(w->handleSemanticAction(SemanticAction::Invoke, ""));
    EXPECT_FALSE(w->handleSemanticAction(SemanticAction::Toggle, ""));
    w->setEnabled(false);
    EXPECT_FALSE(w->handleSemanticAction(SemanticAction::Invoke, ""));
    EXPECT_EQ(taps, 1);
    const Semantics s = w->semantics();
    EXPECT_FALSE(s.enabled);
}

TEST(Reveal, Distance) {
    struct Case {
        float a, b, v, expected;
    };
    const Case cases[] = {{90, 130, 100, 30}, {-20, 40, 100, -20},  {-20, 120, 100, 0},
                          {10, 50, 100, 0},   {-50, -10, 100, -50}, {150, 400, 100, 150}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(revealDistance(c.a, c.b, c.v), c.expected) << c.a << ".." << c.b;
}

}  // namespace
}  // namespace lumo
