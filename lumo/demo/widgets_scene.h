#pragma once
// The demo's "widgets" scene: a filled, an outlined and a text button, a check box with a label, a switch and
// an inline-SVG image view on a light page. Presses and toggles go to the "demo" log.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumo/core/widget.h"

namespace lumo::demo {

inline constexpr int kWidgetsSceneWidth = 480;
inline constexpr int kWidgetsSceneHeight = 360;

// Log names and widgets, in the order they are logged.
using NamedWidgets = std::vector<std::pair<std::string, std::shared_ptr<Widget>>>;

struct WidgetsScene {
    std::shared_ptr<Widget> root;
    NamedWidgets named;
};

WidgetsScene makeWidgetsScene();

// Logs "[Demo] TEXT" to the "demo" log.
void logDemoLine(const std::string& text);

// The text as a JSON string (invalid UTF-8 replaced), as the demo logs texts.
std::string jsonQuoted(const std::string& text);

// Logs "[Demo] widget NAME box=X,Y,W,H" for each named widget, in client logical pixels.
void logWidgetBoxes(const NamedWidgets& named);

}  // namespace lumo::demo
