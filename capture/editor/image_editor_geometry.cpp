#include "capture/editor/image_editor_geometry.h"

#include <algorithm>
#include <cmath>

namespace quorv {

namespace {

int ScaledUnits(int units, float scale) {
    return static_cast<int>(std::trunc(static_cast<double>(units) * scale));
}

// The system's MulDiv(value, numerator, 96): rounded half away from zero.
int MulDivBy96(int value, unsigned numerator) {
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + 48) / 96);
}

}  // namespace

ScreenRect EditorOpeningRect(int width, int height, float scale, const ScreenRect& workArea) {
    const int workWidth = workArea.right - workArea.left;
    const int workHeight = workArea.bottom - workArea.top;
    const int w = std::min(
        std::max(ScaledUnits(kEditorDefaultWidth, scale), width + ScaledUnits(kEditorImageMarginX, scale)), workWidth);
    const int h =
        std::min(std::max(ScaledUnits(kEditorDefaultHeight, scale), height + ScaledUnits(kEditorImageMarginY, scale)),
                 workHeight);
    const ScreenPoint corner = Utils::CenterInWorkArea(w, h, workArea);
    return {corner.x, corner.y, corner.x + w, corner.y + h};
}

EditorHit EditorHitTest(double x, double y, double width, double height, bool maximized) {
    if (!maximized) {
        const bool left = x < kEditorResizeBorder;
        const bool right = x > width - kEditorResizeBorder;
        const bool top = y < kEditorResizeBorder;
        const bool bottom = y > height - kEditorResizeBorder;
        if (top && left)
            return EditorHit::TopLeft;
        if (top && right)
            return EditorHit::TopRight;
        if (bottom && left)
            return EditorHit::BottomLeft;
        if (bottom && right)
            return EditorHit::BottomRight;
        if (left)
            return EditorHit::Left;
        if (right)
            return EditorHit::Right;
        if (top)
            return EditorHit::Top;
        if (bottom)
            return EditorHit::Bottom;
    }
    const double inset = maximized ? 0 : kEditorCardInset;
    if (y >= inset && y < inset + kEditorCaptionHeight && x < width - inset - kEditorTitleButtonsWidth)
        return EditorHit::Caption;
    return EditorHit::Client;
}

ScreenPoint EditorMinimumClientSize(unsigned dpi) {
    return {MulDivBy96(kEditorMinWidth, dpi), MulDivBy96(kEditorMinHeight, dpi)};
}

EditorResultAction DecideEditorResult(ImageResultKind kind, bool savePending) {
    switch (kind) {
        case ImageResultKind::Minimize:
            return EditorResultAction::Minimize;
        case ImageResultKind::MaximizeRestore:
            return EditorResultAction::ToggleMaximize;
        case ImageResultKind::Cancel:
            return EditorResultAction::Close;
        case ImageResultKind::Done:
            return savePending ? EditorResultAction::Ignore : EditorResultAction::Copy;
        case ImageResultKind::File:
            return savePending ? EditorResultAction::Ignore : EditorResultAction::Save;
        default:
            return EditorResultAction::Ignore;
    }
}

std::string EditorPrivateResourceName(std::string_view original, std::uint64_t tick) {
    std::string name = "image-editor-" + std::to_string(tick);
    if (const std::size_t dot = original.find('.'); dot != std::string_view::npos)
        name += original.substr(dot);
    return name;
}

}  // namespace quorv
