#pragma once
// Gesture matching: the shape templates, action scripts and global and per-application gesture rules
// of the configuration, compiled into one immutable State; a stroke becomes a shape name, and a shape
// resolves to the action bound to it for the window the stroke was drawn over.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "input/exclusion/desktop_facts.h"
#include "input/gestures/stroke_geometry.h"

namespace quorv {

class GestureMatch {
public:
    using Point = GesturePoint;

    struct Binding {
        std::string action;
        // The action's script as it was when the rules were compiled.
        std::string script;
    };

    struct State {
        // Template points as written in the configuration (to draw the recognised shape).
        std::unordered_map<std::string, std::vector<Point>> shapes;
        // Exactly sampleCount direction angles of each resampled template.
        std::unordered_map<std::string, std::vector<double>> directions;
        std::unordered_map<std::string, std::string> actionScripts;
        std::unordered_map<std::string, Binding> globalBindings;
        // Application key (lower-cased process path or file name) -> shape -> binding.
        std::unordered_map<std::string, std::unordered_map<std::string, Binding>> appBindings;
        // Only true is stored; presence of the key is what counts.
        std::unordered_map<std::string, bool> ignoreGlobalApps;
        // "global.exclude" entries in configuration order.
        std::vector<nlohmann::json> excludeRules;
    };

    struct Recognition {
        std::string shape;
        double score = 0;  // 100 for equal directions, 0 for opposite ones
    };

    static constexpr std::int32_t kSampleCount = 64;
    static constexpr int kDefaultSensitivity = 50;

    // A matcher that reads window titles and classes through `facts`, with an empty State until the first
    // Reload.
    explicit GestureMatch(const DesktopFacts& facts = SystemDesktopFacts());
    GestureMatch(const GestureMatch&) = delete;
    GestureMatch& operator=(const GestureMatch&) = delete;

    // Compiles `config` (the whole configuration document) and publishes it. Malformed entries are
    // skipped; an entry that cannot be read at all (a bad number in a path, a group's "ignore_global"
    // or an action's "name" of the wrong type) is logged and skipped, the others stay.
    void ReloadFrom(const nlohmann::json& config);

    // The shape of a stroke at a sensitivity (the configured "gesture.sensitive", read by the caller at
    // every match so that a change applies without compiling again). On false `shape` is left unchanged.
    bool Match(const std::vector<Point>& stroke, int sensitivity, std::string& shape) const;
    // The best template whose score reaches the threshold of `sensitivity`, or nothing.
    std::optional<Recognition> Recognize(const std::vector<Point>& stroke, int sensitivity) const;

    // The action bound to `shape` for `window` (the root window under the stroke's start point) and
    // its process image path. Application rules win over global ones; an excluded window gets nothing.
    // `action` and `script` are written only when the result is true.
    bool ResolveBinding(WindowHandle window, const std::wstring& processPath, const std::string& shape,
                        std::string& action, std::string& script) const;

    std::shared_ptr<const State> GetState() const;

    // Whether the window matches one of the State's exclusion entries.
    bool InExcludeList(const State& state, WindowHandle window, const std::wstring& processPath) const;

    const std::int32_t sampleCount = kSampleCount;

private:
    const DesktopFacts* facts_;
    std::atomic<std::shared_ptr<const State>> state_;
};

// The minimum score a template needs at a sensitivity: 60.3 at 1, 75 at 50, 90 at 100.
double ScoreThreshold(int sensitivity);

}  // namespace quorv
