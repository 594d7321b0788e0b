#include "input/gestures/gesture_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "input/exclusion/fake_desktop.h"
#include "input/gestures/default_gesture_shapes.h"
#include "input/gestures/template_path.h"

namespace quorv {
namespace {

using nlohmann::json;
using Point = GestureMatch::Point;
using testing::DefaultGestureList;
using testing::FakeDesktop;

std::vector<Point> PathPoints(const std::string& path) {
    std::vector<Point> points;
    EXPECT_EQ(ParseTemplatePath(path, points), TemplatePathStatus::kOk) << path;
    return points;
}

std::vector<Point> ScaleAndShift(std::vector<Point> points, double scale, double dx, double dy) {
    for (Point& p : points)
        p = {p.x * scale + dx, p.y * scale + dy};
    return points;
}

// Rotates around the origin; a positive angle turns clockwise on the screen (y grows downward).
std::vector<Point> Rotate(std::vector<Point> points, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (Point& p : points)
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
    return points;
}

// Splits every segment into `parts` pieces: the same drawing, sampled more densely.
std::vector<Point> Densify(const std::vector<Point>& points, int parts) {
    std::vector<Point> out{points.front()};
    for (std::size_t i = 1; i < points.size(); ++i) {
        for (int k = 1; k <= parts; ++k) {
            const double t = static_cast<double>(k) / parts;
            out.push_back({points[i - 1].x + (points[i].x - points[i - 1].x) * t,
                           points[i - 1].y + (points[i].y - points[i - 1].y) * t});
        }
    }
    return out;
}

json DefaultShapesConfig() {
    return json{{"gesture_list", DefaultGestureList()}};
}

// Captures the raw log lines written while it lives.
class LogCapture final : public LogSink {
public:
    LogCapture() { InstallLogSink(*this); }
    ~LogCapture() override { UninstallLogSink(*this); }
    void Write(std::string_view text) override { lines.emplace_back(text); }
    const std::vector<std::string>& Lines() const { return lines; }

private:
    std::vector<std::string> lines;
};

TEST(GestureMatchTest, EmptyBeforeTheFirstReload) {
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    std::string action = "kept";
    std::string script = "kept";
    EXPECT_FALSE(matcher.Recognize(PathPoints("0,100 0,0"), 50));
    EXPECT_FALSE(matcher.ResolveBinding(nullptr, L"C:\\a.exe", "UP", action, script));
    EXPECT_EQ(action, "kept");
    ASSERT_NE(matcher.GetState(), nullptr);
    EXPECT_TRUE(matcher.GetState()->directions.empty());
}

TEST(GestureMatchTest, EveryDefaultShapeRecognisesItselfAtAnyScaleAndDensity) {
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    matcher.ReloadFrom(DefaultShapesConfig());
    ASSERT_EQ(matcher.GetState()->directions.size(), 36u);

    for (const json& entry : DefaultGestureList()) {
        const std::string shape = entry["shape"];
        const std::vector<Point> points = PathPoints(entry["path"]);
        const std::vector<std::vector<Point>> strokes = {
            points,
            ScaleAndShift(points, 0.5, 900, 30),
            ScaleAndShift(points, 3.7, -120, 640),
            Densify(ScaleAndShift(points, 2.2, 15, 15), 9),
        };
        for (std::size_t k = 0; k < strokes.size(); ++k) {
            SCOPED_TRACE(shape + " variant " + std::to_string(k));
            const auto result = matcher.Recognize(strokes[k], 50);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->shape, shape);
            EXPECT_NEAR(result->score, 100, 0.5);
        }
    }
}

TEST(GestureMatchTest, TurningAStrokeChangesItsShape) {
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    matcher.ReloadFrom(DefaultShapesConfig());
    const std::vector<Point> up = ScaleAndShift(PathPoints("0,100 0,10 0,0"), 3, 400, 400);

    const auto straight = matcher.Recognize(up, 50);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->shape, "UP");
    const auto turned = matcher.Recognize(Rotate(up, std::numbers::pi / 2), 50);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->shape, "RIGHT");
}

TEST(GestureMatchTest, StrokesWithoutLengthMatchNothing) {
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    matcher.ReloadFrom(DefaultShapesConfig());
    EXPECT_FALSE(matcher.Recognize({}, 50));
    EXPECT_FALSE(matcher.Recognize({{10, 10}}, 50));
    EXPECT_FALSE(matcher.Recognize({{10, 10}, {10, 10}}, 50));
    EXPECT_FALSE(matcher.Recognize({{10, 10}, {10, 10}, {10, 10}}, 1));
}

TEST(GestureMatchTest, ThresholdFollowsSensitivity) {
    struct Case {
        int sensitivity;
        double threshold;
    };
    for (const Case& c : {Case{1, 60.3}, Case{50, 75}, Case{100, 90}, Case{133, 99.9}, Case{134, 100.2}}) {
        EXPECT_NEAR(ScoreThreshold(c.sensitivity), c.threshold, 1e-12) << c.sensitivity;
    }
    EXPECT_EQ(ScoreThreshold(50), 75.0);
}

TEST(GestureMatchTest, SensitivityDecidesAtTheScoreBoundary) {
    // A template that runs right for three quarters of its length and back left for the last quarter.
    // A straight stroke to the right differs from it by exactly pi on 16 of the 64 samples: score 75.
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    matcher.ReloadFrom(json{{"gesture_list", {{{"shape", "HOOK"}, {"path", "0,0 96,0 64,0"}}}}});

    auto tilted = [](double angle) {
        return std::vector<Point>{{0, 0}, {100 * std::cos(angle), 100 * std::sin(angle)}};
    };
    // Tilting the stroke by d lowers the score by d/2 * 100/pi: 0.01 points for d = 0.0002 pi.
    const std::vector<Point> at75 = tilted(0);
    const std::vector<Point> at7499 = tilted(0.0002 * std::numbers::pi);
    const std::vector<Point> perfect = PathPoints("0,0 96,0 64,0");

    struct Case {
        const char* name;
        const std::vector<Point>* stroke;
        int sensitivity;
        bool accepted;
    };
    const Case cases[] = {
        {"75 at 50", &at75, 50, true},      {"75 at 51", &at75, 51, false},      {"74.99 at 50", &at7499, 50, false},
        {"74.99 at 49", &at7499, 49, true}, {"100 at 133", &perfect, 133, true}, {"100 at 134", &perfect, 134, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = matcher.Recognize(*c.stroke, c.sensitivity);
        EXPECT_EQ(result.has_value(), c.accepted);
    }
    EXPECT_EQ(matcher.Recognize(at75, 50)->score, 75.0);
    EXPECT_NEAR(matcher.Recognize(at7499, 1)->score, 74.99, 1e-9);
}

TEST(GestureMatchTest, MatchTakesTheSensitivityOfEachCall) {
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    matcher.ReloadFrom(DefaultShapesConfig());
    const std::vector<Point> up = ScaleAndShift(PathPoints("0,100 0,0"), 2, 50, 50);

    std::string shape = "unchanged";
    EXPECT_FALSE(matcher.Match(up, 134, shape));
    EXPECT_EQ(shape, "unchanged");
    EXPECT_TRUE(matcher.Match(up, 100, shape));
    EXPECT_EQ(shape, "UP");
}

TEST(GestureMatchTest, TemplatesCompileWithTheirQuirks) {
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    matcher.ReloadFrom(json{{"gesture_list",
                             {
                                 {{"shape", "TWICE"}, {"path", "0,100 0,0"}},
                                 {{"shape", "TWICE"}, {"path", "0,0 100,0"}},  // the later one is the template
                                 {{"shape", "DOT"}, {"path", "5,5"}},
                                 {{"shape", "STILL"}, {"path", "5,5 5,5"}},
                                 {{"shape", "THREE"}, {"path", "0,0 1,2,3 0,100"}},
                                 {{"shape", 5}, {"path", "0,0 9,9"}},
                                 {{"path", "0,0 9,9"}},
                                 "not an object",
                             }}});
    const auto state = matcher.GetState();
    EXPECT_EQ(state->directions.size(), 2u);
    EXPECT_EQ(state->directions.count("DOT"), 0u);
    EXPECT_EQ(state->directions.count("STILL"), 0u);
    ASSERT_EQ(state->shapes.at("THREE").size(), 2u);
    ASSERT_EQ(state->shapes.at("TWICE").size(), 2u);
    EXPECT_EQ(state->shapes.at("TWICE")[1].x, 100);
    EXPECT_EQ(state->directions.at("TWICE").size(), 64u);
    EXPECT_EQ(matcher.Recognize(PathPoints("0,0 100,0"), 50)->shape, "TWICE");
}

TEST(GestureMatchTest, ABrokenEntryIsSkippedAndTheOthersStay) {
    FakeDesktop desktop;
    GestureMatch matcher(desktop);
    LogCapture log;
    matcher.ReloadFrom(json{
        {"gesture_list",
         {{{"shape", "UP"}, {"path", "0,100 0,0"}},
          {{"shape", "BLANK AFTER COMMA"}, {"path", "0, 100 0,0"}},
          {{"shape", "HUGE"}, {"path", "1e999,0 0,0"}},
          {{"shape", "DOWN"}, {"path", "0,0 0,100"}}}},
        {"actions",
         {{{"name", 7}, {"script", "bad"}}, {{"name", "copy"}, {"script", "copy()"}}, {{"script", "nameless"}}}},
        {"match_global", {{{"shape", "UP"}, {"action", "copy"}}}},
        {"match_custom",
         {{{"match", {"bad.exe"}}, {"ignore_global", "yes"}, {"list", json::array()}},
          {{"match", {"good.exe"}}, {"ignore_global", true}, {"list", json::array()}}}},
    });
    const auto state = matcher.GetState();
    EXPECT_EQ(state->directions.size(), 2u);
    EXPECT_EQ(state->directions.count("UP"), 1u);
    EXPECT_EQ(state->directions.count("DOWN"), 1u);
    EXPECT_EQ(state->actionScripts.size(), 1u);
    EXPECT_EQ(state->globalBindings.size(), 1u);
    EXPECT_EQ(state->ignoreGlobalApps.count("bad.exe"), 0u);
    EXPECT_EQ(state->ignoreGlobalApps.count("good.exe"), 1u);

    auto mentions = [&log](const std::string& word) {
        for (const std::string& line : log.Lines()) {
            if (line.find(word) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(mentions("BLANK AFTER COMMA"));
    EXPECT_TRUE(mentions("HUGE"));
    EXPECT_TRUE(mentions("ignore_global"));
}

class GestureBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        desktop_.windows[kPlain] = {};
        desktop_.windows[kSecret] = {L"C:\\Apps\\chrome.exe", L"My Secret Notes", L"Chrome_WidgetWin_1"};
        matcher_.ReloadFrom(json::parse(R"({
            "global": {"exclude": [{"type": "window", "value": "secret"}, "not a rule",
                                   {"type": "process", "value": "blocked.exe"}]},
            "actions": [
                {"group": "g", "name": "copy", "script": "copy-script"},
                {"group": "g", "name": "paste", "script": "paste-script"},
                {"group": "g", "name": "page_top", "script": "top-script"},
                {"group": "g", "name": "private_window", "script": "private-script"},
                {"group": "g", "name": "switch_left_tab", "script": "left-tab-script"},
                {"group": "g", "name": "no_script"}
            ],
            "match_global": [
                {"shape": "UP", "action": "copy", "enabled": true},
                {"shape": "DOWN", "action": "paste"},
                {"shape": "LEFT", "action": "copy", "enabled": false},
                {"shape": "RIGHT", "action": "unknown_action", "enabled": true},
                {"shape": "SQUARE", "action": "no_script", "enabled": true},
                {"shape": "WheelSwitchUp", "action": "switch_left_tab", "enabled": true}
            ],
            "match_custom": [
                {"name": "Browsers", "ignore_global": false, "match": ["Chrome.exe", "Firefox.exe", 3],
                 "list": [{"shape": "UP", "action": "page_top", "enabled": true},
                          {"shape": "P", "action": "copy", "enabled": true}]},
                {"name": "Chrome", "match": ["CHROME.exe"],
                 "list": [{"shape": "P", "action": "private_window", "enabled": true}]},
                {"name": "Quiet", "ignore_global": true, "match": ["quiet.exe"],
                 "list": [{"shape": "DOWN", "action": "page_top", "enabled": true}]},
                {"name": "Half quiet", "ignore_global": true, "match": ["both.exe"], "list": []},
                {"name": "Half loud", "ignore_global": false, "match": ["both.exe"],
                 "list": [{"shape": "P", "action": "private_window"}]},
                {"name": "By path", "match": ["D:\\Tools\\Full.exe"],
                 "list": [{"shape": "UP", "action": "paste"}]}
            ]
        })"));
    }

    static inline const WindowHandle kPlain = FakeDesktop::Handle(1);
    static inline const WindowHandle kSecret = FakeDesktop::Handle(2);
    FakeDesktop desktop_;
    GestureMatch matcher_{desktop_};
};

TEST_F(GestureBindingTest, ResolvesWithApplicationGlobalAndExclusionPrecedence) {
    struct Case {
        const char* name;
        WindowHandle window;
        std::wstring path;
        std::string shape;
        const char* action;  // null: nothing binds
        const char* script;
    };
    const Case cases[] = {
        {"global rule", kPlain, L"C:\\Windows\\notepad.exe", "UP", "copy", "copy-script"},
        {"rule without enabled binds", kPlain, L"C:\\Windows\\notepad.exe", "DOWN", "paste", "paste-script"},
        {"disabled rule", kPlain, L"C:\\Windows\\notepad.exe", "LEFT", nullptr, nullptr},
        {"unknown action", kPlain, L"C:\\Windows\\notepad.exe", "RIGHT", nullptr, nullptr},
        {"action without script", kPlain, L"C:\\Windows\\notepad.exe", "SQUARE", nullptr, nullptr},
        {"no rule for the shape", kPlain, L"C:\\Windows\\notepad.exe", "M", nullptr, nullptr},
        {"wheel shape needs no template", kPlain, L"C:\\Windows\\notepad.exe", "WheelSwitchUp", "switch_left_tab",
         "left-tab-script"},
        {"shapes are case-sensitive", kPlain, L"C:\\Windows\\notepad.exe", "up", nullptr, nullptr},
        {"application group beats global", kPlain, L"C:\\Program Files\\Chrome.EXE", "UP", "page_top", "top-script"},
        {"application falls back to global", kPlain, L"C:\\x\\firefox.exe", "DOWN", "paste", "paste-script"},
        {"later group wins for the same app", kPlain, L"C:\\x\\chrome.exe", "P", "private_window", "private-script"},
        {"other app of the earlier group keeps its rule", kPlain, L"C:\\x\\firefox.exe", "P", "copy", "copy-script"},
        {"ignore_global with a rule", kPlain, L"C:\\x\\quiet.exe", "DOWN", "page_top", "top-script"},
        {"ignore_global without a rule", kPlain, L"C:\\x\\quiet.exe", "UP", nullptr, nullptr},
        {"ignore_global of one merged group applies", kPlain, L"C:\\x\\both.exe", "UP", nullptr, nullptr},
        {"merged groups keep their rules", kPlain, L"C:\\x\\both.exe", "P", "private_window", "private-script"},
        {"group named by full path", kPlain, L"d:\\tools\\FULL.exe", "UP", "paste", "paste-script"},
        {"full path of another folder", kPlain, L"C:\\tools\\full.exe", "UP", "copy", "copy-script"},
        {"excluded by title", kSecret, L"C:\\Apps\\chrome.exe", "UP", nullptr, nullptr},
        {"excluded by process", kPlain, L"E:\\BLOCKED.EXE", "WheelSwitchUp", nullptr, nullptr},
        {"no process path", nullptr, L"", "UP", "copy", "copy-script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string action = "untouched";
        std::string script = "untouched";
        const bool bound = matcher_.ResolveBinding(c.window, c.path, c.shape, action, script);
        EXPECT_EQ(bound, c.action != nullptr);
        EXPECT_EQ(action, c.action ? c.action : "untouched");
        EXPECT_EQ(script, c.script ? c.script : "untouched");
    }
}

TEST_F(GestureBindingTest, BindingsKeepTheScriptOfTheirCompilation) {
    const auto before = matcher_.GetState();
    matcher_.ReloadFrom(json::parse(R"({
        "actions": [{"name": "copy", "script": "edited"}],
        "match_global": [{"shape": "UP", "action": "copy"}]})"));
    std::string action;
    std::string script;
    ASSERT_TRUE(matcher_.ResolveBinding(kPlain, L"a.exe", "UP", action, script));
    EXPECT_EQ(script, "edited");
    // A reader that took the earlier State keeps it whole.
    EXPECT_EQ(before->globalBindings.at("UP").script, "copy-script");
    EXPECT_EQ(before->excludeRules.size(), 2u);
}

}  // namespace
}  // namespace quorv
