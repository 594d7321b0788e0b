#pragma once
// The device layout board of the device sharing page: this computer and every paired device as a
// miniature of its displays filled with its wallpaper; dragging a paired device to a side of another one
// edits the layout (one position per paired device, relative to this computer) and posts it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "lumo/core/geometry.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "settings/framework/draft.h"
#include "settings/pages/device_wallpaper.h"

namespace quorv::settings {

// One device as the board draws it, computed from the snapshot and the layout whenever needed.
struct DeviceNode {
    std::string deviceId;  // empty for this computer
    std::string name;
    nlohmann::json displays;
    lumo::Rect rect;    // in board coordinates
    lumo::Rect bounds;  // union of the displays, in desktop pixels
    bool isSelf = false;
    bool available = true;
};

class DeviceBoard : public lumo::WidgetOf<DeviceBoard, lumo::Container> {
public:
    DeviceBoard(std::shared_ptr<Page> page, nlohmann::json snapshot);
    ~DeviceBoard() override;

    // Shows a new snapshot; ignored while a drag is in progress.
    void ApplySnapshot(const nlohmann::json& snapshot);
    // This computer, then every paired peer in snapshot order.
    std::vector<DeviceNode> BuildNodes() const;
    // Decodes the wallpapers of this computer and the paired peers, reusing entries whose text is unchanged.
    void RefreshWallpapers();

    void onEvent(lumo::Event& e) override;
    void onPaint(lumo::Canvas* canvas) override;

    std::unordered_map<std::string, WallpaperEntry> wallpapers;
    std::shared_ptr<Page> page;
    nlohmann::json snapshot;
    nlohmann::json layout = nlohmann::json::array();
    std::shared_ptr<lumo::Image> defaultWallpaper;
    std::string dragId;
    lumo::Point grabOffset;

private:
    // Moves the dragged node to the free side of another node nearest to the wanted centre.
    void DragTo(lumo::Point point);
    // Clears the drag and posts the layout.
    void EndDrag();
};

}  // namespace quorv::settings
