#include "input/gestures/gesture_match.h"

#include <cmath>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/config/config_keys.h"
#include "app/config/window_rules.h"
#include "app/util/debug_log.h"
#include "input/gestures/template_path.h"

namespace quorv {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHundredOverPi = 31.830988618379067;

using BindingMap = std::unordered_map<std::string, GestureMatch::Binding>;

// A section of the given type, or null when it is missing or of another type.
const nlohmann::json* Section(const nlohmann::json& config, const char* name, nlohmann::json::value_t type) {
    if (!config.is_object())
        return nullptr;
    const auto it = config.find(name);
    if (it == config.end() || it->type() != type)
        return nullptr;
    return &*it;
}

void CompileExcludeRules(const nlohmann::json& config, GestureMatch::State& state) {
    const nlohmann::json* global = Section(config, kGlobalSection, nlohmann::json::value_t::object);
    if (global == nullptr)
        return;
    const auto exclude = global->find(kExcludeKey);
    if (exclude == global->end() || !exclude->is_array())
        return;
    for (const nlohmann::json& rule : *exclude) {
        if (rule.is_object())
            state.excludeRules.push_back(rule);
    }
}

void CompileTemplates(const nlohmann::json& config, std::size_t sampleCount, GestureMatch::State& state) {
    const nlohmann::json* list = Section(config, "gesture_list", nlohmann::json::value_t::array);
    if (list == nullptr)
        return;
    std::vector<GesturePoint> points;
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object())
            continue;
        const auto path = entry.find("path");
        const auto shape = entry.find("shape");
        if (path == entry.end() || shape == entry.end() || !path->is_string() || !shape->is_string())
            continue;
        const std::string& name = shape->get_ref<const std::string&>();
        if (ParseTemplatePath(path->get_ref<const std::string&>(), points) != TemplatePathStatus::kOk) {
            LogFormat(
                "gesture shape \"{}\" skipped: its path holds a coordinate that is not a number or lies out of range",
                name);
            continue;
        }
        if (points.size() < 2)
            continue;
        std::vector<double> directions = StrokeDirections(ResampleStroke(points, sampleCount));
        if (directions.size() != sampleCount)
            continue;
        state.shapes[name] = points;
        state.directions[name] = std::move(directions);
    }
}

void CompileActionScripts(const nlohmann::json& config, GestureMatch::State& state) {
    const nlohmann::json* actions = Section(config, "actions", nlohmann::json::value_t::array);
    if (actions == nullptr)
        return;
    for (const nlohmann::json& entry : *actions) {
        if (!entry.is_object())
            continue;
        const auto name = entry.find("name");
        if (name == entry.end())
            continue;  // an action without a name has the empty name
        if (!name->is_string()) {
            LogFormat("action skipped for gestures: its name is a {}, not a text", name->type_name());
            continue;
        }
        const std::string& actionName = name->get_ref<const std::string&>();
        if (actionName.empty())
            continue;
        const auto script = entry.find("script");
        if (script != entry.end() && script->is_string()) {
            state.actionScripts[actionName] = script->get<std::string>();
        }
    }
}

// Rules of one list (global or one application group): shape -> binding, later rules winning.
BindingMap CompileRules(const nlohmann::json& rules, const GestureMatch::State& state) {
    BindingMap bindings;
    for (const nlohmann::json& rule : rules) {
        if (!rule.is_object())
            continue;
        const auto shape = rule.find("shape");
        const auto action = rule.find("action");
        if (shape == rule.end() || action == rule.end() || !shape->is_string() || !action->is_string())
            continue;
        const auto enabled = rule.find("enabled");
        if (enabled != rule.end() && enabled->is_boolean() && !enabled->get<bool>())
            continue;
        const std::string& actionName = action->get_ref<const std::string&>();
        const auto script = state.actionScripts.find(actionName);
        if (script == state.actionScripts.end())
            continue;
        bindings[shape->get<std::string>()] = GestureMatch::Binding{actionName, script->second};
    }
    return bindings;
}

void CompileGlobalRules(const nlohmann::json& config, GestureMatch::State& state) {
    const nlohmann::json* rules = Section(config, "match_global", nlohmann::json::value_t::array);
    if (rules == nullptr)
        return;
    state.globalBindings = CompileRules(*rules, state);
}

void CompileApplicationRules(const nlohmann::json& config, GestureMatch::State& state) {
    const nlohmann::json* groups = Section(config, "match_custom", nlohmann::json::value_t::array);
    if (groups == nullptr)
        return;
    for (const nlohmann::json& group : *groups) {
        if (!group.is_object())
            continue;
        const auto match = group.find("match");
        const auto list = group.find("list");
        if (match == group.end() || list == group.end() || !match->is_array() || !list->is_array())
            continue;
        bool ignoreGlobal = false;
        if (const auto ignore = group.find("ignore_global"); ignore != group.end()) {
            if (!ignore->is_boolean()) {
                LogFormat("gesture rule group skipped: its ignore_global is a {}, not true or false",
                          ignore->type_name());
                continue;
            }
            ignoreGlobal = ignore->get<bool>();
        }
        const BindingMap groupBindings = CompileRules(*list, state);
        for (const nlohmann::json& app : *match) {
            if (!app.is_string())
                continue;
            const std::string key = ToLowerUtf8(app.get_ref<const std::string&>());
            BindingMap& appMap = state.appBindings[key];
            for (const auto& [shape, binding] : groupBindings)
                appMap[shape] = binding;
            if (ignoreGlobal)
                state.ignoreGlobalApps[key] = true;
        }
    }
}

// The mean angular difference of two direction lists of equal length, as a score of 0 to 100.
double DirectionScore(const std::vector<double>& expected, const std::vector<double>& actual, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double e = std::fabs(expected[i] - actual[i]);
        if (e > kPi)
            e = 2 * kPi - e;
        sum += e;
    }
    const double mean = sum / static_cast<double>(count);
    return std::fabs(mean * kHundredOverPi - 100.0);
}

}  // namespace

double ScoreThreshold(int sensitivity) {
    return static_cast<double>(sensitivity) / 100.0 * 30.0 + 60.0;
}

GestureMatch::GestureMatch(const DesktopFacts& facts) : facts_(&facts), state_(std::make_shared<const State>()) {}

bool GestureMatch::Match(const std::vector<Point>& stroke, int sensitivity, std::string& shape) const {
    if (stroke.size() < 2)
        return false;
    const std::optional<Recognition> result = Recognize(stroke, sensitivity);
    if (!result)
        return false;
    shape = result->shape;
    return true;
}

void GestureMatch::ReloadFrom(const nlohmann::json& config) {
    auto state = std::make_shared<State>();
    CompileExcludeRules(config, *state);
    CompileTemplates(config, static_cast<std::size_t>(sampleCount), *state);
    CompileActionScripts(config, *state);
    CompileGlobalRules(config, *state);
    CompileApplicationRules(config, *state);
    LogFormat("gesture rules compiled: {} shapes, {} action scripts, {} global rules", state->directions.size(),
              state->actionScripts.size(), state->globalBindings.size());
    state_.store(std::move(state));
}

std::optional<GestureMatch::Recognition> GestureMatch::Recognize(const std::vector<Point>& stroke,
                                                                 int sensitivity) const {
    if (stroke.size() < 2)
        return std::nullopt;
    const std::shared_ptr<const State> state = state_.load();
    const double threshold = ScoreThreshold(sensitivity);
    const std::size_t count = static_cast<std::size_t>(sampleCount);
    const std::vector<double> directions = StrokeDirections(ResampleStroke(stroke, count));
    if (directions.size() != count)
        return std::nullopt;

    std::optional<Recognition> best;
    for (const auto& [shape, expected] : state->directions) {
        if (expected.size() != directions.size())
            continue;
        const double score = DirectionScore(expected, directions, count);
        if (score >= threshold && (!best || score > best->score))
            best = Recognition{shape, score};
    }
    return best;
}

bool GestureMatch::ResolveBinding(WindowHandle window, const std::wstring& processPath, const std::string& shape,
                                  std::string& action, std::string& script) const {
    const std::shared_ptr<const State> state = state_.load();
    const std::vector<std::string> keys = MakeProcessMatchKeys(processPath);
    if (InExcludeList(*state, window, processPath))
        return false;

    auto take = [&](const Binding& binding) {
        action = binding.action;
        script = binding.script;
        return true;
    };
    for (const std::string& key : keys) {
        const auto app = state->appBindings.find(key);
        if (app == state->appBindings.end())
            continue;
        const auto binding = app->second.find(shape);
        if (binding != app->second.end())
            return take(binding->second);
    }
    for (const std::string& key : keys) {
        if (state->ignoreGlobalApps.count(key) != 0)
            return false;
    }
    const auto global = state->globalBindings.find(shape);
    if (global != state->globalBindings.end())
        return take(global->second);
    return false;
}

std::shared_ptr<const GestureMatch::State> GestureMatch::GetState() const {
    return state_.load();
}

bool GestureMatch::InExcludeList(const State& state, WindowHandle window, const std::wstring& processPath) const {
    if (state.excludeRules.empty())
        return false;
    const WindowMatchInfo info{processPath, facts_->WindowTitle(window), facts_->WindowClass(window)};
    for (const nlohmann::json& rule : state.excludeRules) {
        if (RuleEntryMatches(rule, info))
            return true;
    }
    return false;
}

}  // namespace quorv
