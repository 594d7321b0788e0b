#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "lumo/core/color.h"
#include "lumo/core/geometry.h"
#include "lumo/core/paint.h"
#include "lumo/core/path.h"

namespace lumo {

// Drawing resources that the platform layer defines.
class Image;
class Font;
class TextLayout;
class RetainedLayer;

// The toolkit's drawing interface. The platform layer implements it over its vector renderer; widgets paint
// against it in their local coordinates. It keeps a current matrix, opacity, blend mode and clip with a
// save/restore stack. Every drawing, clipping and state operation does nothing while no target is bound
// (outside a frame).
class Canvas {
public:
    virtual ~Canvas() = default;

    // Frame.
    // Starts a frame on a width x height target; a scale other than 1 becomes the initial matrix.
    virtual void beginFrame(int width, int height, float scale) = 0;
    // Rasterises and completes the frame; `clear` empties the target's pixels first. False on failure.
    virtual bool finalizeFrame(bool clear) = 0;
    // Fills the whole target with the colour, ignoring matrix, clip, opacity and blend mode.
    virtual void clear(const Color& color) = 0;

    // State.
    // Pushes the matrix, opacity, blend mode, layer and clip.
    virtual void save() = 0;
    // Pops the last save; closes a layer the save opened; nothing on an empty stack.
    virtual void restore() = 0;
    // Restores until no more than max(count, 0) saves remain.
    virtual void restoreToCount(int count) = 0;
    // Saves and opens a layer composed with the paint's opacity and blend mode when restored. Bounds are unused.
    virtual void saveLayer(const Rect* bounds, const Paint* paint) = 0;
    // saveLayer with a paint of that opacity and the current blend mode.
    virtual void saveLayerAlpha(const Rect* bounds, float alpha) = 0;
    // With a clip shape in force: a layer carrying that clip (the shape clip is cleared inside); else save().
    virtual void saveClipLayer() = 0;

    // Transforms; each multiplies the current matrix on the right.
    virtual void translate(float dx, float dy) = 0;
    virtual void scale(float sx, float sy) = 0;
    virtual void concat(const Matrix& matrix) = 0;

    // Clips; each intersects with the clip in force.
    virtual void clipRect(const Rect& rect) = 0;
    // Radii of 0 or less behave as clipRect.
    virtual void clipRoundRect(const Rect& rect, float rx, float ry) = 0;
    virtual void clipPath(const Path& path, FillRule rule) = 0;

    // Shapes: the paint's style decides (0 fill, 1 stroke, 2 fill then stroke, other values nothing).
    // Always stroked, whatever the style.
    virtual void drawLine(float x1, float y1, float x2, float y2, const Paint& paint) = 0;
    // Nothing for an empty rectangle.
    virtual void drawRect(const Rect& rect, const Paint& paint) = 0;
    // Nothing for an empty rectangle; the radii are fitted with fitCornerRadii.
    virtual void drawRoundRect(const Rect& rect, float rx, float ry, const Paint& paint) = 0;
    // The ellipse inscribed in the rectangle.
    virtual void drawOval(const Rect& rect, const Paint& paint) = 0;
    virtual void drawCircle(float cx, float cy, float radius, const Paint& paint) = 0;
    // Nothing for a path without commands.
    virtual void drawPath(const Path& path, const Paint& paint) = 0;

    // Shadows.
    // A blurred box of the rounded rectangle moved by (dx, dy) and grown by spread, in the shadow colour.
    virtual void drawShadow(const Rect& rect, float rx, float ry, const Shadow& shadow) = 0;
    // The same shadow, drawn only outside the rounded rectangle.
    virtual void drawOuterShadow(const Rect& rect, float radius, const Shadow& shadow) = 0;

    // Images.
    virtual void drawImage(const Image& image, float x, float y, float width, float height, const Paint* paint,
                           float opacity) = 0;
    virtual void drawImageRect(const Image& image, const Rect& source, const Rect& destination, const Paint* paint,
                               float opacity) = 0;
    // Nine-slice drawing: `center` is the stretchable middle in image pixels.
    virtual void drawImageNine(const Image& image, const Rect& center, const Rect& destination, const Paint* paint) = 0;

    // Text (UTF-8). A canvas without a text engine draws nothing.
    virtual void drawText(std::string_view text, float x, float y, const Font& font, const Paint& paint) {}
    virtual void drawParagraph(std::string_view text, float x, float y, const Font& font, const Paint& paint,
                               float maxWidth, float maxHeight, int alignment, int maxLines, int overflow,
                               float lineHeight) {}
    virtual void drawTextLayout(const TextLayout& layout, float x, float y, const Font& font, const Paint& paint) {}

    // Retained drawing: equal keys promise equal drawings, so a recorded drawing may be reused.
    // A canvas without retained layers simply runs the painter.
    virtual void drawRetained(RetainedLayer& layer, uint64_t key, const std::function<void()>& painter,
                              bool allowGpuTexture) {
        if (painter)
            painter();
    }
};

}  // namespace lumo
