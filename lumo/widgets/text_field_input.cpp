// TextField's input: pointer, wheel, key, character, input-method and focus events turned into edits, caret
// moves, selection, scrolling, the context menu and caret-blink restarts.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "lumo/core/animation.h"
#include "lumo/core/clipboard.h"
#include "lumo/core/event.h"
#include "lumo/core/utf8.h"
#include "lumo/core/window.h"
#include "lumo/widgets/caret_navigation.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/text_field.h"

namespace lumo {

namespace {

constexpr double kDoubleClickSeconds = 0.3;
constexpr float kDoubleClickDistance = 4.0f;
constexpr float kWheelStep = 40.0f;
constexpr float kScrollbarHitWidth = 14.0f;

void consume(Event& e) {
    e.handled = true;
    e.stopPropagation = true;
}

bool isPointerEvent(int type) {
    return type == kEventMouseDown || type == kEventMouseUp || type == kEventMouseMove;
}

// One word to the left of c: across one run of a class (or of spaces).
size_t wordLeft(const std::string& text, size_t c) {
    if (c == 0)
        return 0;
    const int cls = characterClassAt(text, c - 1);
    while (c > 0 && characterClassAt(text, c - 1) == cls)
        --c;
    return c;
}

size_t wordRight(const std::string& text, size_t c) {
    const size_t n = utf8Length(text);
    if (c >= n)
        return n;
    const int cls = characterClassAt(text, c);
    while (c < n && characterClassAt(text, c) == cls)
        ++c;
    return c;
}

}  // namespace

void TextField::repaintNow() {
    markNeedsRepaint();
}

void TextField::clearComposition(bool releaseClient) {
    if (releaseClient && composing && window())
        window()->releaseImeClient(this);
    composing = false;
    compositionText.clear();
    compositionCursor = 0;
}

void TextField::placeCaret(size_t position, bool extend) {
    caret = extent = position;
    if (!extend)
        anchor = position;
    markNeedsLayout();
}

void TextField::onEvent(Event& e) {
    if (e.type == kEventMouseEnter || e.type == kEventMouseLeave) {
        setHovered(e.type == kEventMouseEnter);
        markNeedsLayout();
    }
    if (!isEnabled() && e.type != kEventFocusLost)
        return;
    if (!window()) {
        Widget::onEvent(e);
        return;
    }
    if (interceptEvent(e))
        return;

    if (e.type == kEventWheel && multiline && maxScrollY > 0.0f) {
        const auto& wheel = static_cast<const WheelEvent&>(e);
        scrollY = std::clamp(scrollY - wheel.deltaY * kWheelStep, 0.0f, maxScrollY);
        scrollToCaretPending = false;
        repaintNow();
        consume(e);
        return;
    }
    if (isPointerEvent(e.type) && handleScrollbarPointer(e))
        return;

    if (e.type == kEventMouseDown && static_cast<const MouseEvent&>(e).button == kButtonSecondary) {
        if (composing)
            window()->releaseImeClient(this);
        requestFocus();
        consume(e);
        return;
    }
    if (e.type == kEventMouseUp && static_cast<const MouseEvent&>(e).button == kButtonSecondary) {
        if (!composing)
            showContextMenu();
        consume(e);
        return;
    }

    const TextEditingState before = editingState();
    const bool capturing = window()->focusManager.pointerCapture() == this;
    const int t = e.type;
    if (t == kEventMouseDown || t == kEventKeyDown || t == kEventChar || t == kEventCompositionUpdate ||
        t == kEventCompositionCommit || t == kEventCompositionEnd || t == kEventFocusGained ||
        (t == kEventMouseMove && capturing))
        scrollToCaretPending = true;
    if (scrollToCaretPending && t != kEventFocusLost) {
        lastActivity = monotonicSeconds();
        caretVisible = true;
    }
    if (t == kEventChar || t == kEventCompositionStart)
        caretTrailing = false;

    if (t == kEventKeyDown) {
        auto& key = static_cast<KeyEvent&>(e);
        if (key.keyCode != kKeyLeft && key.keyCode != kKeyRight)
            caretTrailing = false;
        else if (!composing && handleVisualArrow(key))
            return;
    }

    switch (t) {
        case kEventMouseDown:
            handlePointerDown(static_cast<const MouseEvent&>(e));
            consume(e);
            return;
        case kEventMouseUp:
            if (capturing) {
                window()->focusManager.releasePointerCapture();
                consume(e);
            }
            return;
        case kEventMouseMove:
            if (capturing) {
                const auto& m = static_cast<const MouseEvent&>(e);
                const Point local = globalToLocal({m.x, m.y});
                caret = extent = positionAtPoint(local.x, local.y, displayFont());
                markNeedsLayout();
                consume(e);
            }
            return;
        case kEventChar:
            handleChar(static_cast<CharEvent&>(e));
            return;
        case kEventCompositionStart:
        case kEventCompositionUpdate:
        case kEventCompositionCommit:
        case kEventCompositionEnd:
            handleComposition(e, before);
            return;
        case kEventFocusGained:
            caretVisible = true;
            ensureCursorBlinkAnimation();
            markNeedsLayout();
            Widget::onEvent(e);
            return;
        case kEventFocusLost:
            caretVisible = false;
            if (blinkController)
                blinkController->stop();
            clearComposition(true);
            markNeedsLayout();
            Widget::onEvent(e);
            return;
        default:
            break;
    }
    // The focus manager's focused widget, also while the window is inactive: a context menu's choice arrives
    // as a key while the menu's window still has the activation.
    if (window()->focusManager.focusedWidget() != this || t != kEventKeyDown) {
        Widget::onEvent(e);
        return;
    }
    handleFocusedKey(static_cast<KeyEvent&>(e), before);
}

bool TextField::handleScrollbarPointer(Event& e) {
    const auto& m = static_cast<const MouseEvent&>(e);
    const Point local = globalToLocal({m.x, m.y});
    if (!thumbDragging) {
        if (e.type != kEventMouseDown || m.button != kButtonPrimary || !multiline || maxScrollY <= 0.0f ||
            local.x < frame().width - kScrollbarHitWidth)
            return false;
        const bool onThumb = local.x >= scrollbarThumb.left && local.x <= scrollbarThumb.right &&
                             local.y >= scrollbarThumb.top && local.y <= scrollbarThumb.bottom;
        if (!onThumb) {
            const float direction = local.y < scrollbarThumb.top ? -1.0f : 1.0f;
            scrollY = std::clamp(scrollY + (frame().height - 16.0f) * direction, 0.0f, maxScrollY);
        }
        thumbDragging = true;
        dragStartY = local.y;
        dragStartScroll = scrollY;
        window()->focusManager.setPointerCapture(this);
        scrollToCaretPending = false;
        markNeedsRepaint();
        consume(e);
        return true;
    }
    if (e.type == kEventMouseMove) {
        const float thumbLength = scrollbarThumb.bottom - scrollbarThumb.top;
        const float track = std::max(frame().height - 8.0f - thumbLength, 1.0f);
        scrollY = std::clamp((local.y - dragStartY) * maxScrollY / track + dragStartScroll, 0.0f, maxScrollY);
    } else if (e.type == kEventMouseUp) {
        thumbDragging = false;
        window()->focusManager.releasePointerCapture();
    }
    repaintNow();
    consume(e);
    return true;
}

void TextField::handlePointerDown(const MouseEvent& m) {
    if (composing) {
        window()->releaseImeClient(this);
        clearComposition(false);
    }
    requestFocus();
    const Point local = globalToLocal({m.x, m.y});
    const size_t p = positionAtPoint(local.x, local.y, displayFont());
    const double now = monotonicSeconds();
    const bool doubleClick = now - lastClickTime < kDoubleClickSeconds &&
                             std::abs(local.x - lastClickX) < kDoubleClickDistance &&
                             std::abs(local.y - lastClickY) < kDoubleClickDistance;
    lastClickTime = now;
    lastClickX = local.x;
    lastClickY = local.y;
    const size_t n = utf8Length(text);
    if (!doubleClick) {
        caret = extent = anchor = p;
        anchorTrailing = caretTrailing;
    } else {
        caret = extent = anchor = p;
        if (n > 0) {
            // The code point under the point, or before it (past the text's end, or past the end of a
            // wrapped line, where the caret keeps the trailing edge).
            const size_t i = caretTrailing && p > 0 ? p - 1 : (p < n ? p : n - 1);
            const int cls = characterClassAt(text, i);
            if (cls != kCharSpace) {
                size_t first = i;
                while (first > 0 && characterClassAt(text, first - 1) == cls)
                    --first;
                size_t last = i + 1;
                while (last < n && characterClassAt(text, last) == cls)
                    ++last;
                anchor = first;
                caret = extent = last;
                caretTrailing = true;
            }
        }
        anchorTrailing = false;
    }
    window()->focusManager.setPointerCapture(this);
    caretVisible = true;
    markDirty(Dirty::Paint | Dirty::Semantics);
    markNeedsLayout();
}

void TextField::handleChar(CharEvent& e) {
    if (composing) {
        consume(e);
        return;
    }
    const char32_t c = e.codePoint;
    if (c < 32 && c != '\r')
        return;
    if (c == '\r' && !multiline) {
        if (onSubmitted) {
            const std::string submitted = text;
            onSubmitted(submitted);
        }
        unfocus();
        return;
    }
    if (c == '\r' && smartIndent) {
        replaceSelection(newlineWithIndent());
        consume(e);
        return;
    }
    typeCharacter(c == '\r' ? U'\n' : c);
    consume(e);
}

void TextField::handleComposition(Event& e, const TextEditingState& before) {
    const auto openAtSelection = [this] {
        compositionStart = selectionMin();
        compositionEnd = selectionMax();
    };
    switch (e.type) {
        case kEventCompositionStart:
            composing = true;
            compositionText.clear();
            compositionCursor = 0;
            openAtSelection();
            break;
        case kEventCompositionUpdate: {
            const auto& c = static_cast<const CompositionEvent&>(e);
            if (!composing) {
                composing = true;
                openAtSelection();
            }
            compositionText = c.text;
            compositionCursor = std::min(utf8Length(c.text), c.caret);
            break;
        }
        case kEventCompositionCommit: {
            const auto& c = static_cast<const CompositionEvent&>(e);
            if (!composing)
                openAtSelection();
            const size_t n = utf8Length(text);
            const size_t a = std::min(compositionStart, n);
            const size_t b = std::min(n, std::max(a, compositionEnd));
            const size_t from = utf8ByteOffset(text, a);
            text.replace(from, utf8ByteOffset(text, b) - from, c.text);
            caret = extent = anchor = a + utf8Length(c.text);
            clearComposition(false);
            commitEdit(before);
            markNeedsLayout();
            break;
        }
        default:
            clearComposition(false);
            markDirty(Dirty::Paint | Dirty::Semantics);
            consume(e);
            return;
    }
    caretVisible = true;
    markDirty(Dirty::Paint | Dirty::Semantics);
    consume(e);
}

bool TextField::handleVisualArrow(KeyEvent& key) {
    const Font font = displayFont();
    const std::shared_ptr<const NativeTextLayout> layout = cachedLayout(displayText(), font, contentWidth(), multiline);
    // Without a layout, or with an engine that cannot hit-test it, the logical moves of the key table.
    if (!layout || !textCaretRect(layout.get(), CaretPosition{caret, caretTrailing}, graphemeRules)) {
        if (key.modifiers & kModCtrl)
            caretTrailing = false;
        return false;
    }
    const bool right = key.keyCode == kKeyRight;
    const bool shift = key.modifiers & kModShift;
    if (!shift && anchor != extent) {
        const std::optional<Rect> caretRect =
            textCaretRect(layout.get(), CaretPosition{caret, caretTrailing}, graphemeRules);
        const std::optional<Rect> anchorRect =
            textCaretRect(layout.get(), CaretPosition{anchor, anchorTrailing && anchor > 0}, graphemeRules);
        size_t target = caret;
        bool trailing = caretTrailing;
        if (caretRect && anchorRect &&
            (right ? anchorRect->left > caretRect->left : anchorRect->left < caretRect->left)) {
            target = anchor;
            trailing = anchorTrailing;
        }
        caret = extent = anchor = target;
        caretTrailing = anchorTrailing = trailing;
    } else {
        if (anchor == extent)
            anchorTrailing = caretTrailing;
        const CaretPosition moved = moveCaretVisually(layout.get(), CaretPosition{caret, caretTrailing}, right,
                                                      (key.modifiers & kModCtrl) != 0, graphemeRules);
        caret = extent = static_cast<size_t>(moved.position);
        caretTrailing = moved.trailing;
        if (!shift) {
            anchor = caret;
            anchorTrailing = caretTrailing;
        }
    }
    caretVisible = true;
    markNeedsRepaint();
    markNeedsLayout();
    consume(key);
    return true;
}

void TextField::moveLineVertically(bool down, bool extend) {
    const Font font = displayFont();
    const std::shared_ptr<const NativeTextLayout> layout = cachedLayout(displayText(), font, contentWidth(), multiline);
    const std::optional<Rect> rect = caretGeometry(layout.get(), caret, false);
    if (!rect)
        return;
    const float x = textInsetLeft() + rect->left;
    const float y = 8.0f - scrollY + rect->top + (rect->bottom - rect->top) * (down ? 1.5f : -0.5f);
    placeCaret(positionAtPoint(x, y, font), extend);
}

void TextField::handleFocusedKey(KeyEvent& key, const TextEditingState& before) {
    const int code = key.keyCode;
    const bool ctrl = key.modifiers & kModCtrl;
    const bool alt = key.modifiers & kModAlt;
    const bool shift = key.modifiers & kModShift;
    if (composing) {
        if (code == kKeyEscape) {
            window()->releaseImeClient(this);
            clearComposition(false);
            markDirty(Dirty::Paint | Dirty::Semantics);
        }
        consume(key);
        return;
    }
    if (multiline) {
        if (smartIndent && code == kKeyTab && !ctrl && !alt) {
            indentLines(shift);
            consume(key);
            return;
        }
        if (code == kKeyUp || code == kKeyDown) {
            moveLineVertically(code == kKeyDown, shift);
            markNeedsRepaint();
            consume(key);
            return;
        }
    }
    if (code == kKeyEscape || code == kKeyEnter || code == kKeyUp || code == kKeyDown) {
        Widget::onEvent(key);
        return;
    }
    caretVisible = true;
    markDirty(Dirty::Paint | Dirty::Semantics);
    if (ctrl && handleCtrlKey(key, before))
        return;
    handlePlainKey(key);
}

Clipboard* TextField::clipboard() const {
    return window() ? window()->options.clipboard.get() : nullptr;
}

bool TextField::handleCtrlKey(KeyEvent& key, const TextEditingState& before) {
    const bool shift = key.modifiers & kModShift;
    switch (key.keyCode) {
        case kKeyA:
            selectAll();
            markNeedsLayout();
            break;
        case kKeyA + ('C' - 'A'):
            if (anchor != extent && clipboard())
                clipboard()->writeText(selectedText());
            break;
        case kKeyA + ('V' - 'A'): {
            const std::string pasted = clipboard() ? clipboard()->readText() : std::string();
            if (!pasted.empty() && insertText(pasted)) {
                commitEdit(before);
                markNeedsLayout();
            }
            break;
        }
        case kKeyA + ('X' - 'A'):
            if (anchor != extent && clipboard()) {
                clipboard()->writeText(selectedText());
                if (deleteSelection()) {
                    commitEdit(before);
                    markNeedsLayout();
                }
            }
            break;
        case kKeyA + ('Z' - 'A'):
            if (shift)
                redo();
            else
                undo();
            break;
        case kKeyA + ('Y' - 'A'):
            redo();
            break;
        default:
            return false;
    }
    consume(key);
    return true;
}

void TextField::handlePlainKey(KeyEvent& key) {
    const bool ctrl = key.modifiers & kModCtrl;
    const bool shift = key.modifiers & kModShift;
    const size_t n = utf8Length(text);
    switch (key.keyCode) {
        case kKeyBackspace:
            deleteBackward();
            break;
        case kKeyDelete:
            deleteForward();
            break;
        case kKeyHome:
            placeCaret(multiline && !ctrl ? lineBoundary(false) : 0, shift);
            break;
        case kKeyEnd:
            placeCaret(multiline && !ctrl ? lineBoundary(true) : n, shift);
            break;
        case kKeyLeft:
        case kKeyRight: {
            const bool right = key.keyCode == kKeyRight;
            if (!shift && anchor != extent) {
                placeCaret(right ? selectionMax() : selectionMin(), false);
                break;
            }
            size_t to = caret;
            if (ctrl)
                to = right ? wordRight(text, caret) : wordLeft(text, caret);
            else if (right ? caret < n : caret > 0)
                to = right ? nextGraphemeBoundary(text, caret, graphemeRules)
                           : previousGraphemeBoundary(text, caret, graphemeRules);
            placeCaret(to, shift);
            break;
        }
        case kKeyTab:
            key.stopPropagation = true;
            return;
        default:
            break;
    }
    consume(key);
}

}  // namespace lumo
