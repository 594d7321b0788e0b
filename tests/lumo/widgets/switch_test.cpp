#include "lumo/widgets/switch.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

using test::colorNear;
using test::WidgetRecorder;

TEST(SwitchTest, DescribesItselfAndMeasuresFortyByTwentyFour) {
    auto sw = Switch::create(true);
    EXPECT_EQ(sw->debugName(), "Switch");
    EXPECT_TRUE(sw->interaction().focusable);
    EXPECT_EQ(sw->position, 1.0f);
    EXPECT_EQ(sw->thumb.controller.durationMs, 150);
    EXPECT_EQ(sw->thumb.controller.easing.kind, static_cast<int32_t>(Curve::easeOutCubic));
    Semantics s = sw->semantics();
    EXPECT_EQ(s.role, kSemanticSwitch);
    EXPECT_EQ(s.actions, 9u);
    EXPECT_EQ(s.value, "on");
    auto root = Row::create({sw});
    root->layout(400, 400);
    EXPECT_EQ(sw->frame().width, 40.0f);
    EXPECT_EQ(sw->frame().height, 24.0f);
    EXPECT_EQ(sw->clipShape().radius, 12.0f);
    sw->setThumbDuration(40);
    EXPECT_EQ(sw->thumb.controller.durationMs, 40);
}

TEST(SwitchTest, ThumbAndTrackFollowThePosition) {
    const Theme t;  // the default palette a widget outside a window paints with
    const Color off{0.0f, 0.0f, 0.0f, 1.0f};
    const Color on{1.0f, 0.5f, 0.0f, 1.0f};
    struct Case {
        const char* name;
        float width, height;  // laid-out size
        float position;
        float cx, cy, radius;
        Rect track;
        Color trackColor;
    };
    const Case cases[] = {
        {"off", 40, 24, 0.0f, 12, 12, 10, {0, 0, 40, 24}, off},
        {"on", 40, 24, 1.0f, 28, 12, 10, {0, 0, 40, 24}, on},
        {"half way", 40, 24, 0.5f, 20, 12, 10, {0, 0, 40, 24}, {0.5f, 0.25f, 0.0f, 1.0f}},
        {"zero size paints as 40 x 24", 0, 0, 1.0f, 28, 12, 10, {0, 0, 40, 24}, on},
        {"larger box", 60, 30, 1.0f, 45, 15, 13, {0, 0, 60, 30}, on},
    };
    for (const Case& c : cases) {
        auto sw = Switch::create(false);
        sw->setActiveTrackColor(on)->setInactiveTrackColor(off)->setThumbColor({1, 1, 1, 1});
        sw->setSize(c.width, c.height);
        sw->layout(400, 400);
        sw->position = c.position;
        WidgetRecorder canvas;
        sw->paint(&canvas);
        const auto tracks = canvas.opsNamed("drawRoundRect");
        ASSERT_EQ(tracks.size(), 1u) << c.name;
        EXPECT_EQ(tracks[0].rect.right, c.track.right) << c.name;
        EXPECT_EQ(tracks[0].rect.bottom, c.track.bottom) << c.name;
        EXPECT_EQ(tracks[0].rx, c.track.bottom / 2) << c.name;
        EXPECT_TRUE(colorNear(tracks[0].paint.color, c.trackColor)) << c.name;
        const auto ovals = canvas.opsNamed("drawOval");
        ASSERT_EQ(ovals.size(), 2u) << c.name << ": the thumb filled, then outlined";
        for (const auto& oval : ovals) {
            EXPECT_FLOAT_EQ((oval.rect.left + oval.rect.right) / 2, c.cx) << c.name;
            EXPECT_FLOAT_EQ((oval.rect.top + oval.rect.bottom) / 2, c.cy) << c.name;
            EXPECT_FLOAT_EQ(oval.rect.width() / 2, c.radius) << c.name;
        }
        EXPECT_TRUE(colorNear(ovals[0].paint.color, {1, 1, 1, 1})) << c.name;
        EXPECT_EQ(ovals[1].paint.style, Paint::kStroke) << c.name;
        EXPECT_TRUE(colorNear(ovals[1].paint.color, ColorSpec::fromRole(kRoleTrack).resolve(t))) << c.name;
    }
}

TEST(SwitchTest, ADetachedSwitchShowsTheNewStateAtOnce) {
    auto sw = Switch::create(false);
    int changes = 0;
    sw->setOnChanged([&](bool) { ++changes; });
    sw->setValue(true);
    EXPECT_TRUE(sw->on);
    EXPECT_EQ(sw->position, 1.0f);
    EXPECT_FALSE(sw->thumb.controller.isRunning());
    EXPECT_EQ(changes, 0) << "setValue calls no callback";
    EXPECT_EQ(sw->semantics().value, "on");
}

TEST(SwitchTest, AnAttachedSwitchSlidesWhileStateAndSemanticsChangeAtOnce) {
    test::FakeFrameClock clock;
    HeadlessWindow window;
    window.onSizeChanged(200, 100);
    auto sw = Switch::create(false);
    std::vector<bool> changes;
    sw->setOnChanged([&](bool v) { changes.push_back(v); });
    window.setRootWidget(Row::create({sw}));
    window.renderFrame(nullptr);

    const Point p = test::centreOf(*sw);
    window.dispatchMouseDown(p.x, p.y, kButtonPrimary, 0);
    EXPECT_TRUE(sw->on) << "flips on the press";
    EXPECT_EQ(sw->semantics().value, "on");
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(sw->position, 0.0f) << "the thumb has not moved yet";
    window.dispatchMouseUp(p.x, p.y, kButtonPrimary, 0);
    clock.advanceMs(75);
    window.renderFrame(nullptr);
    EXPECT_NEAR(sw->position, 0.875f, 1e-4f);
    EXPECT_NEAR(sw->thumbGeometry().centerX, 12.0f + 16.0f * 0.875f, 1e-3f);
    clock.advanceMs(75);
    window.renderFrame(nullptr);
    EXPECT_EQ(sw->position, 1.0f);

    // Unmounting mid-slide snaps the thumb to the state's end.
    sw->setValue(false);
    clock.advanceMs(30);
    window.renderFrame(nullptr);
    EXPECT_GT(sw->position, 0.0f);
    sw->onUnmount();
    EXPECT_EQ(sw->position, 0.0f);
    EXPECT_FALSE(sw->thumb.controller.isRunning());
}

TEST(SwitchTest, KeysActionsAndBindingAndADisabledSwitchRefuses) {
    HeadlessWindow window;
    window.onSizeChanged(200, 100);
    Ref<bool> value = RefImpl<bool>::create(false, window.batchUpdateManager);
    auto sw = Switch::create(false);
    sw->setBinding(value);
    window.setRootWidget(Row::create({sw}));
    window.renderFrame(nullptr);
    sw->requestFocus();

    window.dispatchKey(kKeySpace, 0, true);
    EXPECT_TRUE(sw->on);
    EXPECT_TRUE(value.impl->value);
    window.dispatchKey(kKeyEnter, kModShift, true);
    EXPECT_TRUE(sw->on) << "Shift+Enter does not toggle";
    window.dispatchKey(kKeyEnter, 0, true);
    EXPECT_FALSE(sw->on);
    EXPECT_FALSE(value.impl->value);
    EXPECT_EQ(value.impl->version, 2u);

    sw->setEnabled(false);
    EXPECT_FALSE(sw->handleSemanticAction(SemanticAction::Toggle, ""));
    const Point p = test::centreOf(*sw);
    window.dispatchMouseDown(p.x, p.y, kButtonPrimary, 0);
    window.dispatchKey(kKeySpace, 0, true);
    EXPECT_FALSE(sw->on);
    EXPECT_EQ(value.impl->version, 2u);
}

}  // namespace
}  // namespace lumo
