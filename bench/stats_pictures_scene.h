#pragma once
// The statistics page's pictures as the benchmarks paint them: the heat map of the 108-key layout and the
// 30-day trend chart with the hover tooltip, on made-up counts, and the same key boxes as plain rectangles
// (the yardstick without text). Shared by the native benchmark and the Windows first-paint timer.

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "settings/framework/settings_assets.h"
#include "settings/pages/stats_charts.h"

namespace {

constexpr int kStatsBenchWidth = 900;
constexpr int kStatsBenchHeight = 560;

inline nlohmann::json StatsBenchLayout() {
    quorv::ResourceManager resources;
    resources.Load();
    return nlohmann::json::parse(quorv::settings::EmbeddedResources(resources)("input_stats_keyboard.json").value());
}

inline nlohmann::json StatsBenchSnapshot(const nlohmann::json& layout) {
    nlohmann::json top = nlohmann::json::array();
    int count = 1;
    for (const auto& key : layout)
        top.push_back({{"key", key["code"]}, {"count", (count++ * 37) % 1000}});
    nlohmann::json trend = nlohmann::json::array();
    for (int day = 1; day <= 30; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "2024-05-%02d", day);
        trend.push_back({{"date", date},
                         {"key_total", day * 731 % 9000},
                         {"mouse_left", day * 13},
                         {"wheel", day * 7},
                         {"mouse_move_px", day * 4000.0}});
    }
    return {{"key_top", top}, {"trend", trend}};
}

inline quorv::settings::Page StatsBenchPage() {
    quorv::settings::Page page;
    const quorv::settings::Palette palette = quorv::settings::MakePalette(false);
    page.tr = [](const std::string& key) { return key.substr(key.rfind('.') + 1); };
    page.textColor = palette.text;
    page.mutedColor = palette.mutedText;
    page.surfaceColor = palette.surface;
    page.tintColor = palette.tint;
    return page;
}

struct StatsBenchScene {
    StatsBenchScene() : layout(StatsBenchLayout()), page(StatsBenchPage()) {
        const nlohmann::json snapshot = StatsBenchSnapshot(layout);
        heat = std::make_shared<quorv::settings::KeyboardHeat>(layout, false);
        heat->setFrame({heat->frame().left, heat->frame().top, kStatsBenchWidth, 260});
        heat->SetData(snapshot);
        trend = std::make_shared<quorv::settings::Trend>(page);
        trend->setFrame({trend->frame().left, trend->frame().top, kStatsBenchWidth, 270});
        trend->days = 30;
        trend->data = snapshot["trend"];
        lumo::MouseEvent move(lumo::kEventMouseMove, 400, 100);
        trend->onEvent(move);
    }

    nlohmann::json layout;
    quorv::settings::Page page;
    std::shared_ptr<quorv::settings::KeyboardHeat> heat;
    std::shared_ptr<quorv::settings::Trend> trend;
};

// The same 108 key boxes as the heat map, filled once each in one colour.
inline void PaintStatsKeyRectangles(lumo::Canvas& canvas, const nlohmann::json& layout) {
    const float unit = 36.9f;
    lumo::Paint fill;
    fill.color = {0.55f, 0.36f, 0.96f, 1};
    for (const auto& key : layout) {
        const float left = (key["x"].get<float>() - 1) * unit + 20;
        const float top = (key["y"].get<float>() - 1) * unit + 12;
        canvas.drawRect(
            lumo::Rect::fromXYWH(left, top, key.value("w", 1.0f) * unit - 4, key.value("h", 1.0f) * unit - 4), fill);
    }
}

}  // namespace
