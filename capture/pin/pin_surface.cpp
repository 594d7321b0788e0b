#include "capture/pin/pin_surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "capture/pin/pin_commands.h"
#include "lumo/core/animation.h"
#include "lumo/core/canvas.h"
#include "lumo/core/easing.h"
#include "lumo/core/event.h"
#include "lumo/core/paint.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/image.h"

namespace quorv {

namespace {

constexpr float kLabelFontSize = 12.0f;

bool IsInside(const lumo::Widget* widget, const lumo::Widget* ancestor) {
    for (const lumo::Widget* w = widget; w != nullptr; w = w->parent().get()) {
        if (w == ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace

PinCloseButton::PinCloseButton(bool dark) : dark_(dark) {
    setDebugName("PinCloseButton");
}

PinCloseButton::~PinCloseButton() = default;

lumo::Widget* PinCloseButton::hitTest(float x, float y) {
    if (!isVisible() || !isEnabled() || frame().width <= 0 || frame().height <= 0) {
        return nullptr;
    }
    const lumo::Point local = lumo::transformPoint(lumo::invertMatrix(localTransform()), x, y);
    const float rx = frame().width / 2;
    const float ry = frame().height / 2;
    const float dx = (local.x - rx) / rx;
    const float dy = (local.y - ry) / ry;
    return dx * dx + dy * dy <= 1.0f ? this : nullptr;
}

void PinCloseButton::onPaint(lumo::Canvas* canvas) {
    if (canvas == nullptr) {
        return;
    }
    const lumo::Color highlight = highlightColor();
    if (highlight.a > 0) {
        lumo::Paint fill;
        fill.color = highlight;
        canvas->drawOval({0, 0, frame().width, frame().height}, fill);
    }
    lumo::Paint stroke;
    stroke.style = lumo::Paint::kStroke;
    stroke.strokeWidth = 1.5f;
    stroke.color = lumo::Color::fromRgb(dark_ ? 0xF5F5F5 : 0x18181B, 1.0f);
    const float d = 0.34f * frame().width;
    canvas->drawLine(d, d, frame().width - d, frame().height - d, stroke);
    canvas->drawLine(frame().width - d, d, d, frame().height - d, stroke);
}

PinSurface::PinSurface(PinSurfaceState state, const ThemePalette& palette) : state_(std::move(state)) {
    setDebugName("PinSurface");
    setFocusable(true);
    const float t = state_.thumbnailAmount;
    const float size = 28.0f - 12.0f * t;
    const float edge = 26.0f - 6.0f * t;
    close_ = std::make_shared<PinCloseButton>(palette.dark);
    close_->setSize(size, size);
    close_->setPositionAbsolute();
    close_->setTop(edge);
    close_->setRight(edge);
    close_->setCornerRadius(size / 2);
    close_->setBackgroundColor(palette.background);
    close_->setBorder(1.0f, palette.border);
    close_->setSemanticsLabel(state_.closeLabel);
    const auto close = [command = state_.replies.command] {
        if (command) {
            command(PinCommandParam(PinCommand::Close));
        }
    };
    close_->Bind(close, close);
    close_->setPaintVisible(state_.hovered);
    setChild(close_);
}

PinSurface::~PinSurface() = default;

void PinSurface::onUnmount() {
    if (controller_) {
        controller_->stop();
    }
    lumo::Container::onUnmount();
}

void PinSurface::SetTransitionFrame(const PinTransitionFrame& frame, float originX, float originY, float scale) {
    transitionMode_ = true;
    close_->setPaintVisible(false);
    const float left = (frame.x - originX) / scale + kInset;
    const float top = (frame.y - originY) / scale + kInset;
    transitionRect_ = {left, top, left + frame.width / scale - 2 * kInset, top + frame.height / scale - 2 * kInset};
    state_.offsetX = frame.imageOffsetX / scale;
    state_.offsetY = frame.imageOffsetY / scale;
    markNeedsRepaint();
}

void PinSurface::BeginTransition(const PinTransitionFrame& from, const PinTransitionFrame& to, float originX,
                                 float originY, float scale, std::uint64_t generation) {
    if (controller_) {
        controller_->stop();
    }
    transitionMode_ = true;
    close_->setPaintVisible(false);
    Tick(0.0f, from, to, originX, originY, scale, generation);
    controller_ = std::make_shared<lumo::AnimationController>(kPinTransitionMs);
    controller_->setEasing(lumo::Easing(lumo::Curve::linear));  // the tick applies the curve
    std::weak_ptr<lumo::Widget> weak = weak_from_this();
    controller_->setOnValue([weak, from, to, originX, originY, scale, generation](float v) {
        if (auto self = std::static_pointer_cast<PinSurface>(weak.lock())) {
            self->Tick(v, from, to, originX, originY, scale, generation);
        }
    });
    bindAnimation(*controller_);
    controller_->start();
}

void PinSurface::Tick(float v, const PinTransitionFrame& from, const PinTransitionFrame& to, float originX,
                      float originY, float scale, std::uint64_t generation) {
    const bool ran = state_.replies.guard.run("animation", [&] {
        SetTransitionFrame(InterpolatePinFrame(from, to, v), originX, originY, scale);
        if (v >= 1.0f && state_.replies.transitionDone) {
            state_.replies.transitionDone(generation);
        }
    });
    if (!ran && controller_) {
        controller_->stop();
    }
}

std::string PinSurface::OpacityText(float opacity) {
    return std::to_string(std::lround(opacity * 100.0f)) + "%";
}

void PinSurface::Send(std::uintptr_t command) {
    if (state_.replies.command) {
        state_.replies.command(command);
    }
}

void PinSurface::onEvent(lumo::Event& e) {
    state_.replies.guard.run("input", [&] { HandleEvent(e); });
}

void PinSurface::HandleEvent(lumo::Event& e) {
    switch (e.type) {
        case lumo::kEventMouseEnter:
            if (!transitionMode_) {
                close_->setPaintVisible(true);
            }
            break;
        case lumo::kEventMouseLeave:
            close_->setPaintVisible(false);
            break;
        case lumo::kEventDoubleClick: {
            // The system's double click (the window class asks for them): the press that completes it.
            auto& press = static_cast<lumo::MouseEvent&>(e);
            if (press.button == lumo::kButtonPrimary && !IsInside(hitTest(press.x, press.y), close_.get())) {
                e.handled = true;
                e.stopPropagation = true;
                Send(PinCommandParam(PinCommand::Press) | kPinCommandDoubleClick);
                return;
            }
            break;  // a press like any other
        }
        case lumo::kEventMouseDown: {
            auto& press = static_cast<lumo::MouseEvent&>(e);
            // The surface is the window's root: window coordinates are its parent's.
            if (IsInside(hitTest(press.x, press.y), close_.get())) {
                break;  // the button takes its own press
            }
            if (press.button == lumo::kButtonPrimary || press.button == lumo::kButtonSecondary) {
                e.handled = true;
                e.stopPropagation = true;
                Send(press.button == lumo::kButtonPrimary ? PinCommandParam(PinCommand::Press)
                                                          : PinCommandParam(PinCommand::Menu));
                return;
            }
            break;
        }
        case lumo::kEventWheel: {
            auto& wheel = static_cast<lumo::WheelEvent&>(e);
            if (wheel.deltaY != 0) {
                e.handled = true;
                e.stopPropagation = true;
                Send(PinCommandParam(wheel.deltaY > 0 ? PinCommand::OpacityUp : PinCommand::OpacityDown));
                return;
            }
            break;
        }
        case lumo::kEventKeyDown: {
            auto& key = static_cast<lumo::KeyEvent&>(e);
            const bool shift = (key.modifiers & lumo::kModShift) != 0;
            PinCommand command;
            switch (key.keyCode) {
                case lumo::kKeyEscape:
                    e.handled = true;
                    Send(PinCommandParam(PinCommand::Close));
                    return;
                case lumo::kKeyLeft:
                    command = PinCommand::NudgeLeft;
                    break;
                case lumo::kKeyRight:
                    command = PinCommand::NudgeRight;
                    break;
                case lumo::kKeyUp:
                    command = PinCommand::NudgeUp;
                    break;
                case lumo::kKeyDown:
                    command = PinCommand::NudgeDown;
                    break;
                default:
                    lumo::Container::onEvent(e);
                    return;
            }
            e.handled = true;
            Send(PinCommandParam(command, shift));
            return;
        }
        default:
            break;
    }
    lumo::Container::onEvent(e);
}

void PinSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas == nullptr) {
        return;
    }
    const float w = frame().width;
    const float h = frame().height;
    const lumo::Rect image = transitionMode_ ? transitionRect_
                                             : lumo::Rect{kInset, kInset, kInset + std::max(w - 2 * kInset, 1.0f),
                                                          kInset + std::max(h - 2 * kInset, 1.0f)};
    lumo::Shadow shadow;
    shadow.dy = 3;
    shadow.blur = 6;
    shadow.color = {0, 0, 0, 0.18f * state_.opacity};
    canvas->drawOuterShadow(image, kCornerRadius, shadow);

    if (state_.image) {
        canvas->save();
        canvas->clipRoundRect(image, kCornerRadius, kCornerRadius);
        canvas->drawImage(*state_.image, image.left + state_.offsetX, image.top + state_.offsetY, state_.imageWidth,
                          state_.imageHeight, nullptr, state_.opacity);
        canvas->restore();
    }

    if (state_.labelVisible) {
        const std::string text = OpacityText(state_.opacity);
        lumo::Font font("Segoe UI", kLabelFontSize);
        const float tw = font.measureText(text).width;
        const float x = (w - tw) / 2;
        const float y = (h - 14) / 2;
        lumo::Paint back;
        back.color = {0, 0, 0, 0.76f};
        canvas->drawRoundRect({x - 6, y - 4, x + tw + 6, y + 18}, 11, 11, back);
        lumo::Paint white;
        white.color = {1, 1, 1, 1};
        canvas->drawText(text, x, y, font, white);
    }
}

}  // namespace quorv
