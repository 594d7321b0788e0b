#pragma once

namespace lumo {

// How a widget is drawn moved from its laid-out frame: turned and scaled about the frame's centre, then shifted.
// Layout never sees it.
struct Transform2D {
    float rotation = 0.0f;  // degrees, clockwise
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float translationX = 0.0f;
    float translationY = 0.0f;
};

}  // namespace lumo
