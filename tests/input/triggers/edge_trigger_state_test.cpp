#include "input/triggers/edge_trigger_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/util/utils_input.h"
#include "input/triggers/action_text.h"

namespace quorv {
namespace {

using nlohmann::json;

// The screen_edge section of the default configuration.
json DefaultScreenEdge() {
    return json::parse(R"({
        "enabled": true,
        "corners": {
            "top_left": {"action": "task_view", "enabled": false},
            "top_right": {"action": "close_window", "enabled": false},
            "bottom_left": {"action": "start_menu", "enabled": false},
            "bottom_right": {"action": "show_desktop", "enabled": false}
        },
        "edges": {
            "top": {"click": "none", "enabled": true, "scroll_down": "switch_right_tab", "scroll_up": "switch_left_tab"},
            "bottom": {"click": "brightness_max", "enabled": false, "scroll_down": "brightness_down",
                       "scroll_up": "brightness_up"},
            "left": {"click": "volume_mute", "enabled": true, "scroll_down": "volume_down", "scroll_up": "volume_up"},
            "right": {"click": "none", "enabled": false, "scroll_down": "none", "scroll_up": "none"}
        }
    })");
}

// A desktop of monitors side by side; handles are 1-based indices.
class FakeEdgeSystem final : public EdgeTriggerSystem {
public:
    explicit FakeEdgeSystem(json screenEdge) { SetScreenEdge(std::move(screenEdge)); }

    void SetScreenEdge(json screenEdge) {
        config = std::make_shared<const json>(json{{"screen_edge", std::move(screenEdge)}});
    }

    std::shared_ptr<const json> ConfigSnapshot() override { return config; }
    void* MonitorFromPoint(ScreenPoint point) override {
        ++monitorQueries;
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            if (point.x >= monitors[i].left && point.x < monitors[i].right) {
                return reinterpret_cast<void*>(i + 1);
            }
        }
        return reinterpret_cast<void*>(std::uintptr_t{1});
    }
    std::optional<ScreenRect> MonitorRect(void* monitor) override {
        ++monitorInfoReads;
        if (monitorInfoFails) {
            return std::nullopt;
        }
        return monitors.at(reinterpret_cast<std::uintptr_t>(monitor) - 1);
    }
    ScreenRect MonitorRectAt(ScreenPoint) override { return fallbackRect; }
    bool PostDeferredAction(const std::string& text) override {
        if (postFails) {
            return false;
        }
        posted.push_back(text);
        return true;
    }

    std::shared_ptr<const json> config;
    std::vector<ScreenRect> monitors{{0, 0, 1920, 1080}};
    ScreenRect fallbackRect{0, 0, 800, 600};
    bool monitorInfoFails = false;
    bool postFails = false;
    int monitorQueries = 0;
    int monitorInfoReads = 0;
    std::vector<std::string> posted;
};

MouseEvent Wheel(int x, int y, int delta, std::uint64_t time = 1000) {
    return {MouseMessage::Wheel, {x, y}, delta, time};
}
MouseEvent Middle(int x, int y) {
    return {MouseMessage::MiddleDown, {x, y}, 0, 1000};
}
MouseEvent Move(int x, int y, std::uint64_t time) {
    return {MouseMessage::Move, {x, y}, 0, time};
}

struct EdgeTriggerTest : ::testing::Test {
    FakeEdgeSystem system{DefaultScreenEdge()};
    EdgeTriggerState state{system};
};

TEST_F(EdgeTriggerTest, WheelOnTheDefaultEdges) {
    struct Case {
        int x, y, delta;
        bool swallowed;
        const char* posted;
    } cases[] = {
        {0, 500, 120, true, "volume_up"},       {5, 500, -120, true, "volume_down"},      {6, 500, 120, false, nullptr},
        {900, 0, 120, true, "switch_left_tab"}, {900, 5, -240, true, "switch_right_tab"}, {900, 6, 120, false, nullptr},
        {1919, 500, 120, false, nullptr},       {900, 1079, 120, false, nullptr},  // right and bottom: disabled
        {900, 500, 120, false, nullptr},
    };
    for (const Case& c : cases) {
        system.posted.clear();
        EXPECT_EQ(state.OnMouse(Wheel(c.x, c.y, c.delta)), c.swallowed) << c.x << "," << c.y;
        if (c.posted != nullptr) {
            EXPECT_EQ(system.posted, std::vector<std::string>{c.posted}) << c.x << "," << c.y;
        } else {
            EXPECT_TRUE(system.posted.empty()) << c.x << "," << c.y;
        }
    }
}

TEST_F(EdgeTriggerTest, LeftEdgeWheelGivesOneVolumeKeyAndIsSwallowed) {
    EXPECT_TRUE(state.OnMouse(Wheel(3, 700, 120)));
    ASSERT_EQ(system.posted.size(), 1u);
    std::vector<int> steps;
    ActionTextEffects effects;
    effects.stepVolume = [&](int delta) { steps.push_back(delta); };
    EXPECT_TRUE(ExecuteActionText(system.posted[0], effects));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(Utils::PlanVolumeSteps(steps[0]), (Utils::VolumePresses{Utils::kVkVolumeUp, 1}));
}

TEST_F(EdgeTriggerTest, RightAndBottomBandsAreFivePixelsWide) {
    json config = DefaultScreenEdge();
    config["edges"]["right"] = {{"enabled", true}, {"scroll_up", "a"}, {"scroll_down", "b"}};
    config["edges"]["bottom"]["enabled"] = true;
    system.SetScreenEdge(config);
    EXPECT_TRUE(state.OnMouse(Wheel(1915, 500, 120)));
    EXPECT_FALSE(state.OnMouse(Wheel(1914, 500, 120)));
    EXPECT_TRUE(state.OnMouse(Wheel(900, 1075, -120)));
    EXPECT_FALSE(state.OnMouse(Wheel(900, 1074, -120)));
    EXPECT_EQ(system.posted, (std::vector<std::string>{"a", "brightness_down"}));
}

TEST_F(EdgeTriggerTest, CornerWheelUsesOnlyTheTopEdge) {
    EXPECT_TRUE(state.OnMouse(Wheel(2, 2, 120)));
    EXPECT_EQ(system.posted, std::vector<std::string>{"switch_left_tab"});

    json config = DefaultScreenEdge();
    config["edges"]["top"]["enabled"] = false;
    system.SetScreenEdge(config);
    system.posted.clear();
    EXPECT_FALSE(state.OnMouse(Wheel(2, 2, 120)));  // the left edge is not tried
    EXPECT_TRUE(system.posted.empty());
}

TEST_F(EdgeTriggerTest, MiddleClickTriesEveryBandInOrder) {
    EXPECT_TRUE(state.OnMouse(Middle(0, 500)));
    EXPECT_EQ(system.posted, std::vector<std::string>{"volume_mute"});
    system.posted.clear();
    EXPECT_FALSE(state.OnMouse(Middle(900, 0)));  // top click is "none": reaches the window below
    // In the top-left corner the top band binds nothing, so the left one runs.
    EXPECT_TRUE(state.OnMouse(Middle(0, 0)));
    EXPECT_EQ(system.posted, std::vector<std::string>{"volume_mute"});
}

TEST_F(EdgeTriggerTest, ArrayBindingRunsEveryActionInOrder) {
    json config = DefaultScreenEdge();
    config["edges"]["left"]["scroll_up"] = {"volume_up", "none", "volume_up"};
    system.SetScreenEdge(config);
    EXPECT_TRUE(state.OnMouse(Wheel(0, 500, 120)));
    ASSERT_EQ(system.posted, (std::vector<std::string>{"volume_up", "none", "volume_up"}));

    // On the UI thread each text runs: the volume steps twice, "none" does nothing.
    std::vector<int> steps;
    ActionTextEffects effects;
    effects.stepVolume = [&](int delta) { steps.push_back(delta); };
    for (const std::string& text : system.posted) {
        ExecuteActionText(text, effects);
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 2}));
}

TEST_F(EdgeTriggerTest, CornerFiresOncePerVisitWithDebounceAndRearm) {
    json config = DefaultScreenEdge();
    config["corners"]["top_left"]["enabled"] = true;
    system.SetScreenEdge(config);

    EXPECT_FALSE(state.OnMouse(Move(0, 0, 1000)));  // corner moves are never swallowed
    EXPECT_EQ(system.posted, std::vector<std::string>{"task_view"});
    EXPECT_TRUE(state.latched);
    state.OnMouse(Move(5, 5, 1010));  // still inside the 6 x 6 square
    state.OnMouse(Move(3, 1, 1020));
    EXPECT_EQ(system.posted.size(), 1u);

    // Out of the corner but less than 10 pixels from the latch point: still latched.
    state.OnMouse(Move(7, 7, 1030));
    EXPECT_TRUE(state.latched);
    state.OnMouse(Move(0, 0, 1040));
    EXPECT_EQ(system.posted.size(), 1u);

    // 10 pixels away (on the top band, in no corner) re-arms.
    state.OnMouse(Move(10, 0, 1050));
    EXPECT_FALSE(state.latched);
    // Back within 200 ms of the firing: latches without running.
    state.OnMouse(Move(0, 0, 1199));
    EXPECT_TRUE(state.latched);
    EXPECT_EQ(system.posted.size(), 1u);
    // Leave and come back 200 ms after the firing: runs again.
    state.OnMouse(Move(40, 40, 1200));
    EXPECT_FALSE(state.latched);
    state.OnMouse(Move(1, 2, 1200));
    EXPECT_EQ(system.posted, (std::vector<std::string>{"task_view", "task_view"}));
    EXPECT_EQ(state.lastFireTime, 1200u);
    EXPECT_EQ(state.latchPoint, (ScreenPoint{1, 2}));
}

TEST_F(EdgeTriggerTest, DisabledUnboundOrUnpostedCornersStayArmed) {
    state.OnMouse(Move(1919, 0, 1000));  // top_right: disabled by default
    EXPECT_FALSE(state.latched);

    json config = DefaultScreenEdge();
    config["corners"]["bottom_left"] = {{"enabled", true}, {"action", "none"}};
    config["corners"]["bottom_right"] = {{"enabled", true}, {"action", "show_desktop"}};
    system.SetScreenEdge(config);
    state.OnMouse(Move(0, 1079, 1000));
    EXPECT_FALSE(state.latched);

    system.postFails = true;
    state.OnMouse(Move(1919, 1079, 1000));
    EXPECT_FALSE(state.latched);
    EXPECT_EQ(state.lastFireTime, 0u);
    system.postFails = false;
    state.OnMouse(Move(1918, 1078, 1010));
    EXPECT_EQ(system.posted, std::vector<std::string>{"show_desktop"});
}

TEST_F(EdgeTriggerTest, PlainMovesAskForTheMonitorOnlyWhereACornerCanBeReached) {
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(state.OnMouse(Move(900 + i, 0, 1000 + i)));
    }
    EXPECT_EQ(system.monitorQueries, 0) << "no corner is on: moves ask nothing";

    json config = DefaultScreenEdge();
    config["corners"]["bottom_right"]["enabled"] = true;
    system.SetScreenEdge(config);
    state.OnMouse(Move(900, 500, 1000));
    EXPECT_EQ(system.monitorQueries, 1);
    state.OnMouse(Move(950, 520, 1500));
    EXPECT_EQ(system.monitorQueries, 1) << "inside the known monitor, away from its edges";
    state.OnMouse(Move(950, 1076, 1600));
    EXPECT_EQ(system.monitorQueries, 2) << "on an edge band: asked again";

    // The display shrinks; the old rectangle's corner cannot be reached any more, the new one is found
    // once the answer is older than kMonitorRecheckMs.
    system.monitors = {{0, 0, 1280, 720}};
    state.OnMouse(Move(1279, 719, 1700));
    EXPECT_TRUE(system.posted.empty());
    state.OnMouse(Move(1279, 719, 1600 + kMonitorRecheckMs));
    EXPECT_EQ(system.posted, std::vector<std::string>{"show_desktop"});
}

TEST_F(EdgeTriggerTest, SecondMonitorHasItsOwnBands) {
    system.monitors = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    EXPECT_TRUE(state.OnMouse(Wheel(1920, 500, 120)));  // left edge of the second monitor
    EXPECT_TRUE(state.OnMouse(Wheel(1925, 500, 120)));
    EXPECT_FALSE(state.OnMouse(Wheel(1926, 500, 120)));
    EXPECT_EQ(system.posted, (std::vector<std::string>{"volume_up", "volume_up"}));
    EXPECT_EQ(state.monitorRect.left, 1920);
    // The rectangle is read again only when the nearest monitor changes.
    const int reads = system.monitorInfoReads;
    state.OnMouse(Wheel(3000, 500, 120));
    EXPECT_EQ(system.monitorInfoReads, reads);
    state.OnMouse(Wheel(100, 500, 120));
    EXPECT_EQ(system.monitorInfoReads, reads + 1);
}

TEST_F(EdgeTriggerTest, MonitorWithoutInformationUsesTheFallbackAndAsksAgain) {
    system.monitorInfoFails = true;
    EXPECT_TRUE(state.OnMouse(Wheel(0, 300, 120)));
    EXPECT_EQ(state.monitorRect.right, 800);
    EXPECT_EQ(state.monitor, nullptr);
    state.OnMouse(Wheel(10, 300, 120));
    EXPECT_EQ(system.monitorInfoReads, 2);
}

TEST_F(EdgeTriggerTest, ConfigurationIsReadOncePerSnapshot) {
    json config = DefaultScreenEdge();
    config["enabled"] = false;
    system.SetScreenEdge(config);
    EXPECT_FALSE(state.OnMouse(Wheel(0, 500, 120)));
    EXPECT_TRUE(system.posted.empty());

    // A section without members takes the defaults: enabled, nothing bound.
    system.SetScreenEdge(json::object());
    EXPECT_FALSE(state.OnMouse(Wheel(0, 500, 120)));
    EXPECT_TRUE(state.enabled);
    system.config = std::make_shared<const json>(json::object());  // no section at all
    EXPECT_FALSE(state.OnMouse(Wheel(0, 500, 120)));

    // A switch of another type reads as its default (on), and the bindings stay in use.
    config["enabled"] = "off";
    system.SetScreenEdge(config);
    ASSERT_NO_THROW(EXPECT_TRUE(state.OnMouse(Wheel(0, 500, 120))));
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(system.posted.size(), 1u);
}

TEST_F(EdgeTriggerTest, SectionOfTheWrongTypeThrowsOnceAndKeepsThePreviousValues) {
    EXPECT_TRUE(state.OnMouse(Wheel(0, 500, 120)));
    json config = DefaultScreenEdge();
    config["edges"] = json::array({1, 2});
    system.SetScreenEdge(config);
    EXPECT_THROW(state.OnMouse(Wheel(0, 500, 120)), json::type_error);
    // The same snapshot again: not re-read, the previous bindings still work.
    EXPECT_TRUE(state.OnMouse(Wheel(0, 500, 120)));
    EXPECT_EQ(system.posted.size(), 2u);
}

TEST_F(EdgeTriggerTest, OtherMessagesAreIgnored) {
    for (MouseMessage message : {MouseMessage::LeftDown, MouseMessage::RightUp, MouseMessage::MiddleUp,
                                 MouseMessage::HWheel, MouseMessage::XDown}) {
        EXPECT_FALSE(state.OnMouse({message, {0, 0}, 120, 1000}));
    }
    EXPECT_TRUE(system.posted.empty());
}

TEST(EdgeBindings, WhatCountsAsBound) {
    struct Case {
        json binding;
        bool bound;
    } cases[] = {
        {"volume_up", true},
        {"", false},
        {"none", false},
        {"None", true},  // compared byte for byte
        {json(), false},
        {42, false},
        {json::array({"none", ""}), false},
        {json::array({"none", "a"}), true},
        {json::array({1, "b"}), true},
        {json::object({{"a", "b"}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BindingHasAction(c.binding), c.bound) << c.binding.dump();
    }
}

TEST(EdgeBindings, EntriesNeedEnabledAndTheirBinding) {
    std::vector<std::string> posted;
    const DeferredActionPoster post = [&](const std::string& text) {
        posted.push_back(text);
        return true;
    };
    const json entry = {{"enabled", true}, {"scroll_up", "up"}, {"click", "c"}};
    EXPECT_TRUE(RunEdgeScroll(1, entry, post));
    EXPECT_FALSE(RunEdgeScroll(0, entry, post));  // scroll_down is absent
    EXPECT_TRUE(RunEdgeClick(entry, post));
    EXPECT_FALSE(RunEdgeClick(json{{"enabled", true}}, post));
    EXPECT_FALSE(RunEdgeClick(json{{"click", "c"}}, post));
    EXPECT_FALSE(RunEdgeScroll(1, json("text"), post));
    EXPECT_EQ(posted, (std::vector<std::string>{"up", "c"}));
    // A failed post is not reported: the event is swallowed all the same.
    EXPECT_TRUE(RunEdgeScroll(1, entry, [](const std::string&) { return false; }));
}

}  // namespace
}  // namespace quorv
