#include "settings/pages/schedule_trigger.h"

#include <map>

#include <gtest/gtest.h>

#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/core/recording_canvas.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using test::All;
using test::PageFixture;

TEST(ScheduleTrigger, ParsesEachFormAndWritesItBack) {
    const struct {
        const char* text;
        const char* type;
        const char* written;
    } cases[] = {
        {"at 7:05", "at", "at 07:05"},
        {"at 18:00", "at", "at 18:00"},
        {"at 99:99", "at", "at 23:59"},
        {"every 25m", "every", "every 25m"},
        {"every 0m", "every", "every 1m"},
        {"every 2h", "every", "every 2h"},
        {"every 3d", "every", "every 3d"},
        {"every 2h at :00", "every_aligned", "every 2h at :00"},
        {"every 0h at :75", "every_aligned", "every 1h at :59"},
        {"cycle 25m,5m", "cycle", "cycle 25m,5m"},
        {"cycle foo", "cycle", "cycle foo"},
        // Texts of no form stay exactly as they are.
        {"Every 25m", "custom", "Every 25m"},
        {"every 25m ", "custom", "every 25m "},
        {"every 123456789m", "custom", "every 123456789m"},
        {"at 7:5", "custom", "at 7:5"},
        {"cycle", "custom", "cycle"},
        {"", "custom", ""},
        {"every 3h", "every", "every 3h"},
    };
    for (const auto& c : cases) {
        const TriggerEdit edit = ParseTriggerEdit(c.text);
        EXPECT_EQ(edit.type, c.type) << c.text;
        EXPECT_EQ(edit.ToText(), c.written) << c.text;
        EXPECT_EQ(edit.custom, c.text) << "custom starts as the parsed text";
    }
}

TEST(ScheduleTrigger, ChangingTheTypeKeepsEveryFormsValues) {
    TriggerEdit edit = ParseTriggerEdit("at 7:05");
    EXPECT_EQ(edit.hour, 7);
    EXPECT_EQ(edit.minute, 5);
    edit.type = "every";
    EXPECT_EQ(edit.ToText(), "every 25m");
    edit.type = "custom";
    EXPECT_EQ(edit.ToText(), "at 7:05") << "the opened text, unedited";
    edit.type = "at";
    EXPECT_EQ(edit.ToText(), "at 07:05");
    edit.type = "bogus";
    EXPECT_EQ(edit.ToText(), "at 7:05");
}

TEST(ScheduleTrigger, SummariesInEnglish) {
    PageFixture f("/schedule");
    const struct {
        const char* trigger;
        const char* summary;
    } cases[] = {
        {"at 7:05", "Daily at 7:05"},
        {"at 18:00", "Daily at 18:00"},
        {"at 24:00", "at 24:00"},
        {"every 25m", "Every 25 Minutes"},
        {"every 30s", "Every 30 Seconds"},
        {"every 2d", "Every 2 Days"},
        {"every 05m", "every 05m"},
        {"every 2h at :00", "Every 2 Hours \xC2\xB7 Align to :00"},
        {"every 1h at :30", "Every 1 Hour \xC2\xB7 Align to :30"},
        {"every 1m", "Every 1 Minute"},
        {"every 1s", "Every 1 Second"},
        {"every 10h", "Every 10 Hours"},
        {"cycle 1d,1s,11m", "Cycle \xC2\xB7 1 Day / 1 Second / 11 Minutes"},
        {"cycle 25m,5m", "Cycle \xC2\xB7 25 Minutes / 5 Minutes"},
        {"cycle 25m", "cycle 25m"},
        {"cycle foo", "cycle foo"},
        {"whenever", "whenever"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TriggerSummary(f.page, c.trigger), c.summary) << c.trigger;
    EXPECT_EQ(DurationLabel(f.page, "25m"), "25 Minutes");
}

TEST(ScheduleTrigger, FillKeepsATranslationWithoutAPlaceholder) {
    PageFixture f("/schedule");
    const auto base = f.page.tr;
    f.page.tr = [base](const std::string& key) {
        return key == "settings.schedule.summary_every" ? std::string("Repeat") : base(key);
    };
    EXPECT_EQ(TriggerSummary(f.page, "every 25m"), "Repeat");
}

TEST(ScheduleTrigger, ALanguageWithoutASingularKeepsItsOneWord) {
    PageFixture f("/schedule");
    const auto base = f.page.tr;
    f.page.tr = [base](const std::string& key) {
        return key.size() > 4 && key.compare(key.size() - 4, 4, "_one") == 0 ? key : base(key);
    };
    EXPECT_EQ(DurationLabel(f.page, "1h"), "1 Hours");
    EXPECT_EQ(DurationLabel(f.page, "2h"), "2 Hours");
}

// Counts take the form of the page's language; a language without a form shows its plain unit word.
TEST(ScheduleTrigger, CountsTakeTheLanguagesPluralForm) {
    const auto tableOf = [](const std::string& code) {
        for (const auto& table : test::BuiltInLanguages())
            if (table["metadata"]["key"] == code)
                return table;
        return nlohmann::json::object();
    };
    const struct {
        const char* language;
        const char* trigger;
        const char* summary;
    } cases[] = {
        {"ru_RU", "every 25m", "Каждые 25 Минут"},
        {"ru_RU", "every 2h", "Каждые 2 Часа"},
        {"ru_RU", "every 1h", "Каждые 1 Час"},
        {"ru_RU", "every 21m", "Каждые 21 Минута"},
        {"ru_RU", "every 11m", "Каждые 11 Минут"},
        {"ru_RU", "every 3d", "Каждые 3 Дня"},
        {"ru_RU", "every 5s", "Каждые 5 Секунд"},
        {"en_US", "every 1h", "Every 1 Hour"},
        {"en_US", "every 25m", "Every 25 Minutes"},
        {"de_DE", "every 1h", "Alle 1 Stunde"},
        {"fr_FR", "every 2h", "Toutes les 2 Heures"},
        {"ja_JP", "every 25m", "25 分 ごと"},
    };
    for (const auto& c : cases) {
        PageFixture f("/schedule");
        f.page.tr = MakeTextFunction(tableOf(c.language));
        EXPECT_EQ(TriggerSummary(f.page, c.trigger), c.summary) << c.language << " " << c.trigger;
    }

    // A table with only the plain word (a user's older language file) keeps showing it.
    PageFixture f("/schedule");
    nlohmann::json older = tableOf("ru_RU");
    older["settings"]["schedule"].erase("unit_minutes_many");
    f.page.tr = MakeTextFunction(older);
    EXPECT_EQ(DurationLabel(f.page, "25m"), "25 Минуты");
}

TEST(ScheduleTrigger, NumberTexts) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {{"250", 59},           {" 7", 7},          {"+3", 3},           {"-4", 0},
                 {"12a", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt},
                 {"99999999999999", 59}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseTriggerNumber(c.text, 0, 59), c.value) << c.text;
}

struct TriggerDialog {
    explicit TriggerDialog(const std::string& text)
        : page(std::make_shared<Page>(f.page)), edit(std::make_shared<TriggerEdit>(ParseTriggerEdit(text))) {
        BuildTriggerFields(page, edit, column);
    }
    std::shared_ptr<lumo::Button> Button(const std::string& label) const {
        for (const auto& button : All<lumo::Button>(column))
            if (button->label == label)
                return button;
        return nullptr;
    }
    std::string Preview() const { return std::dynamic_pointer_cast<lumo::Text>(edit->preview.lock())->text(); }

    PageFixture f{"/schedule"};
    std::shared_ptr<Page> page;
    std::shared_ptr<TriggerEdit> edit;
    std::shared_ptr<lumo::Column> column = f.Column();
};

TEST(ScheduleTrigger, MinuteFieldClampsAndShowsTheStoredValueOnLeaving) {
    TriggerDialog d("at 18:00");
    const auto fields = All<lumo::TextField>(d.column);
    ASSERT_EQ(fields.size(), 2u);
    test::TypeInto(*fields[1], "250");
    EXPECT_EQ(d.edit->minute, 59);
    EXPECT_EQ(d.Preview(), "at 18:59");
    test::TypeInto(*fields[1], "5x");
    EXPECT_EQ(d.edit->minute, 59) << "a text with anything after the number changes nothing";
    fields[1]->interaction().onFocusChange(false);
    EXPECT_EQ(fields[1]->text, "59");
    EXPECT_TRUE(d.f.posted->empty()) << "the editor never posts";
}

TEST(ScheduleTrigger, TypeAndUnitButtonsRebuildTheFields) {
    TriggerDialog d("every 25m");
    EXPECT_EQ(d.column->children.size(), 3u) << "types, fields, preview";
    d.Button("Hours")->interaction().onTap();
    EXPECT_EQ(d.edit->unit, "h");
    EXPECT_EQ(d.Preview(), "every 25h");
    d.Button("Cycle")->interaction().onTap();
    EXPECT_EQ(d.edit->type, "cycle");
    EXPECT_EQ(d.column->children.size(), 3u);
    const auto fields = All<lumo::TextField>(d.column);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->text, "25m,5m");
    test::TypeInto(*fields[0], "50m,10m");
    EXPECT_EQ(d.Preview(), "cycle 50m,10m");
    d.Button("Custom")->interaction().onTap();
    EXPECT_EQ(All<lumo::TextField>(d.column).at(0)->text, "every 25m");
    EXPECT_EQ(d.edit->ToText(), "every 25m");
    d.Button("Aligned Interval")->interaction().onTap();
    EXPECT_EQ(All<lumo::TextField>(d.column).size(), 2u);
    EXPECT_EQ(d.Preview(), "every 2h at :00");
}

TEST(ScheduleTrigger, TheChipsStayInsideANarrowEditorAndTheChosenUnitIsFilled) {
    TriggerDialog d("every 25m");
    d.f.MeasureFixedWidth(8);
    constexpr float kEditorWidth = 300;
    d.column->setWidth(kEditorWidth);
    d.f.Show(d.column);
    const auto buttons = All<lumo::Button>(d.column);
    ASSERT_EQ(buttons.size(), 9u) << "five types and four units";
    for (const auto& button : buttons) {
        const lumo::Point origin = button->localToGlobal({0, 0});
        EXPECT_GE(origin.x, 0) << button->label;
        EXPECT_LE(origin.x + button->frame().width, kEditorWidth + 0.5f)
            << button->label << " crosses the editor's edge";
        EXPECT_GT(button->frame().width, 0) << button->label;
    }
    // Each unit is painted with a face, the chosen one (minutes) with its own.
    std::map<std::string, lumo::Color> faces;
    for (const char* unit : {"Seconds", "Minutes", "Hours", "Days"}) {
        const auto button = d.Button(unit);
        ASSERT_TRUE(button) << unit;
        lumo::test::RecordingCanvas canvas;
        button->onPaint(&canvas);
        for (const auto& op : canvas.opsNamed("drawRoundRect"))
            if (op.paint.style == lumo::Paint::kFill && !faces.count(unit))
                faces[unit] = op.paint.color;
        ASSERT_TRUE(faces.count(unit)) << unit << " paints no face";
    }
    EXPECT_NE(faces["Minutes"], faces["Seconds"]);
    EXPECT_EQ(faces["Seconds"], faces["Hours"]);
    EXPECT_EQ(faces["Seconds"], faces["Days"]);
}

}  // namespace
}  // namespace quorv::settings
