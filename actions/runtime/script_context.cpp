#include "actions/runtime/script_context.h"

#include <cstdint>

#include "app/context/window_system.h"
#include "app/util/text_conversion.h"
#include "lua/lua.h"

namespace quorv {

namespace {

void SetIntegerField(lua_State* state, const char* name, lua_Integer value) {
    lua_pushinteger(state, value);
    lua_setfield(state, -2, name);
}

void SetTextField(lua_State* state, const char* name, const std::wstring& text) {
    const std::string utf8 = WideToUtf8(text);
    lua_pushlstring(state, utf8.data(), utf8.size());
    lua_setfield(state, -2, name);
}

void SetRegionField(lua_State* state, const char* name, const ScreenRect& rect) {
    lua_createtable(state, 0, 4);
    SetIntegerField(state, "x", rect.left);
    SetIntegerField(state, "y", rect.top);
    SetIntegerField(state, "width", static_cast<lua_Integer>(rect.right) - rect.left);
    SetIntegerField(state, "height", static_cast<lua_Integer>(rect.bottom) - rect.top);
    lua_setfield(state, -2, name);
}

void SetPointField(lua_State* state, const char* name, const ScreenPoint& point) {
    lua_createtable(state, 0, 2);
    SetIntegerField(state, "x", point.x);
    SetIntegerField(state, "y", point.y);
    lua_setfield(state, -2, name);
}

std::int32_t Coordinate(const nlohmann::json& object, const char* name) {
    return static_cast<std::int32_t>(object.value(name, std::int64_t{0}));
}

}  // namespace

ActionContext ActionContextFromQueuedJson(const nlohmann::json& queued, WindowSystem& windows) {
    ActionContext context;
    // value() rejects a queued context that is not an object with the JSON library's type error.
    const std::string selectedText = queued.value("tempstr", std::string());
    WindowHandle window = nullptr;
    if (queued.contains("hwnd")) {
        window = reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(queued.at("hwnd").get<std::uint64_t>()));
    }
    context.FromWindow(window, windows);
    context.selectedText = Utf8ToWide(selectedText);
    context.pointerStart = {Coordinate(queued, "start_x"), Coordinate(queued, "start_y")};
    context.pointerEnd = {Coordinate(queued, "end_x"), Coordinate(queued, "end_y")};
    const auto rect = queued.find("snapshot_rect");
    if (rect != queued.end() && rect->is_object()) {
        const std::int64_t x = rect->value("x", std::int64_t{0});
        const std::int64_t y = rect->value("y", std::int64_t{0});
        const std::int64_t w = rect->value("w", std::int64_t{0});
        const std::int64_t h = rect->value("h", std::int64_t{0});
        context.selectionRect = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                 static_cast<std::int32_t>(x + w), static_cast<std::int32_t>(y + h)};
    }
    return context;
}

std::string ScheduleTaskIdOf(const nlohmann::json& queued) {
    const auto task = queued.find("__schedule_task");
    if (task == queued.end() || !task->is_object()) {
        return {};
    }
    const auto id = task->find("id");
    if (id == task->end() || !id->is_string()) {
        return {};
    }
    return id->get<std::string>();
}

void PushScriptContext(lua_State* state, const ActionContext& context) {
    lua_createtable(state, 0, 11);
    // A handle is a pointer-sized number; Lua holds it as the same 64 bits.
    SetIntegerField(
        state, "window_handle",
        static_cast<lua_Integer>(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(context.window))));
    SetIntegerField(state, "process_id", context.processId);
    SetTextField(state, "window_title", context.windowTitle);
    SetTextField(state, "window_class", context.windowClass);
    SetTextField(state, "process_name", context.processName);
    SetTextField(state, "process_path", context.processPath);
    SetRegionField(state, "window_region", context.windowRect);
    SetPointField(state, "pointer_start", context.pointerStart);
    SetPointField(state, "pointer_end", context.pointerEnd);
    SetTextField(state, "selected_text", context.selectedText);
    if (context.selectionRect.HasArea()) {
        SetRegionField(state, "selection_region", context.selectionRect);
    }
}

}  // namespace quorv
