#pragma once
// The demo's "menus" scene: an area whose right-click opens a context menu of four entries (the third
// disabled, two with icons), a drop-down of 20 options, and two buttons in tooltips, one at the window's top
// edge and one at its right edge, all under a window-sized Overlay. Choices go to the "demo" log.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lumo/demo/widgets_scene.h"
#include "lumo/platform/context_menu.h"
#include "lumo/widgets/overlay.h"

namespace lumo::demo {

inline constexpr int kMenusSceneWidth = 560;
inline constexpr int kMenusSceneHeight = 420;

struct MenusScene {
    std::shared_ptr<Overlay> root;
    NamedWidgets named;  // menu-area, dropdown, tooltip-top, tooltip-right
};

// `openMenu` shows the context menu's entries for the area (the platform window's menu, in the program).
MenusScene makeMenusScene(std::function<void(std::vector<ContextMenuItem>, std::function<void(uint64_t)>)> openMenu);

}  // namespace lumo::demo
