// The queued JSON form of a context and the `context` table a script sees.
#include "actions/runtime/script_context.h"

#include <climits>
#include <memory>

#include <gtest/gtest.h>

#include "actions/runtime/lua_runtime.h"
#include "app/context/window_system.h"
#include "lua/lauxlib.h"
#include "lua_state_closer.h"

namespace quorv {
namespace {

using nlohmann::json;

// The `context` table a script gets, read back as JSON.
json ScriptTableOf(const ActionContext& context) {
    const std::unique_ptr<lua_State, test::LuaStateCloser> state(luaL_newstate());
    PushScriptContext(state.get(), context);
    return LuaRuntime::LuaToJson(state.get(), 0);
}

TEST(ScriptContextTest, QueuedJsonRebuildsTheTriggersFields) {
    const json queued = json::parse(R"({"hwnd": 0, "tempstr": "h\u00e9", "start_x": -5, "start_y": 6,
        "end_x": 7, "end_y": 8, "snapshot_rect": {"x": 10, "y": 20, "w": 30, "h": 40}, "other": 1})");
    const ActionContext context = ActionContextFromQueuedJson(queued, PlatformWindowSystem());
    EXPECT_EQ(context.window, nullptr);
    EXPECT_EQ(context.selectedText, L"h\u00e9");
    EXPECT_EQ(context.pointerStart, (ScreenPoint{-5, 6}));
    EXPECT_EQ(context.pointerEnd, (ScreenPoint{7, 8}));
    EXPECT_EQ(context.selectionRect, (ScreenRect{10, 20, 40, 60}));
}

TEST(ScriptContextTest, RoundTripThroughToJson) {
    ActionContext original;
    original.pointerStart = {1, 2};
    original.pointerEnd = {3, 4};
    original.selectedText = L"sel";
    original.selectionRect = {5, 6, 15, 26};
    const ActionContext rebuilt = ActionContextFromQueuedJson(original.ToJson(), PlatformWindowSystem());
    EXPECT_EQ(rebuilt.pointerStart, original.pointerStart);
    EXPECT_EQ(rebuilt.pointerEnd, original.pointerEnd);
    EXPECT_EQ(rebuilt.selectedText, original.selectedText);
    EXPECT_EQ(rebuilt.selectionRect, original.selectionRect);

    // A selection without area is not written and comes back as all zeros.
    original.selectionRect = {5, 6, 5, 26};
    EXPECT_FALSE(original.ToJson().contains("snapshot_rect"));
    EXPECT_EQ(ActionContextFromQueuedJson(original.ToJson(), PlatformWindowSystem()).selectionRect, ScreenRect{});
}

TEST(ScriptContextTest, MissingMembersAndWrongShapes) {
    const ActionContext empty = ActionContextFromQueuedJson(json::object(), PlatformWindowSystem());
    EXPECT_EQ(empty.window, nullptr);
    EXPECT_TRUE(empty.selectedText.empty());
    EXPECT_EQ(empty.selectionRect, ScreenRect{});

    EXPECT_THROW(ActionContextFromQueuedJson(json::array(), PlatformWindowSystem()), json::type_error);
    EXPECT_THROW(ActionContextFromQueuedJson(json{{"hwnd", "12"}}, PlatformWindowSystem()), json::type_error);
    EXPECT_THROW(ActionContextFromQueuedJson(json{{"tempstr", 5}}, PlatformWindowSystem()), json::type_error);
}

TEST(ScriptContextTest, ScheduleTaskId) {
    EXPECT_EQ(ScheduleTaskIdOf(json{{"__schedule_task", {{"id", "t7"}, {"name", "n"}}}}), "t7");
    EXPECT_EQ(ScheduleTaskIdOf(json{{"__schedule_task", {{"name", "n"}}}}), "");
    EXPECT_EQ(ScheduleTaskIdOf(json{{"__schedule_task", "t7"}}), "");
    EXPECT_EQ(ScheduleTaskIdOf(json::object()), "");
}

TEST(ScriptContextTest, ScriptTableMembers) {
    ActionContext context;
    context.processId = 42;
    context.windowTitle = L"T\u00fctle";
    context.windowClass = L"Cls";
    context.processName = L"app.exe";
    context.processPath = L"C:\\bin\\app.exe";
    context.windowRect = {-10, 0, 90, 50};
    context.pointerStart = {1, 2};
    context.pointerEnd = {3, 4};
    context.selectedText = L"s";
    const json table = ScriptTableOf(context);
    EXPECT_EQ(table, json::parse(R"({
        "window_handle": 0, "process_id": 42, "window_title": "T\u00fctle", "window_class": "Cls",
        "process_name": "app.exe", "process_path": "C:\\bin\\app.exe",
        "window_region": {"x": -10, "y": 0, "width": 100, "height": 50},
        "pointer_start": {"x": 1, "y": 2}, "pointer_end": {"x": 3, "y": 4}, "selected_text": "s"})"));

    context.selectionRect = {0, 0, 0, 10};
    EXPECT_FALSE(ScriptTableOf(context).contains("selection_region"));
    context.selectionRect = {1, 2, 4, 10};
    EXPECT_EQ(ScriptTableOf(context)["selection_region"], (json{{"x", 1}, {"y", 2}, {"width", 3}, {"height", 8}}));

    // Sides are worked out in 64 bits: the widest rectangle does not wrap around.
    context.windowRect = {INT32_MIN, 0, INT32_MAX, 1};
    EXPECT_EQ(ScriptTableOf(context)["window_region"]["width"], 4294967295LL);
}

}  // namespace
}  // namespace quorv
