#include "lumo/core/layout_widgets.h"

#include <gtest/gtest.h>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"

namespace lumo {
namespace {

TEST(LayoutWidgets, ExpandedSharesFreeSpaceByFlex) {
    auto a = Expanded::create(2, std::make_shared<Widget>());
    auto b = Expanded::create(1, std::make_shared<Widget>());
    auto row = Row::create({a, b});
    row->setSize(300, 50);
    row->layout(300, 50);
    EXPECT_FLOAT_EQ(a->frame().width, 200.0f);
    EXPECT_FLOAT_EQ(b->frame().width, 100.0f);
    EXPECT_EQ(a->debugName(), "Expanded");
}

TEST(LayoutWidgets, CenterCentresAndLetsPressesThrough) {
    auto child = std::make_shared<Widget>();
    child->setSize(20, 10);
    auto center = Center::create(child);
    auto column = Column::create({center});
    column->setSize(100, 100);
    column->layout(100, 100);
    EXPECT_FLOAT_EQ(child->frame().left, 40.0f);
    EXPECT_FLOAT_EQ(child->frame().top, 45.0f);
    EXPECT_EQ(column->hitTest(5, 5), column.get());  // the bare Center is transparent
    EXPECT_EQ(column->hitTest(50, 50), child.get());
    center->setOnTap([] {});
    EXPECT_EQ(column->hitTest(5, 5), center.get());
}

struct SwitcherFixture : ::testing::Test {
    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<AnimatedSwitcher> switcher;

    void SetUp() override {
        switcher = std::make_shared<AnimatedSwitcher>();
        switcher->easing = Easing(Curve::linear);
        window.setRootWidget(switcher);
    }
    void frameAfter(double ms) {
        clock.advanceMs(ms);
        window.renderFrame(nullptr);
    }
    std::vector<std::string> wrapperKeys() const {
        std::vector<std::string> keys;
        for (const auto& c : switcher->children)
            keys.push_back(c->key().text);
        return keys;
    }
};

TEST_F(SwitcherFixture, FirstContentShowsAtOnceThenCrossFades) {
    auto a = std::make_shared<Widget>();
    switcher->setChild(a);
    EXPECT_EQ(wrapperKeys(), (std::vector<std::string>{"lumo.switcher.1"}));
    EXPECT_EQ(switcher->current->boxStyle().opacity, 1.0f);

    auto b = std::make_shared<Container>();
    switcher->setChild(b);
    ASSERT_EQ(switcher->children.size(), 2u);
    auto wrapperA = switcher->entries[0].wrapper;
    auto wrapperB = switcher->entries[1].wrapper;
    EXPECT_EQ(wrapperB->boxStyle().opacity, 0.0f);
    EXPECT_TRUE(wrapperA->semanticsRecord().hidden);
    frameAfter(100);
    EXPECT_FLOAT_EQ(wrapperA->boxStyle().opacity, 0.5f);
    EXPECT_FLOAT_EQ(wrapperB->boxStyle().opacity, 0.5f);
    frameAfter(100);
    EXPECT_EQ(wrapperKeys(), (std::vector<std::string>{"lumo.switcher.2"}));
    EXPECT_EQ(wrapperB->boxStyle().opacity, 1.0f);
}

TEST_F(SwitcherFixture, SameClassAndKeyReplacesWithoutFade) {
    auto a = std::make_shared<Widget>();
    a->setKey("page");
    switcher->setChild(a);
    auto a2 = std::make_shared<Widget>();
    a2->setKey("page");
    switcher->setChild(a2);
    EXPECT_EQ(wrapperKeys(), (std::vector<std::string>{"lumo.switcher.1"}));
    EXPECT_EQ(switcher->content(), a2);
    EXPECT_FALSE(switcher->controller.isRunning());
}

TEST_F(SwitcherFixture, RapidSwitchesFadeFromPresentOpacities) {
    switcher->setChild(std::make_shared<Widget>());
    switcher->setChild(std::make_shared<Container>());
    frameAfter(50);
    switcher->setChild(std::make_shared<Center>());
    ASSERT_EQ(switcher->entries.size(), 3u);
    EXPECT_FLOAT_EQ(switcher->entries[0].startOpacity, 0.75f);
    EXPECT_FLOAT_EQ(switcher->entries[1].startOpacity, 0.25f);
    EXPECT_EQ(switcher->children.size(), 3u);
    frameAfter(200);
    EXPECT_EQ(switcher->children.size(), 1u);
}

TEST_F(SwitcherFixture, NullFadesOutAndZeroDurationIsImmediate) {
    switcher->setChild(std::make_shared<Widget>());
    switcher->setChild(nullptr);
    frameAfter(250);
    EXPECT_TRUE(switcher->children.empty());
    switcher->durationMs = 0;
    switcher->setChild(std::make_shared<Widget>());
    switcher->setChild(std::make_shared<Container>());
    EXPECT_EQ(switcher->children.size(), 1u);
}

TEST_F(SwitcherFixture, ContentWithAParentIsRefused) {
    auto a = std::make_shared<Widget>();
    switcher->setChild(a);
    switcher->setChild(std::make_shared<Container>());  // a is now fading out
    try {
        switcher->setChild(a);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "AnimatedSwitcher content already has a parent");
    }
    EXPECT_EQ(switcher->entries.size(), 2u);
}

TEST_F(SwitcherFixture, OutgoingContentLosesTheFocus) {
    auto field = std::make_shared<Widget>();
    field->setFocusable(true);
    switcher->setChild(field);
    field->requestFocus();
    ASSERT_TRUE(field->hasFocus());
    switcher->setChild(std::make_shared<Container>());
    EXPECT_EQ(window.focusManager.focusedWidget(), nullptr);
}

TEST_F(SwitcherFixture, RebuiltSwitcherKeepsWhatWasShown) {
    auto a = std::make_shared<Widget>();
    a->setKey("a");
    switcher->setChild(a);
    auto shownWrapper = switcher->current;

    auto rebuilt = std::make_shared<AnimatedSwitcher>();
    auto a2 = std::make_shared<Widget>();
    a2->setKey("a");
    rebuilt->setChild(a2);
    window.setRootWidget(rebuilt);
    EXPECT_EQ(rebuilt->current, shownWrapper);
    EXPECT_EQ(rebuilt->content(), a2);
    EXPECT_EQ(rebuilt->counter, 1u);

    auto b = std::make_shared<Container>();
    auto rebuilt2 = std::make_shared<AnimatedSwitcher>();
    rebuilt2->setChild(b);
    window.setRootWidget(rebuilt2);
    EXPECT_EQ(rebuilt2->entries.size(), 2u);  // cross-fades from what was shown
    EXPECT_EQ(rebuilt2->current->key().text, "lumo.switcher.2");
}

}  // namespace
}  // namespace lumo
