#pragma once
// The demo's "boxes" scene: a grid of coloured rounded boxes that take focus and change colour when clicked.

#include <memory>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/widget.h"

namespace lumo::demo {

inline constexpr int kBoxRows = 3;
inline constexpr int kBoxColumns = 4;
inline constexpr float kBoxWidth = 150.0f;
inline constexpr float kBoxHeight = 120.0f;
inline constexpr float kBoxGap = 40.0f;  // between boxes and around the grid

// The colours a box cycles through, one step per click.
const std::vector<Color>& boxColors();

struct BoxesScene {
    std::shared_ptr<Widget> root;
    std::vector<std::shared_ptr<Widget>> boxes;  // row by row
};

BoxesScene makeBoxesScene();

}  // namespace lumo::demo
