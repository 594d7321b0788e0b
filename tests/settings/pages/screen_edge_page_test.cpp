#include "settings/pages/screen_edge_page.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/tooltip.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/screen_edge_zones.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

// The page built with the English action titles.
struct EdgePageFixture {
    explicit EdgePageFixture(const std::string& zone = std::string()) {
        f.page.language = json::array({test::EnglishTable()});
        if (!zone.empty())
            f.page.draft->texts["edge_zone"] = zone;
    }
    void Build() {
        column = f.Column();
        BuildScreenEdge(f.page, column);
    }
    // The zone chips, in list order.
    std::vector<std::shared_ptr<lumo::InteractionContainer>> Chips() const {
        std::vector<std::shared_ptr<lumo::InteractionContainer>> chips;
        for (const auto& c : All<lumo::InteractionContainer>(column))
            if (c->interaction().focusable && c->semanticsRecord().label != "Action")
                chips.push_back(c);
        return chips;
    }
    // The summary text of a zone's chip (the chip's last text).
    std::string Summary(std::size_t zone) const { return All<lumo::Text>(Chips().at(zone)).back()->text(); }
    std::shared_ptr<lumo::Widget> Dot(std::size_t zone) const {
        return All<lumo::Container>(Chips().at(zone)).at(1);
    }  // after the chip itself
    std::vector<std::shared_ptr<lumo::Switch>> Switches() const { return All<lumo::Switch>(column); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& t : All<lumo::Text>(column))
            texts.push_back(t->text());
        return texts;
    }
    std::size_t Count(const std::string& text) const {
        const auto texts = Texts();
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
    }
    std::vector<std::shared_ptr<lumo::Widget>> Pickers() const {
        std::vector<std::shared_ptr<lumo::Widget>> pickers;
        for (const auto& w : All<lumo::Widget>(column))
            if (w->semanticsRecord().label == "Action")
                pickers.push_back(w);
        return pickers;
    }

    PageFixture f{"/screen_edge"};
    std::shared_ptr<lumo::Column> column;
};

const lumo::Color kEdgeAccent = MakePalette(false).accent;

TEST(ScreenEdgePage, LabelKeysOfEdgesAndCorners) {
    EXPECT_EQ(EdgeLabelKey("top"), "settings.edge.top_edge");
    EXPECT_EQ(EdgeLabelKey("left"), "settings.edge.left_edge");
    EXPECT_EQ(EdgeLabelKey("bottom_left"), "settings.edge.bottom_left");
}

TEST(ScreenEdgePage, AFirstVisitPicksTheTopEdge) {
    for (const char* stored : {"", "middle"}) {
        EdgePageFixture e(stored);
        e.Build();
        EXPECT_EQ(e.f.page.draft->texts["edge_zone"], "top") << stored;
        const auto chips = e.Chips();
        ASSERT_EQ(chips.size(), 8u);
        EXPECT_EQ(chips[0]->boxStyle().decoration.background,
                  (lumo::Color{kEdgeAccent.r, kEdgeAccent.g, kEdgeAccent.b, 0.1f}));
        EXPECT_EQ(chips[1]->boxStyle().decoration.background.a, 0.0f);
        EXPECT_EQ(e.Count("Top Edge"), 2u) << "the chip and the pane's title";
        EXPECT_EQ(e.Pickers().size(), 3u);
        EXPECT_EQ(e.Count("Scroll Up"), 1u);
        EXPECT_EQ(e.Count("Wheel Press"), 1u);
    }
}

TEST(ScreenEdgePage, ChipSummariesOfTheDefaults) {
    EdgePageFixture e;
    e.Build();
    EXPECT_EQ(e.Summary(0), "Previous Tab / Next Tab") << "the top edge's click is none";
    EXPECT_EQ(e.Summary(3), "Volume Up / Volume Down / Mute");
    for (std::size_t zone : {1u, 2u, 4u, 5u, 6u, 7u})
        EXPECT_EQ(e.Summary(zone), "None") << kEdgeZoneNames[zone] << " is off";
    EXPECT_EQ(e.Dot(0)->boxStyle().decoration.background, kEdgeAccent);
    EXPECT_EQ(e.Dot(1)->boxStyle().decoration.background,
              (lumo::Color{e.f.page.mutedColor.r, e.f.page.mutedColor.g, e.f.page.mutedColor.b, 0.36f}));
}

TEST(ScreenEdgePage, ACornerPaneHasOneActionTitledLikeAWheelPress) {
    EdgePageFixture e("bottom_left");
    e.Build();
    EXPECT_EQ(e.Count("Bottom Left"), 2u);
    EXPECT_EQ(e.Count("Hot Corners"), 1u);
    EXPECT_EQ(e.Count("Wheel Press"), 1u);
    EXPECT_EQ(e.Count("Scroll Up"), 0u);
    ASSERT_EQ(e.Pickers().size(), 1u);
    EXPECT_FALSE(e.Pickers()[0]->isEnabled()) << "the corner is off by default";
}

TEST(ScreenEdgePage, TurningAZoneOffUpdatesChipPickersAndMonitorInPlace) {
    EdgePageFixture e("left");
    e.Build();
    const auto zoneSwitch = e.Switches().at(1);
    zoneSwitch->onChanged(false);
    EXPECT_EQ(e.f.Config()["screen_edge"]["edges"]["left"]["enabled"], false);
    EXPECT_EQ(e.Summary(3), "None");
    EXPECT_EQ(e.Dot(3)->boxStyle().decoration.background.a, 0.36f);
    for (const auto& picker : e.Pickers())
        EXPECT_FALSE(picker->isEnabled());
    EXPECT_EQ(e.f.Actions(), std::vector<std::string>{"draft_changed"}) << "no rebuild";

    // The monitor draws the left band grey while it is not the picked zone.
    e.f.page.draft->texts["edge_zone"] = "top";
    std::shared_ptr<lumo::Widget> monitor;
    for (const auto& w : All<lumo::Widget>(e.column))
        if (w->debugName() == "Monitor")
            monitor = w;
    ASSERT_TRUE(monitor);
    monitor->setFrame({monitor->frame().left, monitor->frame().top, 600, 310});
    lumo::test::RecordingCanvas canvas;
    monitor->onPaint(&canvas);
    EXPECT_EQ(canvas.opsNamed("drawRoundRect").at(4 + 3).paint.color,
              (lumo::Color{113 / 255.0f, 113 / 255.0f, 122 / 255.0f, 1}));

    zoneSwitch->onChanged(true);
    EXPECT_EQ(e.Summary(3), "Volume Up / Volume Down / Mute");
    for (const auto& picker : e.Pickers())
        EXPECT_TRUE(picker->isEnabled());
}

TEST(ScreenEdgePage, TheMasterSwitchHidesBothPanes) {
    EdgePageFixture e;
    e.Build();
    ASSERT_EQ(e.column->children.size(), 2u);
    const auto body = e.column->children[1];
    EXPECT_TRUE(body->isVisible());
    e.Switches().at(0)->onChanged(false);
    EXPECT_FALSE(body->isVisible());
    EXPECT_EQ(e.f.Actions(), std::vector<std::string>{"draft_changed"});

    EdgePageFixture off;
    off.f.Config()["screen_edge"]["enabled"] = false;
    off.Build();
    EXPECT_FALSE(off.column->children[1]->isVisible());
}

TEST(ScreenEdgePage, AChipTapOrEnterPicksItsZone) {
    EdgePageFixture e;
    e.Build();
    e.Chips().at(6)->interaction().onTap();
    EXPECT_EQ(e.f.page.draft->texts["edge_zone"], "bottom_left");
    EXPECT_EQ(e.f.Actions(), std::vector<std::string>{"refresh_native"});
    lumo::KeyEvent other(lumo::kEventKeyDown, lumo::kKeyA);
    e.Chips().at(3)->interaction().onKey(other);
    EXPECT_EQ(e.f.page.draft->texts["edge_zone"], "bottom_left");
    lumo::KeyEvent enter(lumo::kEventKeyDown, lumo::kKeyEnter);
    e.Chips().at(3)->interaction().onKey(enter);
    EXPECT_EQ(e.f.page.draft->texts["edge_zone"], "left");
}

TEST(ScreenEdgePage, ACutSummaryShowsWholeUnderThePointer) {
    EdgePageFixture e;
    e.f.MeasureFixedWidth();
    e.Build();
    e.f.Show(e.column);
    const auto tooltips = All<lumo::Tooltip>(e.column);
    ASSERT_EQ(tooltips.size(), 8u) << "one per chip";
    const auto chips = e.Chips();
    const auto leftSummary = All<lumo::Text>(chips.at(3)).back();
    ASSERT_TRUE(leftSummary->isCut()) << "\"" << leftSummary->text() << "\" fits a chip of its list";
    chips[3]->interaction().onHover(true);
    ASSERT_TRUE(tooltips[3]->entry);
    EXPECT_EQ(All<lumo::Text>(tooltips[3]->entry->content).at(0)->text(), "Volume Up / Volume Down / Mute");
    ASSERT_FALSE(All<lumo::Text>(chips.at(1)).back()->isCut());
    chips[1]->interaction().onHover(true);
    EXPECT_FALSE(tooltips[1]->entry) << "\"None\" shows whole and has no tooltip";
    EXPECT_EQ(chips[3]->frame().width, tooltips[3]->frame().width) << "the chip fills its place";
}

TEST(ScreenEdgePage, APickRefreshesTheChip) {
    lumo::test::FakeFrameClock clock;
    EdgePageFixture e("left");
    e.Build();
    lumo::HeadlessWindow window;
    window.onSizeChanged(1200, 1600);
    auto overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(e.column)});
    window.setRootWidget(overlay);
    window.renderFrame(nullptr);
    e.Pickers().at(0)->interaction().onTap();
    window.renderFrame(nullptr);
    ASSERT_GT(overlay->entries.size(), 1u);
    std::shared_ptr<lumo::InteractionContainer> copy;
    for (const auto& row : All<lumo::InteractionContainer>(overlay->entries.back()->content))
        if (row->semanticsRecord().label == "Copy")
            copy = row;
    ASSERT_TRUE(copy);
    copy->interaction().onTap();
    EXPECT_EQ(e.f.Config()["screen_edge"]["edges"]["left"]["scroll_up"], "copy");
    EXPECT_EQ(e.Summary(3), "Copy / Volume Down / Mute");
}

}  // namespace
}  // namespace quorv::settings
