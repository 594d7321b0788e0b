#include "overlays/guide/guide_content.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/scroll_view.h"
#include "lumo/platform/image.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

TEST(GuideLayout, TheWindowIs680By460CentredAndNeverLargerThanTheWorkArea) {
    struct Case {
        const char* name;
        ScreenRect work;
        float scale;
        ScreenRect expected;
    };
    const Case cases[] = {
        {"full HD", {0, 0, 1920, 1040}, 1.0f, {620, 290, 1300, 750}},
        {"150 %", {0, 0, 1920, 1040}, 1.5f, {450, 175, 1470, 865}},
        {"second monitor", {1920, 0, 3200, 1000}, 1.0f, {2220, 270, 2900, 730}},
        {"smaller than the card", {10, 20, 610, 420}, 1.0f, {10, 20, 610, 420}},
        {"narrow only", {0, 0, 500, 1000}, 1.0f, {0, 270, 500, 730}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = ComputeGuideWindow(c.work, c.scale);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

TEST(GuideLayout, TheCardShrinksWithTheWindowButNeverBelowOnePixel) {
    struct Case {
        float width;
        float height;
        GuideSizes expected;
    };
    const Case cases[] = {
        {680, 460, {480, 236, 348, 632, 412}},
        {600, 400, {472, 176, 288, 552, 352}},
        {300, 200, {172, 1, 88, 252, 152}},
        {100, 90, {1, 1, 1, 52, 42}},
        {20, 10, {1, 1, 1, 1, 1}},
        {0, 0, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const GuideSizes s = ComputeGuideSizes(c.width, c.height);
        EXPECT_EQ(s.stepWidth, c.expected.stepWidth) << c.width << "x" << c.height;
        EXPECT_EQ(s.scrollMinHeight, c.expected.scrollMinHeight) << c.width << "x" << c.height;
        EXPECT_EQ(s.bodyHeight, c.expected.bodyHeight) << c.width << "x" << c.height;
        EXPECT_EQ(s.cardWidth, c.expected.cardWidth) << c.width << "x" << c.height;
        EXPECT_EQ(s.cardHeight, c.expected.cardHeight) << c.width << "x" << c.height;
    }
}

// The text at a dotted key of a language table, or null.
const nlohmann::json* At(const nlohmann::json& table, const std::string& key) {
    const nlohmann::json* node = &table;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = key.find('.', start);
        const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (!node->is_object() || !node->contains(part)) {
            return nullptr;
        }
        node = &(*node)[part];
        if (dot == std::string::npos) {
            return node;
        }
        start = dot + 1;
    }
}

TEST(GuideTexts, EveryLanguageTableHoldsEveryKeyTheGuideReads) {
    const test_support::LoadedResources resources;
    const std::optional<ResourceView> file = resources.Get(kBuiltinLanguageResource);
    ASSERT_TRUE(file);
    const nlohmann::json list = nlohmann::json::parse(file->text());
    ASSERT_TRUE(list.is_array());
    const std::vector<std::string> keys = GuideTextKeys();
    EXPECT_EQ(keys.size(), 13u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (const std::string& key : keys) {
            const nlohmann::json* text = At(list[i], key);
            EXPECT_TRUE(text != nullptr && text->is_string() && !text->get<std::string>().empty())
                << "table " << i << " lacks " << key;
        }
    }
    const nlohmann::json* english = FindLanguageTableIn(list, "en_US");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(*At(*english, "guide.welcome_title"), "Welcome to Quorv");
    EXPECT_EQ(*At(*english, "guide.skip"), "Skip");
    EXPECT_EQ(*At(*english, "guide.next"), "Next");
    EXPECT_EQ(*At(*english, "guide.start_experience"), "Start Experience");
}

TEST(GuideIcons, EveryStepHasAnIconAndNoneLiesPastTheLast) {
    for (unsigned step = 0; step < kGuideStepCount; ++step) {
        const std::string svg = GuideIconSvg(step);
        EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        EXPECT_NE(svg.find("stroke=\"#8b5cf6\""), std::string::npos);
        const std::shared_ptr<lumo::Image> image = lumo::Image::fromData(svg.data(), svg.size());
        ASSERT_TRUE(image && !image->empty()) << step;
        EXPECT_EQ(image->width(), 24.0f);
        GuideIcon icon(step);
        EXPECT_EQ(icon.frame().width, 0.0f) << "laid out later";
    }
    EXPECT_THROW(GuideIconSvg(4), std::out_of_range);
    EXPECT_THROW(GuideIcon{4}, std::out_of_range);
}

// The card's answers in order, as "command C of G", "drag of G" and "close".
using Replies = std::vector<std::string>;
std::string CommandOf(std::uintptr_t command, std::uint64_t generation) {
    return "command " + std::to_string(command) + " of " + std::to_string(generation);
}
std::string DragOf(std::uint64_t generation) {
    return "drag of " + std::to_string(generation);
}

struct GuideContentFixture : ::testing::Test {
    GuideTexts Texts() {
        GuideTexts texts;
        texts.heading = "Welcome";
        for (unsigned i = 0; i < kGuideStepCount; ++i) {
            texts.titles[i] = "Title " + std::to_string(i);
            texts.descriptions[i] = "Description " + std::to_string(i);
        }
        texts.skip = "Skip";
        texts.next = "Next";
        texts.startExperience = "Start Experience";
        return texts;
    }
    GuideContent Build(unsigned step, std::uint64_t generation, float width = 680, float height = 460) {
        GuideBuild build;
        build.step = step;
        build.width = width;
        build.height = height;
        build.replies.command = [this](std::uintptr_t command, std::uint64_t generation) {
            replies.push_back(CommandOf(command, generation));
        };
        build.replies.drag = [this](std::uint64_t generation) { replies.push_back(DragOf(generation)); };
        build.replies.close = [this] { replies.push_back("close"); };
        build.generation = generation;
        build.first = false;
        GuideContent content = BuildGuideContent(build, ThemePalette::Of(false), Texts());
        window.onSizeChanged(static_cast<int>(width), static_cast<int>(height));
        window.setRootWidget(content.root);
        window.renderFrame(nullptr);
        return content;
    }
    void Click(const std::shared_ptr<lumo::Widget>& widget, float x, float y) {
        const lumo::Point at = widget->localToGlobal({x, y});
        window.dispatchMouseDown(at.x, at.y, 1, 0);
        window.dispatchMouseUp(at.x, at.y, 1, 0);
    }
    Replies replies;
    lumo::HeadlessWindow window;
};

TEST_F(GuideContentFixture, NextReadsStartExperienceOnlyOnTheLastStep) {
    for (unsigned step = 0; step < kGuideStepCount; ++step) {
        replies.clear();
        const GuideContent content = Build(step, 10 + step);
        EXPECT_EQ(content.nextLabel->text(), step == 3 ? "Start Experience" : "Next") << step;
        Click(content.next, 10, 10);
        Click(content.skip, 10, 10);
        Click(content.dots[2], 14, 16);
        const Replies expected = {CommandOf(kGuideCommandNext, 10 + step), CommandOf(kGuideCommandClose, 10 + step),
                                  CommandOf(2, 10 + step)};
        EXPECT_EQ(replies, expected) << step;
    }
}

TEST_F(GuideContentFixture, ThePagesCardFitsItsWindow) {
    const GuideContent content = Build(1, 1);
    EXPECT_EQ(content.card->frame().width, 632.0f);
    EXPECT_EQ(content.card->frame().height, 412.0f);
    EXPECT_EQ(content.dots.size(), 4u);
    EXPECT_EQ(content.dots[1]->child()->child()->frame().width, 24.0f) << "the current step's dot is long";
    EXPECT_EQ(content.dots[0]->child()->child()->frame().width, 10.0f);
    const GuideContent small = Build(0, 2, 200, 150);
    EXPECT_EQ(small.card->frame().width, 152.0f);
    EXPECT_EQ(small.card->frame().height, 102.0f);
}

TEST_F(GuideContentFixture, PressesOnEmptyCardSpaceDragAndOthersDoNot) {
    const GuideContent content = Build(0, 7);
    const Replies drag{DragOf(7)};
    // The card's corner, inside its padding: empty space.
    const lumo::Point corner = content.card->localToGlobal({10, 10});
    window.dispatchMouseDown(corner.x, corner.y, 1, 0);
    window.dispatchMouseUp(corner.x, corner.y, 1, 0);
    ASSERT_EQ(replies, drag);

    replies.clear();
    Click(content.skip, 10, 10);
    EXPECT_EQ(replies, Replies{CommandOf(kGuideCommandClose, 7)}) << "a button press is the button's";

    replies.clear();
    const lumo::Point strip = content.scroll->localToGlobal({content.scroll->frame().width - 5, 20});
    window.dispatchMouseDown(strip.x, strip.y, 1, 0);
    window.dispatchMouseUp(strip.x, strip.y, 1, 0);
    EXPECT_TRUE(replies.empty()) << "the scroll bar strip is the scroll view's";

    replies.clear();
    const lumo::Point inside = content.scroll->localToGlobal({20, 20});
    window.dispatchMouseDown(inside.x, inside.y, 1, 0);
    EXPECT_EQ(replies, drag) << "the scroll view away from its bar";
    window.dispatchMouseUp(inside.x, inside.y, 1, 0);

    replies.clear();
    window.dispatchMouseDown(corner.x, corner.y, 2, 0);
    window.dispatchMouseUp(corner.x, corner.y, 2, 0);
    EXPECT_TRUE(replies.empty()) << "only the primary button drags";
}

TEST_F(GuideContentFixture, EscapeAsksToCloseFromAnyStep) {
    for (unsigned step = 0; step < kGuideStepCount; ++step) {
        replies.clear();
        const GuideContent content = Build(step, 20 + step);
        window.focusManager.requestFocus(content.surface.get());
        window.dispatchKey(lumo::kKeyEscape, 0, true);
        window.dispatchKey(lumo::kKeyEscape, 0, false);
        EXPECT_EQ(replies, Replies{CommandOf(kGuideCommandClose, 20 + step)}) << step;
    }
}

}  // namespace
}  // namespace quorv
