#pragma once
// A toolbar model with every icon and tooltip name the bars look up: no icon images, each tooltip its
// own name.

#include <string>

#include "capture/surface/image_toolbar_layout.h"
#include "capture/surface/image_toolbar_model.h"

namespace quorv::test {

inline ImageToolbarModel NamedToolbarModel() {
    ImageToolbarModel model;
    for (const ImageToolbarEntry& entry : kImageToolbarEntries) {
        model.icons[entry.icon] = nullptr;
        model.tooltips[entry.icon] = entry.icon;
    }
    for (const char* name : {"window-minimize", "window-maximize", "window-close"}) {
        model.icons[name] = nullptr;
        model.tooltips[name] = name;
    }
    for (const ImageOptionEntry& option : kImageOptionEntries)
        model.tooltips[option.name] = option.name;
    return model;
}

}  // namespace quorv::test
