#include "actions/runtime/script_context.h"

#include <cstdint>

#include "app/util/text_conversion.h"

namespace quorv {

namespace {

nlohmann::json RegionJson(const ContextRect& rect) {
    return {
        {"x", rect.left},
        {"y", rect.top},
        {"width", static_cast<std::int64_t>(rect.right) - rect.left},
        {"height", static_cast<std::int64_t>(rect.bottom) - rect.top},
    };
}

nlohmann::json PointJson(const ContextPoint& point) {
    return {{"x", point.x}, {"y", point.y}};
}

std::int32_t Coordinate(const nlohmann::json& object, const char* name) {
    return static_cast<std::int32_t>(object.value(name, std::int64_t{0}));
}

}  // namespace

ActionContext ActionContextFromQueuedJson(const nlohmann::json& queued) {
    ActionContext context;
    // value() rejects a queued context that is not an object with the JSON library's type error.
    const std::string selectedText = queued.value("tempstr", std::string());
    WindowHandle window = nullptr;
    if (queued.contains("hwnd")) {
        window = reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(queued.at("hwnd").get<std::uint64_t>()));
    }
    context.FromWindow(window);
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

nlohmann::json ScriptContextJson(const ActionContext& context) {
    nlohmann::json json = nlohmann::json::object();
    json["window_handle"] = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(context.window));
    json["process_id"] = context.processId;
    json["window_title"] = WideToUtf8(context.windowTitle);
    json["window_class"] = WideToUtf8(context.windowClass);
    json["process_name"] = WideToUtf8(context.processName);
    json["process_path"] = WideToUtf8(context.processPath);
    json["window_region"] = RegionJson(context.windowRect);
    json["pointer_start"] = PointJson(context.pointerStart);
    json["pointer_end"] = PointJson(context.pointerEnd);
    json["selected_text"] = WideToUtf8(context.selectedText);
    if (context.selectionRect.HasArea()) {
        json["selection_region"] = RegionJson(context.selectionRect);
    }
    return json;
}

}  // namespace quorv
