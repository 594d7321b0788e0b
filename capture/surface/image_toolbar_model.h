#pragma once
// Icons, tooltips and colours of the image surface's floating bars, built by the host and moved into
// the surface.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "lumo/core/color.h"

namespace lumo {
class Image;
}

namespace quorv {

class ConfigManager;
class ResourceManager;
class Translator;

struct ImageToolbarModel {
    bool dark = false;
    std::string title;                                // the editor's title
    lumo::Color panelColor{1.0f, 1.0f, 1.0f, 0.79f};  // bars, text input box, magnifier
    lumo::Color textColor{0.094f, 0.094f, 0.106f, 1.0f};
    lumo::Color borderColor{0.0f, 0.0f, 0.0f, 0.12f};
    std::map<std::string, std::string> tooltips;                // by icon or option name
    std::map<std::string, std::shared_ptr<lumo::Image>> icons;  // by icon name
};

// The model for the current appearance: the store's "screenshot" palette, the texts in the languages given and
// the icons of the embedded "screenshot_toolbar_icons.json" (an object of "btn-" + name to SVG text),
// recoloured for the theme. Throws std::runtime_error "Missing screenshot toolbar icons" without the
// file, "Invalid screenshot toolbar icon" for an icon that does not decode, and the JSON reader's error
// for a file that does not parse.
ImageToolbarModel BuildImageToolbarModel(const ConfigManager& config, const ResourceManager& resources,
                                         const Translator& texts);

// The same from the icon file's text and a dark flag (the palette's colours of that flag).
ImageToolbarModel BuildImageToolbarModel(std::string_view iconFile, bool dark, const Translator& texts);

}  // namespace quorv
