#pragma once
// A statistics sink that writes each count as a line ("key A", "left", "move 1,2", ...).

#include <string>
#include <vector>

#include "overlays/hub/input_stats_routing.h"

namespace quorv {

struct RecordingStatsSink : InputStatsSink {
    std::vector<std::string> calls;
    void RecordKey(std::string name) override { calls.push_back("key " + name); }
    void RecordLeftClick() override { calls.push_back("left"); }
    void RecordRightClick() override { calls.push_back("right"); }
    void RecordWheel() override { calls.push_back("wheel"); }
    void RecordMouseMoves(const std::vector<ScreenPoint>& points) override {
        for (const ScreenPoint& point : points) {
            calls.push_back("move " + std::to_string(point.x) + "," + std::to_string(point.y));
        }
    }
};

}  // namespace quorv
