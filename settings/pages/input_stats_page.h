#pragma once
// The input statistics page: the recording switch, today's five totals, the keyboard heat map and the
// trend chart with its 7/30-day choice (kept in the Draft's view state under "stats_days").

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/draft.h"

namespace lumo {
class Button;
class Column;
class Text;
}  // namespace lumo

namespace quorv::settings {

class KeyboardHeat;
class Trend;

// What the page's closures share; widgets only weakly, so a listener outliving the page touches nothing.
struct StatsPageState {
    bool dark = false;
    std::map<std::string, std::weak_ptr<lumo::Text>> valueLabels;
    std::map<int, std::weak_ptr<lumo::Button>> rangeButtons;
    std::weak_ptr<KeyboardHeat> heat;
    std::weak_ptr<Trend> trend;
};

void BuildInputStats(const Page& page, const std::shared_ptr<lumo::Column>& column);

// Shows an "input_stats_snapshot" message on the cards, the heat map and the chart.
void ApplyStatsSnapshot(const StatsPageState& state, const nlohmann::json& snapshot);

// Draws the button of the selected day count filled with the text colour, the other one plain.
void StyleRangeButtons(const StatsPageState& state, int selectedDays);

}  // namespace quorv::settings
