#pragma once
// The widget on which the user selects, annotates and finishes an image. It serves two hosts: the
// screenshot overlay (a full-screen surface over a frozen capture, where the user hovers windows and
// their elements, picks one or drags a region, annotates inside it and finishes with a result kind)
// and the image editor (the whole image is the selection from the start; it can be zoomed and panned).
// Whatever the user finishes with leaves through the result callback as one NativeImageResult.
//
// Everything here runs on the render thread of the surface's toolkit window: construction, input,
// painting, the hosts' operations (posted as window tasks), the hover animation and the result
// callback. Hosts hop to their own thread themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/surface/annotation_document.h"
#include "capture/surface/image_toolbar_layout.h"
#include "capture/surface/image_toolbar_model.h"
#include "capture/surface/magnifier.h"
#include "capture/surface/native_image_result.h"
#include "lumo/core/animation.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"

namespace lumo {
class Canvas;
class Event;
class KeyEvent;
class MouseEvent;
class Row;
class Stack;
class TextField;
class WheelEvent;
}  // namespace lumo

namespace quorv {

// The accent gradient of the capture surface: selection border, handles, active buttons.
inline constexpr int kImageAccentRgb = 0x8B5CF6;
inline constexpr int kImageAccentEndRgb = 0x4F46E5;

// The middle mouse button as the surface reads it (pans the editor where the toolkit reports it).
inline constexpr int kMiddleButton = 4;
// Height of the editor card's title strip, in widget units.
inline constexpr float kEditorTitleStrip = 40.0f;
inline constexpr float kEditorMinZoom = 0.1f;
inline constexpr float kEditorMaxZoom = 8.0f;
inline constexpr float kEditorZoomStep = 1.1f;
// A press that moves this far (image pixels) draws a new region instead of picking the hovered one.
inline constexpr float kSelectionDragThreshold = 2.0f;
inline constexpr int kHoverSlideMs = 140;

// Drag hit flags of the selection.
inline constexpr int kHitLeft = 1;
inline constexpr int kHitRight = 2;
inline constexpr int kHitTop = 4;
inline constexpr int kHitBottom = 8;
inline constexpr int kHitInside = 16;

class NativeImageSurface : public lumo::WidgetOf<NativeImageSurface, lumo::Container> {
public:
    using ResultCallback = std::function<void(NativeImageResult)>;

    // Throws the document's error ("Invalid annotation image", "Cannot create annotation image") when
    // the image is not usable. `exportSurface` is the document's export surface (default: offscreen).
    NativeImageSurface(PixelImage image, bool editorMode, ImageToolbarModel model, ResultCallback onResult,
                       AnnotationDocument::ExportSurfaceFactory exportSurface = {});
    ~NativeImageSurface() override;

    // Widget slots.
    void onUnmount() override;
    void onEvent(lumo::Event& event) override;
    void afterLayout() override;
    void onPaint(lumo::Canvas* canvas) override;

    // Host operations.
    void SetHoverCandidates(std::vector<HoverCandidate> candidates);
    void SetSelection(const lumo::Rect& selection);
    void HoverAt(lumo::Point imagePoint);
    void CycleHoverLevel(bool backwards);
    void SetFramePointerMode(bool animateHover);
    void SetDefaultResultKind(ImageResultKind kind);
    void ToggleColorFormat();
    void SetToolbarModel(ImageToolbarModel model);
    void SetMaximized(bool maximized);
    void DeliverKey(int keyCode, int modifiers);
    // Memory already in place (every page written) for the next copy's region: a Done result's pixels are
    // written there when it has room for them, instead of into fresh memory, whose first writes are most of
    // a large region's cost. Other results, whose images may live on (a pin), get memory of their size.
    void SetCopyRegionStorage(std::vector<std::uint32_t> storage);

    // Input.
    void HandlePointer(lumo::MouseEvent& event);
    void HandleKey(lumo::KeyEvent& event);
    void SelectTool(ImageTool tool);
    void CommitTextInput();
    int HitTestSelection(lumo::Point imagePoint) const;
    void UpdateCursor();

    // Results.
    void EncodeResult(ImageResultKind kind);

    // Coordinates: image pixels and the widget's own units.
    float ImageScale() const;
    lumo::Point ImageOrigin() const;
    // The editor centres the image on its viewport's centre (plus the pan).
    lumo::Point EditorViewCentre() const;
    // Once the editor's surface has a size: a zoom that fits the image below the bars.
    void FitFirstEditorView();
    lumo::Point WidgetToImage(lumo::Point widgetPoint) const;
    lumo::Rect ImageRectToWidget(const lumo::Rect& imageRect) const;

    // Hover.
    void CollectHoverCandidates(lumo::Point imagePoint);
    void SetHoverSelection(const lumo::Rect& rect);

    // The floating bars: the main toolbar, the options bar and, in the editor, the title bar.
    void BuildToolbar();
    void UpdateToolbarPlacement();
    // An option button as the options row holds it: the tooltip wrapper (shown or hidden with the tool) and
    // the button inside it (styled as selected or not).
    struct OptionButtonParts {
        std::shared_ptr<lumo::Widget> wrapper;
        std::shared_ptr<lumo::Widget> button;
    };
    // One option button appended to the row: a dot of the colour and radius on a 26 x 28 button whose
    // tap, Enter or Space runs the action, wrapped in a tooltip of its text.
    OptionButtonParts AddOptionButton(lumo::Row& row, const std::string& tooltip, lumo::Color dot, float dotRadius,
                                      std::function<void()> action);
    void RunToolbarEntry(const ImageToolbarEntry& entry);
    void RunTitleButton(ImageResultKind id);

    // The magnifier's cache and its build statistics (timed only while they are on).
    void SetMagnifierStatisticsEnabled(bool enabled) { magnifier_.SetStatisticsEnabled(enabled); }
    const MagnifierStatistics& MagnifierStats() const { return magnifier_.Statistics(); }
    const MagnifierCache& Magnifier() const { return magnifier_; }
    // Replaces the factory of the magnifier's preview image (the cache starts empty again).
    void SetMagnifierPreviewFactory(MagnifierCache::PreviewFactory factory);

    // State, for the hosts, the painters and tests.
    const AnnotationDocument& Document() const { return document_; }
    // The words of memory made ready for the next copy (0 while none waits).
    std::size_t CopyRegionRoom() const { return copyRegionStorage_.size(); }
    AnnotationDocument& Document() { return document_; }
    bool EditorMode() const { return editorMode_; }
    bool HasSelection() const { return hasSelection_; }
    bool Selecting() const { return selecting_; }
    bool Drawing() const { return drawing_; }
    bool Panning() const { return panning_; }
    lumo::Rect Selection() const { return selection_; }
    // The selection's size badge: the width and height in pixels of what a capture of it takes.
    std::string SizeBadgeText() const;
    lumo::Rect HoverRect() const { return hoverRect_; }
    std::uint64_t SelectionWindow() const { return window_; }
    int HoverLevel() const { return hoverLevel_; }
    const std::vector<HoverCandidate>& Candidates() const { return candidates_; }
    const std::vector<HoverCandidate>& Hits() const { return hits_; }
    ImageTool Tool() const { return tool_; }
    lumo::Color CurrentColor() const { return color_; }
    void SetColor(lumo::Color color) { color_ = color; }
    float StrokeWidth() const { return strokeWidth_; }
    void SetStrokeWidth(float width) { strokeWidth_ = width; }
    float Zoom() const { return zoom_; }
    lumo::Point Pan() const { return pan_; }
    bool Maximized() const { return maximized_; }
    bool ColorFormatRgb() const { return colorFormatRgb_; }
    bool BrushCursor() const { return brushCursor_; }
    std::optional<lumo::Cursor> CursorKind() const { return cursorKind_; }
    ImageResultKind DefaultResultKind() const { return defaultResultKind_; }
    const std::shared_ptr<lumo::TextField>& TextInput() const { return textInput_; }
    lumo::Point TextAnchor() const { return textAnchor_; }
    const std::shared_ptr<lumo::Stack>& BarStack() const { return stack_; }
    const ImageToolbarModel& ToolbarModel() const { return model_; }
    const std::shared_ptr<lumo::Widget>& MainToolbar() const { return mainToolbar_; }
    const std::shared_ptr<lumo::Widget>& OptionsBar() const { return optionsBar_; }
    const std::shared_ptr<lumo::Widget>& TitleBar() const { return titleBar_; }
    const std::shared_ptr<lumo::Widget>& UndoButton() const { return undoButton_; }
    const std::shared_ptr<lumo::Widget>& RedoButton() const { return redoButton_; }
    // The main toolbar's row: buttons and separators in display order.
    const std::shared_ptr<lumo::Row>& ToolbarRow() const { return toolbarRow_; }
    const std::shared_ptr<lumo::Row>& OptionsRow() const { return optionsRow_; }
    // Placement passes that restyled the bars (an unchanged input set restyles nothing).
    std::uint64_t ToolbarStyleCount() const { return toolbarStyleCount_; }

private:
    void HandleWheel(lumo::WheelEvent& event);
    void CancelInput();
    bool BelongsToBars(float x, float y);
    void PlaceTextInput();
    void OpenTextInput();
    lumo::Rect ClampToImage(const lumo::Rect& rect) const;
    void MoveSelectionBy(float dx, float dy, const lumo::Rect& from);
    void Notify(NativeImageResult result);
    void Repaint();

    // Painting (native_image_paint.cpp).
    void PaintEditorCard(lumo::Canvas& canvas, float inset) const;
    void PaintEditorChrome(lumo::Canvas& canvas, float inset) const;
    void PaintSelectionOverlay(lumo::Canvas& canvas);
    void PaintMagnifier(lumo::Canvas& canvas);
    void PaintBarShadows(lumo::Canvas& canvas) const;
    void PaintBrushRing(lumo::Canvas& canvas) const;

    // What the toolbar placement was last computed from.
    struct PlacementInputs {
        float width = 0.0f;
        float height = 0.0f;
        float x = 0.0f;
        float y = 0.0f;
        float toolbarWidth = 0.0f;
        float strokeWidth = 0.0f;
        std::uint32_t color = 0;
        ImageTool tool = ImageTool::None;
        bool hasSelection = false;
        bool selecting = false;
        bool canUndo = false;
        bool canRedo = false;
        bool hasTextInput = false;
        lumo::Point textAnchor;

        friend bool operator==(const PlacementInputs&, const PlacementInputs&) = default;
    };
    struct ToolButton {
        std::shared_ptr<lumo::Widget> button;
        ImageTool tool = ImageTool::None;
    };
    struct OptionButton {
        std::shared_ptr<lumo::Widget> button;
        std::function<bool()> selected;
    };

    // Toolbar placement memo.
    bool placementValid_ = false;
    PlacementInputs placement_;
    std::uint64_t toolbarStyleCount_ = 0;

    // The boundaries of the toolbar's buttons and of the input: a failure is logged and the surface goes on.
    FeatureGuard guard_{"ImageSurface"};
    FeatureGuard titleGuard_{"ImageEditor"};

    MagnifierCache magnifier_;
    // The pixel whose preview failed last (logged once per pixel).
    bool previewFailed_ = false;
    int failedX_ = -1;
    int failedY_ = -1;

    // Hover and selection.
    bool framePointerMode_ = false;
    bool animateHover_ = false;
    lumo::Rect hoverRect_;
    lumo::AnimationController hoverAnimation_{kHoverSlideMs};
    std::uint64_t hoverGeneration_ = 0;

    AnnotationDocument document_;
    std::vector<std::uint32_t> copyRegionStorage_;  // SetCopyRegionStorage's memory until a copy takes it

    bool maximized_ = false;
    bool firstViewFitted_ = false;
    bool editorMode_ = false;
    bool hasSelection_ = false;
    bool selecting_ = false;
    bool drawing_ = false;
    bool panning_ = false;
    bool colorFormatRgb_ = false;
    int hoverLevel_ = 0;
    float zoom_ = 1.0f;
    float strokeWidth_ = 4.0f;
    bool brushCursor_ = false;
    lumo::Point pointerWidget_;
    lumo::Point pointerImage_;
    lumo::Point dragStart_;
    lumo::Point pan_;
    lumo::Point panAtDragStart_;
    lumo::Rect selection_;
    lumo::Rect selectionAtDragStart_;
    int dragHit_ = 0;
    std::uint64_t window_ = 0;
    ImageTool tool_ = ImageTool::None;
    lumo::Color color_{1.0f, 0.0f, 0.0f, 1.0f};
    ImageResultKind defaultResultKind_ = ImageResultKind::SelectionState;
    ImageToolbarModel model_;
    ResultCallback onResult_;
    std::vector<HoverCandidate> candidates_;
    std::vector<HoverCandidate> hits_;
    std::optional<lumo::Cursor> cursorKind_;
    // Enter and Space held down: their auto-repeats finish nothing.
    bool enterHeld_ = false;
    bool spaceHeld_ = false;

    // Widgets.
    std::shared_ptr<lumo::Stack> stack_;
    std::shared_ptr<lumo::Widget> mainToolbar_;
    std::shared_ptr<lumo::Widget> optionsBar_;
    std::shared_ptr<lumo::Widget> titleBar_;
    std::shared_ptr<lumo::Row> toolbarRow_;
    std::shared_ptr<lumo::Row> optionsRow_;
    std::shared_ptr<lumo::Widget> undoButton_;
    std::shared_ptr<lumo::Widget> redoButton_;
    std::vector<ToolButton> toolButtons_;
    std::vector<std::shared_ptr<lumo::Widget>> colorButtons_;
    std::vector<std::shared_ptr<lumo::Widget>> mosaicButtons_;
    std::vector<OptionButton> optionButtons_;
    std::shared_ptr<lumo::TextField> textInput_;
    lumo::Point textAnchor_;
    lumo::Rect textInputPlacement_;  // where the box was last placed, in widget units
};

// The drop shadow of a floating panel (corner radius 12), softer and lower on a light theme.
void DrawPanelShadow(lumo::Canvas& canvas, const lumo::Rect& rect, bool dark);

// The image an editor opens: a PNG data URL or a URL of the program's local resources (the resource
// named by the rest, cut at '?' or '#'). Throws std::runtime_error "Cannot decode native image" for
// anything else, a missing resource or bytes that do not decode.
PixelImage DecodeDataUrlImage(std::string_view text, const ResourceManager& resources);
// The resource a local resource URL names (cut before '?' or '#'); empty for any other text.
std::string LocalResourceName(std::string_view text);

}  // namespace quorv
