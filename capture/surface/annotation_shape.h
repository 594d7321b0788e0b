#pragma once
// The drawing tools of the image surface and the shapes they make: one shape is a tool, a colour, a
// stroke width and the points the pointer went through, in image pixels. Shapes are drawn with
// PaintAnnotationShape, both live (while the user draws) and when they are flattened into the image.

#include <cstdint>
#include <string>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/geometry.h"

namespace lumo {
class Canvas;
class Image;
}  // namespace lumo

namespace quorv {

// The tools of the image surface; the values are the shape kinds.
enum class ImageTool : std::int32_t {
    None = 0,
    Rectangle = 1,
    Ellipse = 2,
    Arrow = 3,
    Line = 4,
    Brush = 5,
    Text = 6,
    MosaicPixel = 7,
    MosaicBlur = 8,
};

// True for the two mosaic tools.
inline bool IsMosaicTool(ImageTool tool) {
    return tool == ImageTool::MosaicPixel || tool == ImageTool::MosaicBlur;
}

// The font of text shapes and of the text input box.
inline constexpr const char* kAnnotationTextFont = "Microsoft YaHei UI";

// Font size of a text shape drawn with the given stroke width.
inline float AnnotationTextSize(float strokeWidth) {
    return strokeWidth * 4.0f + 12.0f;
}

struct AnnotationShape {
    ImageTool kind = ImageTool::Rectangle;
    lumo::Color color{1.0f, 0.0f, 0.0f, 1.0f};
    float strokeWidth = 4.0f;
    std::vector<lumo::Point> points;  // image pixels, in input order
    std::string text;                 // UTF-8, text shapes only
};

// The rectangle spanned by two points, normalised (left = min x, top = min y).
lumo::Rect RectFromPoints(lumo::Point p, lumo::Point q);

// Draws the shape at image-pixel coordinates (the caller sets up the transform). The mosaic kinds
// reveal `mosaicLayer` inside circles of radius 3w along their path and draw nothing without it.
// A shape without points draws nothing.
void PaintAnnotationShape(lumo::Canvas& canvas, const AnnotationShape& shape, const lumo::Image* mosaicLayer);

}  // namespace quorv
