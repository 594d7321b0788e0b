// Matching one drawn stroke of 200 pointer samples against the 36 shipped gesture shapes, as the
// gesture overlay does on every pointer move while a stroke is drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "input/gestures/gesture_match.h"

namespace {

using quorv::GestureMatch;

nlohmann::json ShippedGestureList() {
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "resources" / "default_config.json";
    std::ifstream in(file, std::ios::binary);
    const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    if (!config.is_object() || !config.contains("gesture_list"))
        return nlohmann::json::array();
    return config["gesture_list"];
}

// An "L" drawn by hand: down, then right, with a little wobble; 200 samples.
std::vector<GestureMatch::Point> DrawnStroke() {
    std::vector<GestureMatch::Point> stroke;
    for (int i = 0; i < 100; ++i)
        stroke.push_back({400 + 2 * std::sin(i * 0.3), 200 + i * 3.0});
    for (int i = 0; i < 100; ++i)
        stroke.push_back({400 + i * 3.0, 500 + 2 * std::sin(i * 0.3)});
    return stroke;
}

void BM_MatchStrokeAgainstShippedShapes(benchmark::State& state) {
    GestureMatch matcher;
    const nlohmann::json list = ShippedGestureList();
    matcher.ReloadFrom(nlohmann::json{{"gesture_list", list}});
    if (matcher.GetState()->directions.size() != 36) {
        state.SkipWithError("the 36 shipped gesture shapes could not be read");
        return;
    }
    const std::vector<GestureMatch::Point> stroke = DrawnStroke();
    std::string shape;
    for (auto _ : state) {
        benchmark::DoNotOptimize(matcher.Match(stroke, GestureMatch::kDefaultSensitivity, shape));
        benchmark::DoNotOptimize(shape);
    }
    if (shape != "DOWN-RIGHT")
        state.SkipWithError("the stroke was not recognised as DOWN-RIGHT");
}
BENCHMARK(BM_MatchStrokeAgainstShippedShapes);

}  // namespace
