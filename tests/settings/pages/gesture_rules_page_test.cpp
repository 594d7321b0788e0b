#include "settings/pages/gesture_rules_page.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/tooltip.h"
#include "settings/framework/icon_button.h"
#include "settings/pages/gesture_overlay_probe.h"
#include "settings/pages/gesture_rule_list.h"
#include "settings/pages/pages_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PagesFixture;
using test::ShownButton;
using test::ShownEntry;

std::shared_ptr<lumo::Button> RulesButton(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == label || button->semanticsRecord().label == label)
            return button;
    return nullptr;
}

std::vector<std::shared_ptr<lumo::Button>> RulesButtons(const std::shared_ptr<lumo::Widget>& root,
                                                        const std::string& label) {
    std::vector<std::shared_ptr<lumo::Button>> found;
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == label || button->semanticsRecord().label == label)
            found.push_back(button);
    return found;
}

// The shape cells of the rule rows: a row of a preview, the label and the chevron.
std::vector<std::shared_ptr<lumo::InteractionContainer>> ShapeCells(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::shared_ptr<lumo::InteractionContainer>> cells;
    for (const auto& cell : All<lumo::InteractionContainer>(root)) {
        const auto row = std::dynamic_pointer_cast<lumo::Row>(cell->child());
        if (row && !row->children.empty() && std::dynamic_pointer_cast<RuleGesturePreview>(row->children[0]))
            cells.push_back(cell);
    }
    return cells;
}

// The cells of the open shape popup, in order.
std::vector<std::shared_ptr<lumo::InteractionContainer>> PopupCells(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::shared_ptr<lumo::InteractionContainer>> cells;
    for (const auto& cell : All<lumo::InteractionContainer>(root))
        if (cell->interaction().onKey && !All<RuleGesturePreview>(cell).empty())
            cells.push_back(cell);
    return cells;
}

// The first widget with that accessibility label and a tap handler.
std::shared_ptr<lumo::Widget> RulesTappable(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    for (const auto& widget : All<lumo::Widget>(root))
        if (widget->semanticsRecord().label == label && widget->interaction().onTap)
            return widget;
    return nullptr;
}

std::shared_ptr<lumo::Column> BuildRules(PagesFixture& f) {
    auto column = f.Column();
    BuildGestureRules(f.page, column);
    return column;
}

json ThreeGroups() {
    json groups = json::array();
    for (const char* name : {"Browsers", "", "Editors"})
        groups.push_back({{"name", name}, {"ignore_global", false}, {"match", json::array()}, {"list", json::array()}});
    groups[2]["match"] = {"code.exe"};
    return groups;
}

TEST(GestureRuleShapes, WheelShapesAreExactNamesWithTranslatedLabels) {
    PagesFixture f("/match_global");
    const struct {
        const char* shape;
        bool wheel;
        const char* label;
    } cases[] = {
        {"WheelSwitchUp", true, "Wheel Switch Up (Special)"},
        {"WheelSwitchDown", true, "Wheel Switch Down (Special)"},
        {"wheelswitchup", false, "wheelswitchup"},
        {"WheelSwitchUp ", false, "WheelSwitchUp "},
        {"UP", false, "UP"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsWheelSwitchShape(c.shape), c.wheel) << c.shape;
        EXPECT_EQ(ShapeLabel(f.page, c.shape), c.label) << c.shape;
    }
}

TEST(GestureRuleShapes, WheelPreviewIsAnArrowAndOtherShapesTheStroke) {
    for (const auto& [shape, down] : {std::pair{"WheelSwitchUp", false}, std::pair{"WheelSwitchDown", true}}) {
        RuleGesturePreview preview({0, 0, 1, 1});
        preview.setShape(shape, "0,0 100,0");
        preview.setFrame({preview.frame().left, preview.frame().top, 40, 30});
        lumo::test::RecordingCanvas canvas;
        preview.onPaint(&canvas);
        const auto lines = canvas.opsNamed("drawLine");
        ASSERT_EQ(lines.size(), 3u) << shape;
        const float c = 0.6f * 30;
        EXPECT_NEAR(lines[0].rect.bottom, 15 + (down ? c / 2 : -c / 2), 1e-4) << "the shaft ends at the tip";
        EXPECT_NEAR(lines[1].rect.right, 20 - 0.35f * c, 1e-4);
        EXPECT_EQ(lines[1].rect.bottom > lines[1].rect.top, !down) << "the head opens away from the tip";
        EXPECT_NEAR(lines[0].paint.strokeWidth, 1.7f, 1e-4);
        EXPECT_TRUE(canvas.opsNamed("drawPath").empty());
    }
    RuleGesturePreview plain({0, 0, 1, 1});
    plain.setShape("RIGHT", "0,0 100,0");
    plain.setFrame({plain.frame().left, plain.frame().top, 30, 30});
    lumo::test::RecordingCanvas canvas;
    plain.onPaint(&canvas);
    EXPECT_EQ(canvas.opsNamed("drawPath").size(), 1u) << "the arrow head of the stroke";
}

TEST(GestureRuleList, RowsShowTheirShapesAndEditsPostAsListed) {
    PagesFixture f("/match_global");
    f.Config()["gesture_list"].push_back({{"shape", "UP"}, {"path", "0,0 0,100"}});
    f.Config()["match_global"] = json::array({
        {{"enabled", true}, {"shape", "UP"}, {"action", "copy"}},
        {{"enabled", false}, {"shape", "WheelSwitchDown"}, {"action", "paste"}},
        {{"enabled", true}, {"shape", "Nowhere"}, {"action", "copy"}},
    });
    const auto column = BuildRules(f);
    const auto cells = ShapeCells(column);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->semanticsRecord().label, "UP");
    const auto up = All<RuleGesturePreview>(cells[0]).at(0);
    EXPECT_EQ(up->points, (std::vector<GesturePoint>{{0, 0}, {0, 100}})) << "the later duplicate's path";
    EXPECT_EQ(All<lumo::Text>(cells[1]).at(0)->text(), "Wheel Switch Down (Special)");
    EXPECT_TRUE(All<RuleGesturePreview>(cells[2]).at(0)->points.empty());
    EXPECT_EQ(All<lumo::Text>(cells[2]).at(0)->text(), "Nowhere");

    const auto boxes = All<lumo::Checkbox>(column);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_FALSE(boxes[1]->checked);
    boxes[1]->onChanged(true);
    EXPECT_EQ(f.Config()["match_global"][1]["enabled"], true);
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});

    f.posted->clear();
    RulesButton(column, "Add Action")->interaction().onTap();
    EXPECT_EQ(f.Config()["match_global"][3], (json{{"action", "copy"}, {"enabled", true}, {"shape", "UP"}}));
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));

    f.posted->clear();
    const auto deletes = RulesButtons(column, "Delete");
    ASSERT_EQ(deletes.size(), 3u);
    deletes[0]->interaction().onTap();
    EXPECT_EQ(f.Config()["match_global"].size(), 3u);
    EXPECT_EQ(f.Config()["match_global"][0]["shape"], "WheelSwitchDown");
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

TEST(GestureRuleList, EmptyListHasOnlyTheAddButtonAndDeletingTheLastLeavesAnArray) {
    PagesFixture f("/match_global");
    f.Config()["match_global"] = json::array({{{"enabled", true}, {"shape", "UP"}, {"action", "copy"}}});
    auto column = BuildRules(f);
    RulesButtons(column, "Delete").at(0)->interaction().onTap();
    EXPECT_EQ(f.Config()["match_global"], json::array());
    column = BuildRules(f);
    EXPECT_TRUE(ShapeCells(column).empty());
    EXPECT_TRUE(RulesButton(column, "Add Action"));

    f.Config()["match_global"] = json::array({{{"enabled", "yes"}, {"shape", "UP"}, {"action", "copy"}}});
    EXPECT_THROW(BuildRules(f), json::exception) << "strict reads fail the build";
}

TEST(GestureRuleList, RowDragEndsWhenThePointerCaptureIsLost) {
    PagesFixture f("/match_global");
    f.Show();
    const auto handle = All<lumo::Draggable>(f.column).at(0);
    const lumo::Point at = handle->localToGlobal({handle->frame().width / 2, handle->frame().height / 2});
    f.window.dispatchMouseDown(at.x, at.y, lumo::kButtonPrimary, 0);
    for (int step = 1; step <= 6; ++step)
        f.window.dispatchMouseMove(at.x, at.y + 12.0f * step, 0);
    ASSERT_TRUE(handle->dragging) << "the row is being dragged";
    // What the window does when the system takes the capture away: the release never comes.
    lumo::Event cancel(lumo::kEventCancel);
    f.window.focusManager.pointerCapture()->onEvent(cancel);
    f.window.focusManager.releasePointerCapture();
    EXPECT_FALSE(handle->dragging);
    const auto row = handle->parent()->parent();
    EXPECT_EQ(row->boxStyle().opacity, 1.0f) << "the dragged row is shown again";
    EXPECT_TRUE(f.posted->empty()) << "nothing moved";
}

TEST(GestureRulePicker, ALongShapeNameCutInTheRowShowsWholeUnderThePointer) {
    PagesFixture f("/match_global");
    f.MeasureFixedWidth();
    const std::string longName = "DOWN-RIGHT-DOWN-LEFT-UP-RIGHT-DOWN-LEFT";
    f.Config()["match_global"] = json::array({{{"enabled", true}, {"shape", longName}, {"action", "copy"}},
                                              {{"enabled", true}, {"shape", "UP"}, {"action", "copy"}}});
    f.Resize(600, 800);
    f.Show();
    const auto tooltips = All<lumo::Tooltip>(f.column);
    ASSERT_EQ(tooltips.size(), 2u) << "one per shape cell";
    const auto cells = ShapeCells(f.column);
    const auto longLabel = All<lumo::Text>(cells.at(0)).at(0);
    ASSERT_TRUE(longLabel->isCut()) << "the row is narrower than the name";
    EXPECT_EQ(longLabel->overflow(), 1) << "cut with an ellipsis";

    cells[0]->interaction().onHover(true);
    ASSERT_TRUE(tooltips[0]->entry);
    EXPECT_EQ(All<lumo::Text>(tooltips[0]->entry->content).at(0)->text(), longName);
    cells[1]->interaction().onHover(true);
    EXPECT_FALSE(tooltips[1]->entry) << "a name shown whole has no tooltip";
}

TEST(GestureRulePicker, PopupListsEveryShapeThenTheWheelShapesAndAPickUpdatesInPlace) {
    PagesFixture f("/match_global");
    f.Config()["gesture_list"] =
        json::array({{{"shape", "A"}, {"path", "0,0 9,9"}}, {{"shape", "B"}, {"path", "1,1 2,2"}}});
    f.Config()["match_global"] = json::array({{{"enabled", true}, {"shape", "A"}, {"action", "copy"}}});
    f.Show();
    const auto cell = ShapeCells(f.column).at(0);
    EXPECT_EQ(cell->semanticsRecord().role, lumo::kSemanticButton);
    lumo::KeyEvent space(lumo::kEventKeyDown, lumo::kKeySpace);
    cell->interaction().onKey(space);
    const auto popup = ShownEntry(f);
    ASSERT_TRUE(popup);
    std::vector<std::string> offered;
    const auto items = PopupCells(popup->content);
    for (const auto& item : items)
        offered.push_back(item->semanticsRecord().label);
    EXPECT_EQ(offered, (std::vector<std::string>{"A", "B", "WheelSwitchUp", "WheelSwitchDown"}));

    lumo::KeyEvent enter(lumo::kEventKeyDown, lumo::kKeyEnter);
    items[3]->interaction().onKey(enter);
    EXPECT_EQ(f.Config()["match_global"][0]["shape"], "WheelSwitchDown");
    EXPECT_EQ(All<lumo::Text>(cell).at(0)->text(), "Wheel Switch Down (Special)");
    EXPECT_EQ(All<RuleGesturePreview>(cell).at(0)->shape, "WheelSwitchDown");
    EXPECT_EQ(cell->semanticsRecord().label, "WheelSwitchDown");
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"}) << "no rebuild";
    EXPECT_FALSE(ShownEntry(f)) << "the pick closes the popup";

    // A pick from a popup whose rule is gone leaves the Draft as it is.
    cell->interaction().onTap();
    const auto again = PopupCells(ShownEntry(f)->content);
    f.Config()["match_global"] = json::array();
    again[1]->interaction().onTap();
    EXPECT_EQ(f.Config()["match_global"], json::array());
}

TEST(GestureRulePicker, EscapeOrAnotherWindowClosesThePopupAndPicksNothing) {
    for (const bool byEscape : {true, false}) {
        PagesFixture f("/match_global");
        f.Config()["gesture_list"] =
            json::array({{{"shape", "DOWN"}, {"path", "0,0 0,9"}}, {{"shape", "UP"}, {"path", "0,9 0,0"}}});
        f.Config()["match_global"] = json::array({{{"enabled", true}, {"shape", "DOWN"}, {"action", "copy"}}});
        f.Show();
        const auto cell = ShapeCells(f.column).at(0);
        cell->interaction().onTap();
        f.Frame();
        const auto popup = ShownEntry(f);
        ASSERT_TRUE(popup);
        const auto items = PopupCells(popup->content);
        ASSERT_EQ(items.size(), 4u);
        items[1]->requestFocus();  // "UP", as the arrow keys or a hover left it
        ASSERT_EQ(f.window.focusedWidget(), items[1].get());
        if (byEscape) {
            f.window.dispatchKey(lumo::kKeyEscape, 0, true);
            f.window.dispatchKey(lumo::kKeyEscape, 0, false);
        } else {
            f.window.setWindowActive(false);
        }
        EXPECT_FALSE(ShownEntry(f)) << byEscape;
        EXPECT_EQ(f.Config()["match_global"][0]["shape"], "DOWN") << byEscape;
        EXPECT_TRUE(f.Actions().empty()) << byEscape;
    }
}

TEST(GestureRulePages, GlobalPageHasTheHintAndDeeperPathsTheGenericEditor) {
    PagesFixture f("/match_global");
    auto column = BuildRules(f);
    EXPECT_EQ(ShapeCells(column).size(), f.Config()["match_global"].size());
    bool hint = false;
    for (const auto& text : All<lumo::Text>(column))
        hint = hint || text->text() == f.page.tr("settings.gesture.global_hint");
    EXPECT_TRUE(hint);
    EXPECT_FALSE(RulesButton(column, "Reset to Default")) << "no reset for the global rules";

    PagesFixture deeper("/match_custom/1");
    column = BuildRules(deeper);
    EXPECT_TRUE(ShapeCells(column).empty());
    EXPECT_FALSE(All<lumo::TextField>(column).empty());
}

TEST(GestureCustomRules, StaleOrMissingSelectionFallsBackToTheFirstGroup) {
    for (const char* stored : {"7", "3", "99999999999999999999999"}) {
        PagesFixture f("/match_custom");
        f.Config()["match_custom"] = ThreeGroups();
        f.page.draft->texts["custom_group"] = stored;
        const auto column = BuildRules(f);
        const auto fields = All<lumo::TextField>(column);
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields[0]->text, "Browsers") << stored;
        // The name field writes the first group, never the stale index.
        test::TypeInto(*fields[0], "Web");
        EXPECT_EQ(f.Config()["match_custom"][0]["name"], "Web") << stored;
        EXPECT_EQ(f.Config()["match_custom"].size(), 3u) << stored;
    }
    PagesFixture broken("/match_custom");
    broken.page.draft->texts["custom_group"] = "two";
    EXPECT_ANY_THROW(BuildRules(broken));
}

TEST(GestureCustomRules, SelectAddCloneAndDeleteMoveTheSelection) {
    PagesFixture f("/match_custom");
    f.Config()["match_custom"] = ThreeGroups();
    f.Show();
    bool unnamed = false;
    for (const auto& text : All<lumo::Text>(f.column))
        unnamed = unnamed || text->text() == "Unnamed Group";
    EXPECT_TRUE(unnamed) << "the empty name is listed as Unnamed Group";

    const auto& texts = f.page.draft->texts;
    RulesTappable(f.column, "Editors")->interaction().onTap();
    EXPECT_EQ(texts.at("custom_group"), "2");
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"refresh_native"});

    f.posted->clear();
    RulesButtons(f.column, "Clone").at(0)->interaction().onTap();
    EXPECT_EQ(f.Config()["match_custom"][1]["name"], "Browsers");
    EXPECT_EQ(texts.at("custom_group"), "1");
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));

    RulesButton(f.column, "Unnamed Group")->interaction().onTap();
    EXPECT_EQ(f.Config()["match_custom"].size(), 5u);
    EXPECT_EQ(
        f.Config()["match_custom"][4],
        (json{{"ignore_global", false}, {"list", json::array()}, {"match", json::array()}, {"name", "Unnamed Group"}}));
    EXPECT_EQ(texts.at("custom_group"), "4");

    f.posted->clear();
    RulesButtons(f.column, "Delete").at(2)->interaction().onTap();
    ASSERT_TRUE(ShownEntry(f));
    EXPECT_TRUE(f.posted->empty());
    ShownButton(f, "Confirm")->interaction().onTap();
    EXPECT_EQ(texts.at("custom_group"), "0");
    EXPECT_EQ(f.Config()["match_custom"].size(), 4u);
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

TEST(GestureCustomRules, ResetAsksFirstAndPostsOnlyTheResetCommand) {
    PagesFixture f("/match_custom");
    const json before = f.Config();
    f.Show();
    const auto reset = RulesButton(f.column, "Reset to Default");
    ASSERT_TRUE(reset);
    reset->interaction().onTap();
    ASSERT_TRUE(ShownEntry(f));
    EXPECT_TRUE(f.posted->empty());
    ShownButton(f, "Confirm")->interaction().onTap();
    ASSERT_EQ(f.posted->size(), 1u);
    EXPECT_EQ(f.posted->at(0), SettingsCommand(NativeCommand{ResetSection{"match_custom"}}));
    EXPECT_EQ(f.Config(), before) << "the page itself changes nothing";
}

TEST(GestureGroupEditor, MatchChipsSizeByBytesAndEditInPlace) {
    const struct {
        std::size_t bytes;
        float width;
    } widths[] = {{0, 85}, {7, 85}, {12, 124}, {19, 180}, {40, 180}};
    for (const auto& c : widths)
        EXPECT_EQ(MatchEntryWidth(std::string(c.bytes, 'a')), c.width) << c.bytes;
    EXPECT_EQ(MatchEntryWidth("\xE6\xB5\x8F\xE8\xA7\x88"), 85) << "6 bytes, 2 characters";

    PagesFixture f("/match_custom");
    f.Config()["match_custom"] = ThreeGroups();
    f.Config()["match_custom"][0]["match"] = {"", "notepad", "twelve_bytes", "nineteen_bytes_long"};
    f.Show();
    const auto column = f.column;
    std::vector<float> built;
    std::vector<std::shared_ptr<lumo::TextField>> chips;
    for (const auto& field : All<lumo::TextField>(column))
        if (field->semanticsRecord().label.empty()) {
            built.push_back(field->frame().width);
            chips.push_back(field);
        }
    ASSERT_EQ(chips.size(), 4u);
    EXPECT_EQ(built, (std::vector<float>{85, 85, 124, 180}));
    EXPECT_EQ(chips[0]->frame().height, 30);
    test::TypeInto(*chips[1], "notepad++.exe");
    EXPECT_EQ(f.Config()["match_custom"][0]["match"][1], "notepad++.exe");
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});

    f.posted->clear();
    RulesButtons(column, "+").back()->interaction().onTap();
    EXPECT_EQ(f.Config()["match_custom"][0]["match"].size(), 5u);
    EXPECT_EQ(f.Config()["match_custom"][0]["match"][4], "");
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

TEST(GestureGroupEditor, NameIgnoreGlobalAndRemovingAnEntry) {
    PagesFixture f("/match_custom");
    f.Config()["match_custom"] = ThreeGroups();
    f.Config()["match_custom"][1]["match"] = {"a", "b"};
    f.page.draft->texts["custom_group"] = "1";
    auto column = BuildRules(f);
    const auto name = All<lumo::TextField>(column).at(0);
    EXPECT_EQ(name->text, "");
    test::TypeInto(*name, "Docs");
    EXPECT_EQ(f.Config()["match_custom"][1]["name"], "Docs");
    ASSERT_TRUE(name->interaction().onFocusChange);
    name->interaction().onFocusChange(true);
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});
    name->interaction().onFocusChange(false);
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));

    f.posted->clear();
    const auto ignore = All<lumo::Checkbox>(column).at(0);
    EXPECT_EQ(ignore->label, "Ignore Global");
    ignore->onChanged(true);
    EXPECT_EQ(f.Config()["match_custom"][1]["ignore_global"], true);
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});

    f.posted->clear();
    RulesButtons(column, "Close").at(0)->interaction().onTap();
    EXPECT_EQ(f.Config()["match_custom"][1]["match"], json({"b"}));
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));

    // The editor of a group that is gone writes nothing through its old index.
    f.Config()["match_custom"].erase(1);
    f.Config()["match_custom"].erase(1);
    f.posted->clear();
    test::TypeInto(*name, "Ghost");
    ignore->onChanged(false);
    RulesButtons(column, "+").back()->interaction().onTap();
    EXPECT_EQ(f.Config()["match_custom"].size(), 1u);
    EXPECT_EQ(f.Config()["match_custom"][0]["name"], "Browsers");
}

TEST(GestureCustomRules, EmptyGroupsShowOnlyTheHeaderAndTheAddButton) {
    for (const json& empty : {json(nullptr), json::array(), json::object()}) {
        PagesFixture f("/match_custom");
        f.Config()["match_custom"] = empty;
        const auto column = BuildRules(f);
        EXPECT_TRUE(All<lumo::TextField>(column).empty()) << empty;
        const auto add = RulesButton(column, "Unnamed Group");
        ASSERT_TRUE(add) << empty;
        add->interaction().onTap();
        EXPECT_EQ(f.Config()["match_custom"].size(), 1u) << empty;
        EXPECT_EQ(f.page.draft->texts.at("custom_group"), "0");
    }
}

}  // namespace
}  // namespace quorv::settings
