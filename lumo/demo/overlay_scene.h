#pragma once
// The demo's "overlay" scene: a page of coloured boxes and text under a window-sized Overlay, with a button
// "Popover" near the top (a 314-wide popover with a text and a button), a button "Dialog" (a dialog with a
// "Close" button) and a button "Popover low" at the bottom edge (its popover opens above it).

#include <memory>

#include "lumo/demo/widgets_scene.h"
#include "lumo/widgets/overlay.h"

namespace lumo::demo {

inline constexpr int kOverlaySceneWidth = 640;
inline constexpr int kOverlaySceneHeight = 480;

struct OverlayScene {
    std::shared_ptr<Overlay> root;
    NamedWidgets named;                                                   // popover, popover-low, dialog
    std::shared_ptr<size_t> loggedEntries = std::make_shared<size_t>(0);  // 0: nothing logged yet
};

OverlayScene makeOverlayScene();

// Logs "[Demo] entries=N" when the Overlay's entry count differs from the last one logged.
void logEntryCountIfChanged(const OverlayScene& scene);

}  // namespace lumo::demo
