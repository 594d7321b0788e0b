#include <cmath>
#include <limits>

#include "lumo/core/event.h"
#include "lumo/core/focus_manager.h"
#include "lumo/core/reveal.h"
#include "lumo/core/utf8.h"
#include "lumo/core/widget.h"
#include "lumo/core/window.h"

namespace lumo {

namespace {

bool parseDigits(const std::string& s, uint64_t& out) {
    if (s.empty())
        return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        const uint64_t d = static_cast<uint64_t>(c - '0');
        if (v > (std::numeric_limits<uint64_t>::max() - d) / 10)
            return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

}  // namespace

bool parseTextRange(const std::string& argument, uint64_t count, uint64_t& start, uint64_t& end) {
    const size_t colon = argument.find(':');
    if (colon == std::string::npos)
        return false;
    uint64_t s = 0, e = 0;
    if (!parseDigits(argument.substr(0, colon), s) || !parseDigits(argument.substr(colon + 1), e))
        return false;
    if (s > count || e > count)
        return false;
    start = s;
    end = e;
    return true;
}

bool parseTextRangeArgument(const std::string& argument, uint64_t& start, uint64_t& end, bool& alignToStart) {
    const size_t lastColon = argument.rfind(':');
    if (lastColon == std::string::npos || lastColon + 2 != argument.size())
        return false;
    const char flag = argument.back();
    if (flag != '0' && flag != '1')
        return false;
    if (!parseTextRange(argument.substr(0, lastColon), std::numeric_limits<uint64_t>::max(), start, end))
        return false;
    alignToStart = flag == '1';
    return true;
}

Widget* Widget::hitTest(float x, float y) {
    if (!visible_ || !enabled_)
        return nullptr;
    const Point local = transformPoint(invertMatrix(localTransform()), x, y);
    if (!std::isfinite(local.x) || !std::isfinite(local.y))
        return nullptr;
    if (!(local.x >= 0.0f && local.x < frame().width && local.y >= 0.0f && local.y < frame().height))
        return nullptr;
    if (Widget* hit = hitTestChildren(local.x, local.y))
        return hit;
    return this;
}

Widget* Widget::hitTestChildren(float x, float y) {
    return child() ? child()->hitTest(x, y) : nullptr;
}

bool Widget::answersPointerLeave() const {
    const Interaction& in = interaction();
    return in.onHover || in.onTap || in.onSecondaryTap || in.onPressChanged || in.focusable || node_.pressed;
}

void Widget::onEvent(Event& e) {
    if (!enabled_ && e.type != kEventFocusLost && e.type != kEventCancel)
        return;
    switch (e.type) {
        case kEventCancel: {
            const bool wasPressed = node_.pressed;
            node_.pressed = false;
            node_.secondaryPressed = false;
            if (wasPressed && interaction().onPressChanged)
                interaction().onPressChanged(false);
            markNeedsRepaint();
            break;
        }
        case kEventMouseEnter:
            if (!node_.hovered) {
                node_.hovered = true;
                markNeedsRepaint();
            }
            if (interaction().onHover)
                interaction().onHover(true);
            e.stopPropagation = true;
            break;
        case kEventMouseLeave:
            if (node_.hovered) {
                node_.hovered = false;
                markNeedsRepaint();
            }
            if (interaction().onHover)
                interaction().onHover(false);
            e.stopPropagation = true;
            break;
        case kEventMouseDown: {
            auto& m = static_cast<MouseEvent&>(e);
            if (m.button == kButtonPrimary) {
                node_.pressed = true;
                if (!node_.hovered) {
                    node_.hovered = true;
                    markNeedsRepaint();
                }
                markNeedsRepaint();
                if (interaction().onPressChanged)
                    interaction().onPressChanged(true);
            } else if (m.button == kButtonSecondary) {
                node_.secondaryPressed = true;
                markNeedsRepaint();
            }
            e.handled = true;
            break;
        }
        case kEventMouseUp: {
            auto& m = static_cast<MouseEvent&>(e);
            if (m.button == kButtonPrimary) {
                const bool wasPressed = node_.pressed;
                node_.pressed = false;
                if (wasPressed)
                    markNeedsRepaint();
                if (interaction().onPressChanged)
                    interaction().onPressChanged(false);
                if (wasPressed && node_.hovered && interaction().onTap) {
                    e.handled = true;
                    e.stopPropagation = true;
                    interaction().onTap();
                }
            } else if (m.button == kButtonSecondary) {
                const bool wasPressed = node_.secondaryPressed;
                node_.secondaryPressed = false;
                markNeedsRepaint();
                const Point local = globalToLocal({m.x, m.y});
                const bool inside = local.x >= 0 && local.x < frame().width && local.y >= 0 && local.y < frame().height;
                if (wasPressed && inside && interaction().onSecondaryTap) {
                    e.handled = true;
                    e.stopPropagation = true;
                    interaction().onSecondaryTap();
                }
            }
            break;
        }
        case kEventKeyDown:
        case kEventKeyUp:
            if (interaction().onKey) {
                auto& key = static_cast<KeyEvent&>(e);
                key.passedOn = false;
                interaction().onKey(key);
                if (!key.passedOn)
                    e.handled = true;
            }
            break;
        case kEventFocusGained:
            if (interaction().onFocusChange)
                interaction().onFocusChange(true);
            if (hasFocus())
                revealInScrollContainers(this);
            markNeedsRepaint();
            break;
        case kEventFocusLost:
            if (interaction().onFocusChange)
                interaction().onFocusChange(false);
            markNeedsRepaint();
            break;
        default:
            break;
    }
    if (!e.stopPropagation) {
        if (auto p = parent())
            p->onEvent(e);
    }
}

bool Widget::hasFocus() const {
    return window_ && window_->focusManager.windowActive && window_->focusManager.focusedWidget() == this;
}

bool Widget::isFocused() const {
    return hasFocus() && window_->focusManager.focusVisible == 1;
}

bool Widget::containsFocus() const {
    if (!window_)
        return false;
    Widget* f = window_->focusManager.focusedWidget();
    return f && (f == this || isAncestorWidget(this, f));
}

void Widget::requestFocus() {
    if (interaction().focusable && window_)
        window_->focusManager.requestFocus(this);
}

void Widget::unfocus() {
    if (window_ && window_->focusManager.focusedWidget() == this)
        window_->focusManager.requestFocus(nullptr);
}

Semantics Widget::semantics() const {
    Semantics s = semanticsRecord_;
    s.enabled = enabled_;
    s.focused = hasFocus();
    return s;
}

bool Widget::handleSemanticAction(SemanticAction action, const std::string& argument) {
    if (!enabled_)
        return false;
    switch (action) {
        case SemanticAction::ScrollTextRangeIntoView: {
            uint64_t start = 0, end = 0;
            bool alignToStart = false;
            if (!parseTextRangeArgument(argument, start, end, alignToStart))
                return false;
            const auto snapshot = textLayoutSnapshot();
            if (!snapshot)
                return false;
            const size_t count = utf8Length(snapshot->text);
            if (start > count || end > count)
                return false;
            return scrollTextRangeIntoView(static_cast<size_t>(start), static_cast<size_t>(end), alignToStart);
        }
        case SemanticAction::Focus:
            if (!interaction().focusable)
                return false;
            if (window_)
                window_->focusManager.requestFocus(this);
            return hasFocus();
        case SemanticAction::Invoke:
            if (!interaction().onTap)
                return false;
            interaction().onTap();
            return true;
        default:
            return false;
    }
}

}  // namespace lumo
