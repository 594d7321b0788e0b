#pragma once
// The entries of the image surface's main toolbar and options bar, and where the bars go: the portable
// part of the floating bars, without widgets.

#include <array>
#include <cstdint>
#include <string>

#include "capture/surface/annotation_shape.h"
#include "capture/surface/native_image_result.h"
#include "lumo/core/geometry.h"

namespace quorv {

// One main-toolbar button. An action of SelectionState is handled inside the surface.
struct ImageToolbarEntry {
    const char* icon;
    ImageTool tool;
    ImageResultKind action;
};

inline constexpr std::array<ImageToolbarEntry, 18> kImageToolbarEntries{{
    {"edit-rect", ImageTool::Rectangle, ImageResultKind::SelectionState},
    {"edit-ellipse", ImageTool::Ellipse, ImageResultKind::SelectionState},
    {"edit-arrow", ImageTool::Arrow, ImageResultKind::SelectionState},
    {"edit-line", ImageTool::Line, ImageResultKind::SelectionState},
    {"edit-brush", ImageTool::Brush, ImageResultKind::SelectionState},
    {"edit-text", ImageTool::Text, ImageResultKind::SelectionState},
    {"edit-mosaic", ImageTool::MosaicPixel, ImageResultKind::SelectionState},
    {"edit-undo", ImageTool::None, ImageResultKind::SelectionState},
    {"edit-redo", ImageTool::None, ImageResultKind::SelectionState},
    {"ocr", ImageTool::None, ImageResultKind::Ocr},
    {"qr", ImageTool::None, ImageResultKind::Qr},
    {"pin", ImageTool::None, ImageResultKind::Pin},
    {"crop", ImageTool::None, ImageResultKind::CropLock},
    {"long-screenshot", ImageTool::None, ImageResultKind::Long},
    {"zoom-original", ImageTool::None, ImageResultKind::SelectionState},
    {"save", ImageTool::None, ImageResultKind::File},
    {"cancel", ImageTool::None, ImageResultKind::Cancel},
    {"done-copy", ImageTool::None, ImageResultKind::Done},
}};

// The editor leaves out pin, text recognition, QR, crop-lock and long screenshot; the screenshot overlay
// leaves out the 1:1 zoom.
bool ToolbarEntryShown(const ImageToolbarEntry& entry, bool editorMode);
// A separator stands before undo, text recognition and save.
bool ToolbarSeparatorBefore(const ImageToolbarEntry& entry);
// The entry's id: its icon name with '-' replaced by '_'.
std::string ToolbarEntryId(const ImageToolbarEntry& entry);

// What an option button does.
enum class ImageOptionKind { Stroke, Color, MosaicPixel, MosaicBlur };

struct ImageOptionEntry {
    const char* name;
    ImageOptionKind kind;
    std::uint32_t rgb;  // Color: the opaque colour
    float dotRadius;
    int strokeIndex;  // Stroke: the width is 2 << index
};

inline constexpr std::array<ImageOptionEntry, 13> kImageOptionEntries{{
    {"stroke_small", ImageOptionKind::Stroke, 0, 3.0f, 0},
    {"stroke_medium", ImageOptionKind::Stroke, 0, 5.0f, 1},
    {"stroke_large", ImageOptionKind::Stroke, 0, 7.0f, 2},
    {"red", ImageOptionKind::Color, 0xFF0000, 9.0f, 0},
    {"green", ImageOptionKind::Color, 0x00FF00, 9.0f, 0},
    {"blue", ImageOptionKind::Color, 0x0000FF, 9.0f, 0},
    {"yellow", ImageOptionKind::Color, 0xFFFF00, 9.0f, 0},
    {"magenta", ImageOptionKind::Color, 0xFF00FF, 9.0f, 0},
    {"cyan", ImageOptionKind::Color, 0x00FFFF, 9.0f, 0},
    {"white", ImageOptionKind::Color, 0xFFFFFF, 9.0f, 0},
    {"black", ImageOptionKind::Color, 0x000000, 9.0f, 0},
    {"pixel", ImageOptionKind::MosaicPixel, 0, 5.0f, 0},
    {"blur", ImageOptionKind::MosaicBlur, 0, 7.0f, 0},
}};

// Sizes of the bars, in widget units.
inline constexpr float kToolbarHeight = 44.0f;
inline constexpr float kOptionsBarHeight = 42.0f;
inline constexpr float kOptionsBarGap = 56.0f;  // from the toolbar's top to the options bar's top
inline constexpr float kOptionsBarWidth = 342.0f;
inline constexpr float kMosaicOptionsBarWidth = 166.0f;

struct ToolbarPlacementInput {
    float width = 0.0f;  // the surface
    float height = 0.0f;
    bool editorMode = false;
    bool maximized = false;
    float left = 0.0f;  // the selection in widget units
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    bool hasSelection = false;
    bool selecting = false;  // a selection drag is under way
    ImageTool tool = ImageTool::None;
};

struct ToolbarPlacement {
    float x = 0.0f;  // the toolbar's left and top (the options bar sits at x, y + 56)
    float y = 0.0f;
    float toolbarWidth = 1.0f;
    float optionsWidth = 1.0f;
    bool toolbarVisible = false;
    bool optionsVisible = false;
    float titleBarInset = 0.0f;  // editor title bar: right and top
};

// The editor centres the toolbar near its top; the screenshot overlay puts it right-aligned under the
// selection, above it when there is no room below, and inside its bottom when there is none above.
ToolbarPlacement PlaceToolbar(const ToolbarPlacementInput& in);

// The part of the editor's surface that the first view gives the image: inside the card's margin and
// below the toolbar and the options bar, so that neither bar ever covers it.
lumo::Rect EditorImageViewport(float width, float height, bool maximized);

// The first view's zoom for an image of width x height widget units at zoom 1: 1 when it fits the
// viewport, else the largest zoom at which it does (never below minZoom).
float EditorFitZoom(const lumo::Rect& viewport, float imageWidth, float imageHeight, float minZoom);

// The colour as packed 8-bit ARGB, each channel x 255 truncated.
std::uint32_t PackColorArgb(float r, float g, float b, float a);

}  // namespace quorv
