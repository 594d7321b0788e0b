#pragma once
// Icons, tooltips and colours of the image surface's floating bars, built by the host and moved into
// the surface.

#include <map>
#include <memory>
#include <string>

#include "lumo/core/color.h"

namespace lumo {
class Image;
}

namespace quorv {

struct ImageToolbarModel {
    bool dark = false;
    std::string title;                                // the editor's title
    lumo::Color panelColor{1.0f, 1.0f, 1.0f, 0.79f};  // bars, text input box, magnifier
    lumo::Color textColor{0.094f, 0.094f, 0.106f, 1.0f};
    lumo::Color borderColor{0.0f, 0.0f, 0.0f, 0.12f};
    std::map<std::string, std::string> tooltips;                // by icon or option name
    std::map<std::string, std::shared_ptr<lumo::Image>> icons;  // by icon name
};

}  // namespace quorv
