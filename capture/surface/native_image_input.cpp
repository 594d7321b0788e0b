// Pointer, wheel and key handling of the image surface: hover, selection drags, the drawing tools, the
// text input box, the finishing keys, zoom and pan in the editor, and the pointer shapes.

#include <algorithm>
#include <cmath>

#include "capture/surface/native_image_surface.h"
#include "lumo/core/event.h"
#include "lumo/core/window.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_field.h"

namespace quorv {

namespace {

// Tolerance of the selection's edges, in widget units.
constexpr float kEdgeTolerance = 7.0f;

constexpr int kKeyB = 2;
constexpr int kKeyC = 3;
constexpr int kKeyS = 19;
constexpr int kKeyY = 25;
constexpr int kKeyZ = 26;

// The tool a letter key selects (A to Z are 1 to 26), or None.
ImageTool ToolOfLetter(int keyCode) {
    switch (keyCode) {
        case 18:  // R
            return ImageTool::Rectangle;
        case 5:  // E
            return ImageTool::Ellipse;
        case 1:  // A
            return ImageTool::Arrow;
        case 12:  // L
            return ImageTool::Line;
        case 16:  // P
            return ImageTool::Brush;
        case 20:  // T
            return ImageTool::Text;
        case 13:  // M
            return ImageTool::MosaicPixel;
        case kKeyB:
            return ImageTool::MosaicBlur;
        default:
            return ImageTool::None;
    }
}

bool IsPointerEvent(int type) {
    return type == lumo::kEventMouseDown || type == lumo::kEventMouseUp || type == lumo::kEventMouseMove ||
           type == lumo::kEventDoubleClick;
}

}  // namespace

void NativeImageSurface::onEvent(lumo::Event& event) {
    const bool handled = guard_.run("input", [&] {
        if (IsPointerEvent(event.type)) {
            auto& mouse = static_cast<lumo::MouseEvent&>(event);
            if (!selecting_ && !drawing_ && !panning_ && BelongsToBars(mouse.x, mouse.y)) {
                if (brushCursor_) {
                    brushCursor_ = false;
                    Repaint();
                }
                event.handled = false;
                return;
            }
            // A double click that finishes nothing stays unhandled, so the second click's press follows.
            const bool doubleClick = event.type == lumo::kEventDoubleClick;
            event.handled = false;
            HandlePointer(mouse);
            if (!doubleClick)
                event.handled = true;
            event.stopPropagation = true;
            return;
        }
        switch (event.type) {
            case lumo::kEventWheel:
                if (editorMode_) {
                    HandleWheel(static_cast<lumo::WheelEvent&>(event));
                    return;
                }
                break;
            case lumo::kEventCancel:
                CancelInput();
                UpdateCursor();
                UpdateToolbarPlacement();
                Repaint();
                break;
            case lumo::kEventKeyDown: {
                auto& key = static_cast<lumo::KeyEvent&>(event);
                bool* held = key.keyCode == lumo::kKeyEnter   ? &enterHeld_
                             : key.keyCode == lumo::kKeySpace ? &spaceHeld_
                                                              : nullptr;
                if (held != nullptr) {
                    const bool repeat = *held;
                    *held = true;
                    if (repeat) {
                        event.handled = true;
                        event.stopPropagation = true;
                        return;
                    }
                }
                HandleKey(key);
                event.handled = true;
                event.stopPropagation = true;
                return;
            }
            case lumo::kEventKeyUp: {
                const int code = static_cast<lumo::KeyEvent&>(event).keyCode;
                if (code == lumo::kKeyEnter)
                    enterHeld_ = false;
                if (code == lumo::kKeySpace)
                    spaceHeld_ = false;
                break;
            }
            case lumo::kEventFocusLost:
                enterHeld_ = false;
                spaceHeld_ = false;
                break;
            default:
                break;
        }
        lumo::Container::onEvent(event);
    });
    if (!handled) {
        CancelInput();
    }
}

void NativeImageSurface::CancelInput() {
    document_.CancelShape();
    drawing_ = false;
    panning_ = false;
    selecting_ = false;
}

bool NativeImageSurface::BelongsToBars(float x, float y) {
    const lumo::Point local = globalToLocal({x, y});
    std::shared_ptr<lumo::Widget> hit;
    if (lumo::Widget* raw = hitTestChildren(local.x, local.y))
        hit = raw->shared_from_this();
    for (; hit && hit.get() != this; hit = hit->parent()) {
        if (hit == mainToolbar_ || hit == optionsBar_ || hit == titleBar_ || (textInput_ && hit == textInput_))
            return true;
    }
    return false;
}

void NativeImageSurface::HandlePointer(lumo::MouseEvent& event) {
    const bool move = event.type == lumo::kEventMouseMove;
    if (move && !editorMode_ && framePointerMode_ && !hasSelection_ && !selecting_)
        return;
    const lumo::Point position = globalToLocal({event.x, event.y});
    pointerImage_ = WidgetToImage(position);
    pointerWidget_ = position;
    const bool shift = (event.modifiers & lumo::kModShift) != 0;

    switch (event.type) {
        case lumo::kEventMouseDown: {
            if (event.button != lumo::kButtonPrimary && event.button != kMiddleButton)
                return;
            CommitTextInput();
            if (editorMode_ && (event.button == kMiddleButton || tool_ == ImageTool::None)) {
                panning_ = true;
                dragStart_ = position;
                panAtDragStart_ = pan_;
                break;
            }
            if (hasSelection_ && tool_ != ImageTool::None && selection_.contains(pointerImage_.x, pointerImage_.y)) {
                AnnotationShape shape;
                shape.kind = tool_;
                shape.color = color_;
                shape.strokeWidth = strokeWidth_;
                shape.points.push_back(pointerImage_);
                document_.BeginShape(std::move(shape));
                drawing_ = true;
                if (tool_ == ImageTool::Text) {
                    textAnchor_ = pointerImage_;
                    OpenTextInput();
                    drawing_ = false;
                }
                break;
            }
            if (!editorMode_) {
                if (!hasSelection_)
                    CollectHoverCandidates(pointerImage_);
                hoverAnimation_.stop();
                hoverRect_ = selection_;
                dragStart_ = pointerImage_;
                selectionAtDragStart_ = selection_;
                dragHit_ = HitTestSelection(pointerImage_);
                selecting_ = true;
            }
            break;
        }
        case lumo::kEventMouseMove: {
            if (panning_) {
                pan_ = {panAtDragStart_.x + position.x - dragStart_.x, panAtDragStart_.y + position.y - dragStart_.y};
            } else if (drawing_) {
                document_.UpdateShape(pointerImage_, shift);
            } else if (selecting_ && dragHit_ == kHitInside) {
                MoveSelectionBy(pointerImage_.x - dragStart_.x, pointerImage_.y - dragStart_.y, selectionAtDragStart_);
            } else if (selecting_ && dragHit_ != 0) {
                lumo::Rect r = selectionAtDragStart_;
                if (dragHit_ & kHitLeft)
                    r.left = pointerImage_.x;
                if (dragHit_ & kHitRight)
                    r.right = pointerImage_.x;
                if (dragHit_ & kHitTop)
                    r.top = pointerImage_.y;
                if (dragHit_ & kHitBottom)
                    r.bottom = pointerImage_.y;
                if (r.left > r.right)
                    std::swap(r.left, r.right);
                if (r.top > r.bottom)
                    std::swap(r.top, r.bottom);
                selection_ = r;
            } else if (selecting_) {
                if (std::hypot(pointerImage_.x - dragStart_.x, pointerImage_.y - dragStart_.y) >
                    kSelectionDragThreshold) {
                    selection_ = RectFromPoints(dragStart_, pointerImage_);
                    window_ = 0;
                }
            } else if (!editorMode_ && !hasSelection_) {
                hoverLevel_ = 0;
                CollectHoverCandidates(pointerImage_);
            }
            break;
        }
        case lumo::kEventMouseUp: {
            if (event.button == lumo::kButtonSecondary) {
                EncodeResult(ImageResultKind::Cancel);
                break;
            }
            if (drawing_) {
                document_.UpdateShape(pointerImage_, shift);
                drawing_ = false;
                document_.CommitShape();
            } else if (selecting_) {
                selecting_ = false;
                SetSelection(selection_);
                if (hasSelection_ && defaultResultKind_ != ImageResultKind::SelectionState)
                    EncodeResult(defaultResultKind_);
            }
            panning_ = false;
            break;
        }
        case lumo::kEventDoubleClick:
            if (event.button == lumo::kButtonPrimary && !editorMode_ && hasSelection_) {
                const lumo::Rect shown = ImageRectToWidget(selection_);
                if (shown.contains(position.x, position.y)) {
                    EncodeResult(ImageResultKind::Done);
                    event.handled = true;
                }
            }
            break;
        default:
            break;
    }
    UpdateCursor();
    UpdateToolbarPlacement();
    Repaint();
}

void NativeImageSurface::MoveSelectionBy(float dx, float dy, const lumo::Rect& from) {
    const float imageWidth = static_cast<float>(document_.Width());
    const float imageHeight = static_cast<float>(document_.Height());
    dx = std::clamp(dx, -from.left, std::max(imageWidth - from.right, -from.left));
    dy = std::clamp(dy, -from.top, std::max(imageHeight - from.bottom, -from.top));
    selection_ = from.translated(dx, dy);
}

void NativeImageSurface::HandleWheel(lumo::WheelEvent& event) {
    const float delta = event.deltaY != 0.0f ? event.deltaY : event.deltaX;
    if (delta == 0.0f)
        return;
    const float oldZoom = zoom_;
    const float newZoom = std::clamp(delta > 0.0f ? oldZoom * kEditorZoomStep : oldZoom / kEditorZoomStep,
                                     kEditorMinZoom, kEditorMaxZoom);
    event.handled = true;
    event.stopPropagation = true;
    if (newZoom == oldZoom)
        return;
    CommitTextInput();
    const lumo::Point p = globalToLocal({event.x, event.y});
    const lumo::Point o = ImageOrigin();
    const float ratio = newZoom / oldZoom;
    zoom_ = newZoom;
    const float s = ImageScale();
    const lumo::Point centre = EditorViewCentre();
    pan_.x = p.x - (p.x - o.x) * ratio - (centre.x - static_cast<float>(document_.Width()) * s / 2.0f);
    pan_.y = p.y - (p.y - o.y) * ratio - (centre.y - static_cast<float>(document_.Height()) * s / 2.0f);
    if (panning_) {
        dragStart_ = p;
        panAtDragStart_ = pan_;
    }
    pointerWidget_ = p;
    pointerImage_ = WidgetToImage(p);
    UpdateCursor();
    UpdateToolbarPlacement();
    Repaint();
}

void NativeImageSurface::HandleKey(lumo::KeyEvent& event) {
    if (event.type != lumo::kEventKeyDown)
        return;
    const int code = event.keyCode;
    const bool ctrl = (event.modifiers & lumo::kModCtrl) != 0;
    const bool shift = (event.modifiers & lumo::kModShift) != 0;
    if (textInput_) {
        if (code == lumo::kKeyEscape)
            CommitTextInput();
    } else if (code == lumo::kKeyEscape) {
        EncodeResult(ImageResultKind::Cancel);
    } else if (ctrl) {
        if (code == kKeyZ && !shift) {
            document_.Undo();
            drawing_ = false;
        } else if ((code == kKeyZ && shift) || code == kKeyY) {
            document_.Redo();
            drawing_ = false;
        } else if (code == kKeyC) {
            if (hasSelection_)
                EncodeResult(ImageResultKind::Done);
        } else if (code == kKeyS) {
            EncodeResult(ImageResultKind::File);
        }
        UpdateToolbarPlacement();
    } else if (code == lumo::kKeyEnter) {
        EncodeResult(defaultResultKind_ == ImageResultKind::SelectionState ? ImageResultKind::Done
                                                                           : defaultResultKind_);
    } else if (const ImageTool tool = ToolOfLetter(code); tool != ImageTool::None) {
        if (hasSelection_)
            SelectTool(tool);
    } else if (!editorMode_ && hasSelection_ &&
               (code == lumo::kKeyLeft || code == lumo::kKeyRight || code == lumo::kKeyUp || code == lumo::kKeyDown)) {
        const float step = shift ? 5.0f : 1.0f;
        const float dx = code == lumo::kKeyLeft ? -step : code == lumo::kKeyRight ? step : 0.0f;
        const float dy = code == lumo::kKeyUp ? -step : code == lumo::kKeyDown ? step : 0.0f;
        MoveSelectionBy(dx, dy, selection_);
        UpdateToolbarPlacement();
    }
    Repaint();
}

void NativeImageSurface::DeliverKey(int keyCode, int modifiers) {
    lumo::KeyEvent key(lumo::kEventKeyDown, keyCode, modifiers);
    if (textInput_) {
        std::shared_ptr<lumo::TextField> box = textInput_;
        box->onEvent(key);
        return;
    }
    HandleKey(key);
}

void NativeImageSurface::SelectTool(ImageTool tool) {
    CommitTextInput();
    tool_ = tool == tool_ ? ImageTool::None : tool;
    UpdateToolbarPlacement();
    UpdateCursor();
    Repaint();
}

void NativeImageSurface::OpenTextInput() {
    textInput_ = lumo::TextField::create("");
    textInputPlacement_ = {};
    textInput_->setText("");
    textInput_->setFontFamily(kAnnotationTextFont);
    textInput_->setFontSize(std::max(AnnotationTextSize(strokeWidth_) * ImageScale(), 1.0f));
    textInput_->setBackgroundColor(lumo::ColorSpec::fromColor(model_.panelColor));
    textInput_->setFocusable(true);
    stack_->addChild(textInput_);
    UpdateToolbarPlacement();
    textInput_->requestFocus();
}

void NativeImageSurface::PlaceTextInput() {
    if (!textInput_)
        return;
    const lumo::Rect anchor = ImageRectToWidget({textAnchor_.x, textAnchor_.y, textAnchor_.x, textAnchor_.y});
    const float boxWidth = std::clamp(frame().width - anchor.left, 80.0f, 360.0f);
    const lumo::Rect placement{anchor.left, anchor.top, anchor.left + boxWidth, anchor.top + 100.0f};
    if (placement == textInputPlacement_)
        return;
    textInputPlacement_ = placement;
    textInput_->setLeft(anchor.left);
    textInput_->setTop(anchor.top);
    textInput_->setSize(boxWidth, 100.0f);
}

void NativeImageSurface::CommitTextInput() {
    if (!textInput_)
        return;
    std::shared_ptr<lumo::TextField> box = std::move(textInput_);
    textInput_.reset();
    stack_->removeChild(box);
    drawing_ = false;
    requestFocus();
    if (AnnotationShape* shape = document_.ActiveShape())
        shape->text = box->text;
    document_.CommitShape();
    UpdateToolbarPlacement();
}

int NativeImageSurface::HitTestSelection(lumo::Point p) const {
    if (!hasSelection_)
        return 0;
    const float t = kEdgeTolerance / ImageScale();
    const lumo::Rect& s = selection_;
    if (p.x < s.left - t || p.x > s.right + t || p.y < s.top - t || p.y > s.bottom + t)
        return 0;
    int flags = 0;
    if (std::fabs(p.x - s.left) < t)
        flags |= kHitLeft;
    if (std::fabs(p.x - s.right) < t)
        flags |= kHitRight;
    if (std::fabs(p.y - s.top) < t)
        flags |= kHitTop;
    if (std::fabs(p.y - s.bottom) < t)
        flags |= kHitBottom;
    if (flags == 0 && s.contains(p.x, p.y))
        flags = kHitInside;
    return flags;
}

void NativeImageSurface::UpdateCursor() {
    brushCursor_ = false;
    lumo::Cursor kind = lumo::Cursor::cross;
    const bool toolInside =
        hasSelection_ && tool_ != ImageTool::None && selection_.contains(pointerImage_.x, pointerImage_.y);
    if (panning_) {
        kind = lumo::Cursor::move;
    } else if (toolInside && tool_ == ImageTool::Text) {
        kind = lumo::Cursor::iBeam;
    } else if (toolInside && (tool_ == ImageTool::Brush || IsMosaicTool(tool_))) {
        kind = lumo::Cursor::hidden;
        brushCursor_ = true;
    } else if (toolInside) {
        kind = lumo::Cursor::cross;
    } else if (editorMode_) {
        kind = lumo::Cursor::arrow;
    } else if (!hasSelection_) {
        kind = lumo::Cursor::cross;
    } else {
        const int flags = selecting_ ? dragHit_ : HitTestSelection(pointerImage_);
        switch (flags) {
            case kHitLeft:
            case kHitRight:
                kind = lumo::Cursor::resizeWestEast;
                break;
            case kHitTop:
            case kHitBottom:
                kind = lumo::Cursor::resizeNorthSouth;
                break;
            case kHitLeft | kHitTop:
            case kHitRight | kHitBottom:
                kind = lumo::Cursor::resizeNorthWestSouthEast;
                break;
            case kHitRight | kHitTop:
            case kHitLeft | kHitBottom:
                kind = lumo::Cursor::resizeNorthEastSouthWest;
                break;
            case kHitInside:
                kind = lumo::Cursor::move;
                break;
            default:
                kind = lumo::Cursor::cross;
                break;
        }
    }
    if (kind == cursorKind_)
        return;
    cursorKind_ = kind;
    setCursor(kind);
    if (window() != nullptr)
        window()->setCursor(kind);
}

}  // namespace quorv
