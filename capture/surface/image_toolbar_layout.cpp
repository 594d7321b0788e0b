#include "capture/surface/image_toolbar_layout.h"

#include <algorithm>
#include <string_view>

namespace quorv {

bool ToolbarEntryShown(const ImageToolbarEntry& entry, bool editorMode) {
    if (editorMode)
        return entry.action < ImageResultKind::Pin || entry.action > ImageResultKind::Long;
    return std::string_view(entry.icon) != "zoom-original";
}

bool ToolbarSeparatorBefore(const ImageToolbarEntry& entry) {
    const std::string_view icon = entry.icon;
    return icon == "edit-undo" || icon == "ocr" || icon == "save";
}

std::string ToolbarEntryId(const ImageToolbarEntry& entry) {
    std::string id = entry.icon;
    std::replace(id.begin(), id.end(), '-', '_');
    return id;
}

ToolbarPlacement PlaceToolbar(const ToolbarPlacementInput& in) {
    ToolbarPlacement out;
    const float margin = in.editorMode ? 8.0f + (in.maximized ? 0.0f : 16.0f) : 8.0f;
    const float preferred = in.editorMode ? 512.0f : 671.0f;
    const float k = std::max(std::min(preferred, in.width - 2.0f * margin), 1.0f);
    out.toolbarWidth = k;
    if (in.editorMode) {
        out.x = (in.width - k) / 2.0f;
        out.y = 48.0f + (in.maximized ? 0.0f : 16.0f);
    } else {
        out.x = std::clamp(in.right - k, 8.0f, std::max(in.width - k - 8.0f, 8.0f));
        out.y = in.bottom + 8.0f;
        if (out.y + kToolbarHeight > in.height - 8.0f)
            out.y = in.top - 52.0f;
        if (out.y < 8.0f)
            out.y = std::max(in.bottom - 52.0f, 8.0f);
    }
    const bool shown = in.hasSelection && !in.selecting;
    out.toolbarVisible = shown;
    out.optionsVisible = shown && in.tool != ImageTool::None;
    out.optionsWidth = std::min(IsMosaicTool(in.tool) ? kMosaicOptionsBarWidth : kOptionsBarWidth, k);
    out.titleBarInset = 8.0f + (in.maximized ? 0.0f : 16.0f);
    return out;
}

lumo::Rect EditorImageViewport(float width, float height, bool maximized) {
    ToolbarPlacementInput in;
    in.width = width;
    in.height = height;
    in.editorMode = true;
    in.maximized = maximized;
    const ToolbarPlacement place = PlaceToolbar(in);
    const float margin = 8.0f + (maximized ? 0.0f : 16.0f);
    lumo::Rect viewport;
    viewport.left = margin;
    viewport.top = place.y + kOptionsBarGap + kOptionsBarHeight + 8.0f;
    viewport.right = std::max(width - margin, viewport.left);
    viewport.bottom = std::max(height - margin, viewport.top);
    return viewport;
}

float EditorFitZoom(const lumo::Rect& viewport, float imageWidth, float imageHeight, float minZoom) {
    float zoom = 1.0f;
    if (imageWidth > 0.0f)
        zoom = std::min(zoom, (viewport.right - viewport.left) / imageWidth);
    if (imageHeight > 0.0f)
        zoom = std::min(zoom, (viewport.bottom - viewport.top) / imageHeight);
    return std::max(zoom, minZoom);
}

std::uint32_t PackColorArgb(float r, float g, float b, float a) {
    const auto channel = [](float v) {
        return static_cast<std::uint32_t>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}  // namespace quorv
