// One frame of the statistics page's pictures on an offscreen software surface: the 108-key heat map
// (fills, outlines, legends) and the 30-day trend chart with the hover tooltip, beside a frame that only
// fills the same 108 key rectangles. Goal: the pictures under 4 ms a frame.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/platform/surface.h"
#include "settings/framework/settings_assets.h"
#include "settings/pages/stats_charts.h"

namespace {

constexpr int kStatsBenchWidth = 900;
constexpr int kStatsBenchHeight = 560;

nlohmann::json StatsBenchLayout() {
    quorv::ResourceManager::Instance().Load();
    return nlohmann::json::parse(quorv::settings::EmbeddedResources()("input_stats_keyboard.json").value());
}

nlohmann::json StatsBenchSnapshot(const nlohmann::json& layout) {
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

quorv::settings::Page StatsBenchPage() {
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
        heat->width = kStatsBenchWidth;
        heat->height = 260;
        heat->SetData(snapshot);
        trend = std::make_shared<quorv::settings::Trend>(page);
        trend->width = kStatsBenchWidth;
        trend->height = 270;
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

void StatsPicturesFrame(lumo::Surface& target, StatsBenchScene& scene) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kStatsBenchWidth, kStatsBenchHeight, 1.0f);
    canvas.clear({1, 1, 1, 1});
    scene.heat->onPaint(&canvas);
    canvas.save();
    canvas.translate(0, 280);
    scene.trend->onPaint(&canvas);
    canvas.restore();
    target.present();
}

// The same 108 key boxes as the heat map, filled once each in one colour.
void StatsRectanglesFrame(lumo::Surface& target, const nlohmann::json& layout) {
    target.beginFrame();
    lumo::Canvas& canvas = *target.canvas();
    canvas.beginFrame(kStatsBenchWidth, kStatsBenchHeight, 1.0f);
    canvas.clear({1, 1, 1, 1});
    const float unit = 36.9f;
    lumo::Paint fill;
    fill.color = {0.55f, 0.36f, 0.96f, 1};
    for (const auto& key : layout) {
        const float left = (key["x"].get<float>() - 1) * unit + 20;
        const float top = (key["y"].get<float>() - 1) * unit + 12;
        canvas.drawRect(
            lumo::Rect::fromXYWH(left, top, key.value("w", 1.0f) * unit - 4, key.value("h", 1.0f) * unit - 4), fill);
    }
    target.present();
}

void BM_StatsHeatMapAndTrendFrame(benchmark::State& state) {
    StatsBenchScene scene;
    auto target = lumo::Surface::createOffscreen(kStatsBenchWidth, kStatsBenchHeight);
    for (auto _ : state)
        StatsPicturesFrame(*target, scene);
}
BENCHMARK(BM_StatsHeatMapAndTrendFrame)->Unit(benchmark::kMillisecond);

void BM_StatsKeyRectanglesFrame(benchmark::State& state) {
    const nlohmann::json layout = StatsBenchLayout();
    auto target = lumo::Surface::createOffscreen(kStatsBenchWidth, kStatsBenchHeight);
    for (auto _ : state)
        StatsRectanglesFrame(*target, layout);
}
BENCHMARK(BM_StatsKeyRectanglesFrame)->Unit(benchmark::kMillisecond);

}  // namespace
