#include "settings/pages/input_stats_page.h"

#include "app/config/config_keys.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/text_widget.h"
#include "settings/pages/stats_charts.h"

namespace quorv::settings {

namespace {

constexpr const char* kStatsDaysKey = "stats_days";
constexpr const char* kStatsTotals[] = {"key_total", "mouse_left", "mouse_right", "mouse_move_px", "wheel"};

int ChosenDays(Draft& draft) {
    return draft.texts[kStatsDaysKey] == "30" ? 30 : 7;
}

std::shared_ptr<lumo::Widget> StatsTotalCard(const Page& page, const Palette& palette, const std::string& key,
                                             StatsPageState& state) {
    auto label = page.Label(page.tr("settings.input_stats." + key), 12);
    label->setTextColor(page.mutedColor);
    auto value = page.Label(FormatStat(key, 0), 25);
    value->setFontWeight(lumo::FontWeight{650});
    state.valueLabels[key] = value;
    auto inner = lumo::Column::create({label, value});
    inner->setSpacing(7);
    inner->setCrossAxisAlignment();
    auto card = lumo::Container::create(inner);
    card->setPadding(14);
    card->setCornerRadius(12);
    card->setBorder(1, page.tintColor);
    card->setBackgroundColor(palette.surface);
    return Expand(1, card);
}

}  // namespace

void ApplyStatsSnapshot(const StatsPageState& state, const nlohmann::json& snapshot) {
    const auto todayIt = snapshot.find("today_stats");
    const nlohmann::json today =
        todayIt != snapshot.end() && todayIt->is_object() ? *todayIt : nlohmann::json::object();
    for (const auto& [key, weak] : state.valueLabels) {
        const auto text = weak.lock();
        if (!text)
            continue;
        const auto number = today.find(key);
        text->setText(FormatStat(key, number != today.end() && number->is_number() ? number->get<double>() : 0.0));
    }
    if (const auto heat = state.heat.lock())
        heat->SetData(snapshot);
    if (const auto trend = state.trend.lock()) {
        const auto days = snapshot.find("trend");
        nlohmann::json data = days != snapshot.end() && days->is_array() ? *days : nlohmann::json::array();
        // The same days again (the store answers every 500 ms while the page is shown) need no new picture.
        if (data != trend->data) {
            trend->data = std::move(data);
            trend->markNeedsRepaint();
        }
    }
}

void StyleRangeButtons(const StatsPageState& state, int selectedDays) {
    const Palette palette = MakePalette(state.dark);
    for (const auto& [days, weak] : state.rangeButtons) {
        const auto button = weak.lock();
        if (!button)
            continue;
        const bool selected = days == selectedDays;
        button->setColors(lumo::ColorSpec::fromColor(selected ? palette.text : palette.surface),
                          lumo::ColorSpec::fromColor(selected ? palette.surface : palette.text));
        button->setBorderColor(selected ? palette.text : palette.border);
        button->markNeedsLayout();
        button->markNeedsRepaint();
    }
}

void BuildInputStats(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const Palette palette = MakePalette(page.dark);
    const auto state = std::make_shared<StatsPageState>();
    state->dark = page.dark;
    const auto section = page.Section(column, "");
    page.Toggle(section, ConfigPointer(kInputStatsSection, kEnabledKey), "settings.nav.input_stats",
                "settings.general.input_stats_desc");

    auto totals = lumo::Row::create();
    totals->setSpacing(10);
    for (const char* key : kStatsTotals)
        totals->addChild(StatsTotalCard(page, palette, key, *state));
    section->addChild(totals);

    auto heading = page.Label(page.tr("settings.input_stats.key_top"), 18);
    heading->setFontWeight(lumo::FontWeight::Bold);
    section->addChild(heading);

    auto heat = std::make_shared<KeyboardHeat>(page.state.at("keyboard_layout"), page.dark);
    state->heat = heat;
    section->addChild(heat);

    auto trend = std::make_shared<Trend>(page);
    state->trend = trend;
    auto ranges = lumo::Row::create();
    ranges->setSpacing(6);
    for (const int days : {7, 30}) {
        auto button = page.MakeButton(page.tr("settings.input_stats.days_" + std::to_string(days)),
                                      [draft = page.draft, state, days] {
                                          draft->texts[kStatsDaysKey] = std::to_string(days);
                                          if (const auto chart = state->trend.lock()) {
                                              chart->days = days;
                                              chart->hoverIndex = -1;
                                              chart->markNeedsRepaint();
                                          }
                                          StyleRangeButtons(*state, days);
                                      });
        state->rangeButtons[days] = button;
        ranges->addChild(button);
    }
    section->addChild(ranges);
    section->addChild(trend);

    const int days = ChosenDays(*page.draft);
    trend->days = days;
    trend->hoverIndex = -1;
    StyleRangeButtons(*state, days);
    const auto cached = page.state.find("input_stats_snapshot");
    ApplyStatsSnapshot(*state, cached != page.state.end() ? *cached : nlohmann::json::object());
    page.draft->listeners["input_stats_snapshot"] =
        ListenFor<PassedOn>([state](const PassedOn& update) { ApplyStatsSnapshot(*state, update.message); });
}

}  // namespace quorv::settings
