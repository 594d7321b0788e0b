#pragma once
// The demo's "text" scene: labels that wrap, centre, end in an ellipsis, read right to left and show
// Chinese, Japanese and Korean text, each on a white box so that its bounds can be seen.

#include <memory>
#include <vector>

#include "lumo/core/widget.h"
#include "lumo/widgets/text_widget.h"

namespace lumo::demo {

inline constexpr float kTextScenePadding = 24.0f;
inline constexpr float kTextSceneSpacing = 16.0f;
inline constexpr float kTextLabelWidth = 400.0f;

struct TextScene {
    std::shared_ptr<Widget> root;
    // Top to bottom: title, wrapped, centred, ellipsis, right-to-left, CJK.
    std::vector<std::shared_ptr<Text>> labels;
};

TextScene makeTextScene();

// Asks for a repaint that changes no pixel, so that the next frame draws every label again.
void repaintTextScene(const TextScene& scene);

}  // namespace lumo::demo
