#include "lumo/widgets/checkbox.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

using test::colorNear;
using test::WidgetRecorder;

// Every code point is 10 wide and 30 tall: taller than the box.
class TallText final : public TextMeasurer {
public:
    Size measure(const Font&, std::string_view text) const override {
        return {10.0f * static_cast<float>(utf8Length(text)), text.empty() ? 0.0f : 30.0f};
    }
};

class CheckboxTest : public ::testing::Test {
protected:
    void SetUp() override { setTextMeasurer(&measurer_); }
    void TearDown() override { setTextMeasurer(nullptr); }
    TallText measurer_;
};

TEST_F(CheckboxTest, DescribesItselfAsACheckBox) {
    auto box = Checkbox::create(false);
    EXPECT_EQ(box->debugName(), "Checkbox");
    EXPECT_TRUE(box->interaction().focusable);
    Semantics s = box->semantics();
    EXPECT_EQ(s.role, kSemanticCheckBox);
    EXPECT_EQ(s.actions, 9u);
    EXPECT_EQ(s.value, "unchecked");
    EXPECT_EQ(s.label, "");
    box->setLabel("Remember me");
    EXPECT_TRUE(box->handleSemanticAction(SemanticAction::Toggle, ""));
    s = box->semantics();
    EXPECT_EQ(s.value, "checked");
    EXPECT_EQ(s.label, "Remember me");
}

TEST_F(CheckboxTest, MeasuresTheBoxAndTheLabelBesideIt) {
    auto box = Checkbox::create(false);
    auto root = Row::create({box});
    root->layout(400, 400);
    EXPECT_EQ(box->frame().width, 20.0f);
    EXPECT_EQ(box->frame().height, 20.0f);
    box->setLabel("abc");
    root->layout(400, 400);
    EXPECT_EQ(box->frame().width, 58.0f) << "20 + 8 + the label's width";
    EXPECT_EQ(box->frame().height, 20.0f) << "a taller label does not change the height";
    EXPECT_EQ(box->clipShape().rect.right, 20.0f);
    EXPECT_EQ(box->clipShape().radius, 4.0f);
}

TEST_F(CheckboxTest, PaintsTheCheckedAndUncheckedBoxAndTheLabel) {
    const Theme t;  // the default palette a widget outside a window paints with
    auto box = Checkbox::create(true);
    box->setActiveColor({0.1f, 0.6f, 0.2f, 1.0f});
    box->setLabel("ab");
    box->setSize(100, 30);
    box->layout(400, 400);
    WidgetRecorder canvas;
    box->paint(&canvas);
    auto fills = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect.right, 20.0f);
    EXPECT_EQ(fills[0].rect.bottom, 20.0f) << "the box stays at the top left";
    EXPECT_EQ(fills[0].rx, 4.0f);
    EXPECT_TRUE(colorNear(fills[0].paint.color, {0.1f, 0.6f, 0.2f, 1.0f}));
    const auto lines = canvas.opsNamed("drawLine");
    ASSERT_EQ(lines.size(), 2u) << "the check mark's two strokes";
    EXPECT_EQ(lines[0].paint.strokeWidth, 2.0f);
    EXPECT_TRUE(colorNear(lines[1].paint.color, ColorSpec::fromRole(kRoleOnPrimary).resolve(t)));
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].text, "ab");
    EXPECT_EQ(canvas.texts[0].x, 28.0f);
    EXPECT_EQ(canvas.texts[0].y, 8.0f);
    EXPECT_TRUE(colorNear(canvas.texts[0].color, ColorSpec::fromRole(kRoleOnSurface).resolve(t)));

    box->handleSemanticAction(SemanticAction::Toggle, "");
    canvas = WidgetRecorder();
    box->paint(&canvas);
    fills = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].paint.style, Paint::kStroke);
    EXPECT_EQ(fills[0].paint.strokeWidth, 2.0f);
    EXPECT_EQ(fills[0].rect.left, 1.0f);
    EXPECT_EQ(fills[0].rect.right, 19.0f);
    EXPECT_TRUE(colorNear(fills[0].paint.color, ColorSpec::fromRole(kRoleBorder).resolve(t)));
    EXPECT_TRUE(canvas.opsNamed("drawLine").empty());
}

// Each way of toggling a check box in a window, with the expected number of flips.
TEST_F(CheckboxTest, FlipsOnPressEnterSpaceAndTheActionOnlyWhileEnabled) {
    enum How { Press, SecondaryPress, Enter, Space, ShiftEnter, CtrlSpace, Action, EnterUnfocused };
    struct Case {
        const char* name;
        How how;
        bool enabled;
        int flips;
    };
    const Case cases[] = {
        {"primary press", Press, true, 1},
        {"secondary press", SecondaryPress, true, 0},
        {"Enter", Enter, true, 1},
        {"Space", Space, true, 1},
        {"Shift+Enter", ShiftEnter, true, 0},
        {"Ctrl+Space", CtrlSpace, true, 0},
        {"action", Action, true, 1},
        {"Enter on another widget", EnterUnfocused, true, 0},
        {"press, disabled", Press, false, 0},
        {"Space, disabled", Space, false, 0},
        {"action, disabled", Action, false, 0},
    };
    for (const Case& c : cases) {
        HeadlessWindow window;
        window.onSizeChanged(200, 100);
        auto box = Checkbox::create(false);
        auto other = std::make_shared<Widget>();
        other->setFocusable(true);
        other->setSize(20, 20);
        std::vector<bool> changes;
        box->setOnChanged([&](bool v) { changes.push_back(v); });
        window.setRootWidget(Row::create({box, other}));
        window.renderFrame(nullptr);
        if (c.how == EnterUnfocused) {
            other->requestFocus();
        } else {
            box->requestFocus();
        }
        box->setEnabled(c.enabled);
        const Point p = test::centreOf(*box);
        bool handled = true;
        switch (c.how) {
            case Press:
                window.dispatchMouseDown(p.x, p.y, kButtonPrimary, 0);
                EXPECT_EQ(box->checked, c.flips == 1) << c.name << ": flips on the press itself";
                window.dispatchMouseUp(p.x, p.y, kButtonPrimary, 0);
                break;
            case SecondaryPress:
                window.dispatchMouseDown(p.x, p.y, kButtonSecondary, 0);
                window.dispatchMouseUp(p.x, p.y, kButtonSecondary, 0);
                break;
            case Enter:
            case EnterUnfocused:
                window.dispatchKey(kKeyEnter, 0, true);
                break;
            case Space:
                window.dispatchKey(kKeySpace, 0, true);
                break;
            case ShiftEnter:
                window.dispatchKey(kKeyEnter, kModShift, true);
                break;
            case CtrlSpace:
                window.dispatchKey(kKeySpace, kModCtrl, true);
                break;
            case Action:
                handled = box->handleSemanticAction(SemanticAction::Toggle, "");
                EXPECT_EQ(handled, c.enabled) << c.name;
                break;
        }
        EXPECT_EQ(box->checked, c.flips == 1) << c.name;
        EXPECT_EQ(changes, c.flips == 1 ? std::vector<bool>{true} : std::vector<bool>{}) << c.name;
    }
}

TEST_F(CheckboxTest, ARefusingSubclassReportsHandledAndChangesNothing) {
    struct Stubborn : Checkbox {
        using Checkbox::Checkbox;
        bool nextValue() override { return checked; }
        void writeBinding(bool) override { ++writes; }
        int writes = 0;
    };
    auto box = std::make_shared<Stubborn>(true);
    int changes = 0;
    box->setOnChanged([&](bool) { ++changes; });
    const uint64_t semanticsBefore = box->semanticsRevision();
    EXPECT_TRUE(box->handleSemanticAction(SemanticAction::Toggle, ""));
    EXPECT_TRUE(box->checked);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box->writes, 0);
    EXPECT_EQ(box->semanticsRevision(), semanticsBefore);
}

TEST_F(CheckboxTest, ABoundValueIsWrittenOnceAndItsReadersRebuildAtTheNextFrame) {
    HeadlessWindow window;
    window.onSizeChanged(200, 100);
    // A manager that delivers only when a frame flushes it, as the render thread's does.
    auto manager = std::make_shared<BatchUpdateManager>();
    window.onFrame = [manager] { manager->flush(); };
    Ref<bool> value = RefImpl<bool>::create(false, manager);
    int builds = 0;
    std::shared_ptr<Checkbox> box;
    window.setBuildFunction([&](Context&) -> std::shared_ptr<Widget> {
        ++builds;
        box = Checkbox::create(value.get());
        box->setBinding(value);
        return Row::create({box});
    });
    window.scheduleBuild();
    window.renderFrame(nullptr);
    ASSERT_EQ(builds, 1);
    const uint64_t version = value.impl->version;

    const Point p = test::centreOf(*box);
    window.dispatchMouseDown(p.x, p.y, kButtonPrimary, 0);
    window.dispatchMouseUp(p.x, p.y, kButtonPrimary, 0);
    EXPECT_TRUE(value.impl->value);
    EXPECT_EQ(value.impl->version, version + 1) << "written once";
    EXPECT_EQ(manager->pendingCount(), 1u) << "queued with its manager";
    EXPECT_EQ(builds, 1) << "nothing is rebuilt before the frame";
    window.renderFrame(nullptr);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(box->checked) << "the rebuilt box shows the bound state";

    // A binding that already holds the state is not written again.
    writeBoolBinding(box->binding, true);
    EXPECT_EQ(value.impl->version, version + 1);
    writeBoolBinding(nullptr, true);  // nothing bound: nothing happens
}

}  // namespace
}  // namespace lumo
