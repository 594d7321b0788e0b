// stats-first-paint.exe: how long the statistics page's pictures take to show the first time, with the
// system's text engine (the Google Benchmark programs are native, where text is a stand-in). One frame of
// the 108-key heat map (fills, outlines, legends) and the 30-day trend chart on an offscreen software surface,
// each time with every text cache emptied and new widgets, as when the page opens; beside it the same frame
// with the caches warm and the frame of the 108 key rectangles alone (the yardstick without text).
//
//   stats-first-paint.exe [ROUNDS]     (default 5; prints the median and the slowest of each kind)
//
// Under Wine: `xvfb-run -a scripts/wine-run.sh build/windows/bin/stats-first-paint.exe`.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "lumo/core/canvas.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/text_draw.h"
#include "lumo/platform/text_layout.h"
#include "settings/framework/settings_assets.h"
#include "settings/pages/stats_charts.h"

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 560;

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

nlohmann::json Snapshot(const nlohmann::json& layout) {
    nlohmann::json top = nlohmann::json::array();
    int count = 1;
    for (const auto& key : layout)
        top.push_back({{"key", key["code"]}, {"count", (count++ * 37) % 1000}});
    nlohmann::json trend = nlohmann::json::array();
    for (int day = 1; day <= 30; ++day) {
        char date[16];
        std::snprintf(date, sizeof date, "2024-05-%02d", day);
        trend.push_back({{"date", date}, {"key_total", day * 731 % 9000}, {"mouse_left", day * 13}});
    }
    return {{"key_top", top}, {"trend", trend}};
}

quorv::settings::Page MakePage() {
    quorv::settings::Page page;
    const quorv::settings::Palette palette = quorv::settings::MakePalette(false);
    page.tr = [](const std::string& key) { return key.substr(key.rfind('.') + 1); };
    page.textColor = palette.text;
    page.mutedColor = palette.mutedText;
    page.surfaceColor = palette.surface;
    page.tintColor = palette.tint;
    return page;
}

struct Pictures {
    std::shared_ptr<quorv::settings::KeyboardHeat> heat;
    std::shared_ptr<quorv::settings::Trend> trend;
};

Pictures MakePictures(const nlohmann::json& layout, const nlohmann::json& snapshot, const quorv::settings::Page& page) {
    Pictures p;
    p.heat = std::make_shared<quorv::settings::KeyboardHeat>(layout, false);
    p.heat->width = kWidth;
    p.heat->height = 260;
    p.heat->SetData(snapshot);
    p.trend = std::make_shared<quorv::settings::Trend>(page);
    p.trend->width = kWidth;
    p.trend->height = 270;
    p.trend->days = 30;
    p.trend->data = snapshot["trend"];
    return p;
}

double PaintFrame(lumo::Surface& surface, const std::function<void(lumo::Canvas&)>& paint) {
    const Clock::time_point start = Clock::now();
    surface.beginFrame();
    lumo::Canvas& canvas = *surface.canvas();
    canvas.beginFrame(kWidth, kHeight, 1.0f);
    canvas.clear({1, 1, 1, 1});
    paint(canvas);
    surface.present();
    return MillisecondsSince(start);
}

void PaintPictures(lumo::Canvas& canvas, const Pictures& pictures) {
    pictures.heat->onPaint(&canvas);
    canvas.save();
    canvas.translate(0, 280);
    pictures.trend->onPaint(&canvas);
    canvas.restore();
}

void PaintKeyRectangles(lumo::Canvas& canvas, const nlohmann::json& layout) {
    lumo::Paint fill;
    fill.color = {0.55f, 0.36f, 0.96f, 1};
    for (const auto& key : layout) {
        const float left = (key["x"].get<float>() - 1) * 36.9f + 20;
        const float top = (key["y"].get<float>() - 1) * 36.9f + 12;
        canvas.drawRect(
            lumo::Rect::fromXYWH(left, top, key.value("w", 1.0f) * 36.9f - 4, key.value("h", 1.0f) * 36.9f - 4), fill);
    }
}

void Report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-34s median %8.1f ms   slowest %8.1f ms\n", name, times[times.size() / 2], times.back());
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    quorv::ResourceManager::Instance().Load();
    const nlohmann::json layout =
        nlohmann::json::parse(quorv::settings::EmbeddedResources()("input_stats_keyboard.json").value());
    const nlohmann::json snapshot = Snapshot(layout);
    const quorv::settings::Page page = MakePage();
    auto surface = lumo::Surface::createOffscreen(kWidth, kHeight);
    if (!surface) {
        std::fprintf(stderr, "no offscreen surface\n");
        return 1;
    }
    // The text engine's first use (factories, fonts, the first bitmap) is paid at the program's start.
    const double startUp = PaintFrame(*surface, [](lumo::Canvas& canvas) {
        lumo::Paint ink;
        canvas.drawText("start", 4, 4, lumo::Font("Consolas", 9), ink);
    });
    std::printf("text engine start-up (not counted): %.1f ms\n", startUp);

    std::vector<double> cold, warm, rectangles;
    std::uint64_t texts = 0, passes = 0;
    for (int round = 0; round < rounds; ++round) {
        lumo::clearTextLayoutCacheForTesting();
        lumo::resetRenderCaches();
        const Pictures pictures = MakePictures(layout, snapshot, page);
        const lumo::TextBitmapCacheStats before = lumo::textBitmapCacheStats();
        cold.push_back(PaintFrame(*surface, [&](lumo::Canvas& canvas) { PaintPictures(canvas, pictures); }));
        texts = lumo::textBitmapCacheStats().rendered - before.rendered;
        passes = lumo::textBitmapCacheStats().passes - before.passes;
        warm.push_back(PaintFrame(*surface, [&](lumo::Canvas& canvas) { PaintPictures(canvas, pictures); }));
        rectangles.push_back(PaintFrame(*surface, [&](lumo::Canvas& canvas) { PaintKeyRectangles(canvas, layout); }));
    }
    Report("first frame (caches empty)", cold);
    Report("next frame (caches warm)", warm);
    Report("108 key rectangles (yardstick)", rectangles);
    std::printf("texts rendered in the first frame: %llu, in %llu passes\n", static_cast<unsigned long long>(texts),
                static_cast<unsigned long long>(passes));
    return 0;
}
