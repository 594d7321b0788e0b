// Fuzzes the gesture template path text: reading the points, resampling them and compiling them
// into the matcher, then matching the template's own points as a stroke.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "fuzz/fuzz_support.h"
#include "input/gestures/gesture_match.h"
#include "input/gestures/stroke_geometry.h"
#include "input/gestures/template_path.h"

namespace {

using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<quorv::GesturePoint> points;
    const quorv::TemplatePathStatus status = quorv::ParseTemplatePath(text, points);
    // Every point comes from one "x,y" piece: at least three characters and a blank between pieces.
    Check(points.size() <= (text.size() + 1) / 4 + 1);

    if (status == quorv::TemplatePathStatus::kOk && points.size() >= 2) {
        const std::vector<quorv::GesturePoint> resampled = quorv::ResampleStroke(points, 64);
        Check(resampled.size() >= 2 && resampled.size() <= 65);
        Check(quorv::StrokeDirections(resampled).size() == resampled.size() - 1);
    }

    // The same text as the one template of a configuration: compiling never throws, and the
    // template's own points, drawn as a stroke, either match it or nothing.
    static quorv::GestureMatch matcher;
    matcher.ReloadFrom(nlohmann::json{{"gesture_list", {{{"shape", "FUZZ"}, {"path", text}}}}});
    const auto state = matcher.GetState();
    Check(state->directions.size() <= 1);
    if (status != quorv::TemplatePathStatus::kOk)
        Check(state->directions.empty());
    if (!state->directions.empty()) {
        Check(state->directions.at("FUZZ").size() == 64);
        const auto result = matcher.Recognize(state->shapes.at("FUZZ"), 1);
        Check(!result || result->shape == "FUZZ");
    }
    return 0;
}
