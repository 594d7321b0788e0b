#pragma once
// The pictures of the input statistics page: the keyboard tinted by how often each key was pressed, and
// the chart of the daily key count with a tooltip for the day under the pointer. FormatStat is the
// number format of every statistic shown on the page.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "settings/framework/draft.h"
#include "settings/framework/settings_palette.h"

namespace lumo {
class RetainedLayer;
}

namespace quorv::settings {

// "mouse_move_px" as metres with one decimal ("1.0 m"); any other key as a whole number clamped to at
// least 0, with "," between groups of three digits ("1,234,567").
std::string FormatStat(const std::string& key, double value);

// Where the heat map's keys go: the key unit and the offsets that centre the 23 x 6.5 unit grid.
struct HeatGeometry {
    float unit = 0;
    float offsetX = 0;
    float offsetY = 0;
    // The key's box: its "x", "y" (from 1), "w" and "h" (default 1) in units, 4 pixels apart.
    lumo::Rect KeyBox(const nlohmann::json& key) const;
};

// The keyboard heat map: one rounded key per element of the layout asset, tinted from the surface colour
// towards the accent by the key's share of the largest count.
class KeyboardHeat : public lumo::WidgetOf<KeyboardHeat, lumo::Container> {
public:
    KeyboardHeat(nlohmann::json layout, bool dark);
    ~KeyboardHeat() override;

    // Counts from the message's "key_top" ({"key", "count"} elements; equal keys add up).
    void SetData(const nlohmann::json& snapshot);
    void onPaint(lumo::Canvas* canvas) override;

    // The tint of a key pressed count times: 0.06 for none, 0.62 for the most pressed key.
    double Tint(double count) const { return count * 0.56 / maxCount + 0.06; }

    nlohmann::json layout;
    Palette palette;
    std::map<std::string, double> counts;
    double maxCount = 1;

private:
    void PaintLegends(lumo::Canvas& canvas, const HeatGeometry& geometry) const;

    std::unique_ptr<lumo::RetainedLayer> legends;
};

// The trend chart of the daily key count over the last `days` records of `data`.
class Trend : public lumo::WidgetOf<Trend, lumo::Container> {
public:
    explicit Trend(const Page& page);
    ~Trend() override;

    void onEvent(lumo::Event& e) override;
    bool answersPointerLeave() const override { return hoverIndex >= 0 || Container::answersPointerLeave(); }
    void onPaint(lumo::Canvas* canvas) override;

    // The number of days shown: the records available, at most `days`.
    int Shown() const;
    // The axis maximum: the largest shown "key_total", at least 1, rounded up to a multiple of 4.
    double AxisMax() const;
    // The x of shown day i and the y of a day's key total, in the widget's coordinates.
    float PointX(int i) const;
    float PointY(int i) const;

    Palette palette;
    TextFunction translator;
    nlohmann::json data = nlohmann::json::array();
    int days = 7;
    int hoverIndex = -1;
};

}  // namespace quorv::settings
