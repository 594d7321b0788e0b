#include "app/context/action_context.h"

#include "app/context/window_system.h"
#include "app/util/text_conversion.h"

namespace quorv {

std::wstring ProcessNameFromPath(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

void ActionContext::FromWindow(WindowHandle target, WindowSystem& system) {
    if (target != nullptr && !system.IsWindow(target)) {
        target = nullptr;
    }
    window = target;
    processId = 0;
    windowTitle.clear();
    windowClass.clear();
    processName.clear();
    processPath.clear();
    windowRect = {};
    if (target == nullptr) {
        return;
    }
    WindowIdentity identity = system.Describe(target);
    processId = identity.processId;
    windowRect = identity.rect;
    windowTitle = std::move(identity.title);
    windowClass = std::move(identity.className);
    if (processId != 0 && !identity.processPath.empty()) {
        processName = ProcessNameFromPath(identity.processPath);
        processPath = std::move(identity.processPath);
    }
}

void ActionContext::CaptureForeground(WindowSystem& system) {
    FromWindow(system.ForegroundWindow(), system);
    const std::optional<ScreenPoint> cursor = system.CursorPosition();
    if (!cursor) {
        return;
    }
    if (pointerStart == ScreenPoint{}) {
        pointerStart = *cursor;
    }
    pointerEnd = *cursor;
}

nlohmann::json ActionContext::ToJson() const {
    nlohmann::json json = nlohmann::json::object();
    json["hwnd"] = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
    json["start_x"] = pointerStart.x;
    json["start_y"] = pointerStart.y;
    json["end_x"] = pointerEnd.x;
    json["end_y"] = pointerEnd.y;
    if (HasSelection()) {
        json["snapshot_rect"] = {
            {"x", selectionRect.left},
            {"y", selectionRect.top},
            {"w", static_cast<std::int64_t>(selectionRect.right) - selectionRect.left},
            {"h", static_cast<std::int64_t>(selectionRect.bottom) - selectionRect.top},
        };
    }
    json["tempstr"] = WideToUtf8(selectedText);
    return json;
}

}  // namespace quorv
