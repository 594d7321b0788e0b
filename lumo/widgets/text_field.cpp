#include "lumo/widgets/text_field.h"

#include <algorithm>
#include <mutex>

#include "base/utf_conversion.h"
#include "lumo/core/animation.h"
#include "lumo/core/reveal.h"
#include "lumo/core/utf8.h"
#include "lumo/core/window.h"
#include "lumo/widgets/graphemes.h"

namespace lumo {

namespace {

constexpr int kRoleEdit = 3;

// Number of code points that start before byte offset b.
size_t codePointIndexAtByte(std::string_view text, size_t b) {
    size_t count = 0;
    for (size_t i = 0; i < text.size() && i < b; i += codePointByteLength(text, i))
        ++count;
    return count;
}

// Byte offset of the start of the line holding byte offset b: just after the last line feed before it.
size_t lineStartByte(std::string_view text, size_t b) {
    if (b == 0)
        return 0;
    const size_t lf = text.rfind('\n', std::min(b, text.size()) - 1);
    return lf == std::string_view::npos ? 0 : lf + 1;
}

}  // namespace

TextField::TextField() {
    setDebugName("TextField");
    setFocusable(true);
    editSemanticsRecord().role = kRoleEdit;
    editSemanticsRecord().actions =
        static_cast<uint32_t>(SemanticAction::Focus) | static_cast<uint32_t>(SemanticAction::SetValue);
    setCursor(Cursor::iBeam);
    layoutBox().setMeasureFunc(widgetMeasureFunc);
}

TextField::TextField(std::string placeholderText) : TextField() {
    placeholder = std::move(placeholderText);
}

TextField::~TextField() {
    if (blinkController)
        blinkController->stop();
}

std::shared_ptr<TextField> TextField::create(std::string placeholder) {
    return std::make_shared<TextField>(std::move(placeholder));
}

TextField* TextField::setText(const std::string& newText) {
    clearCompletions();
    undoStack.clear();
    redoStack.clear();
    if (composing && window())
        window()->releaseImeClient(this);
    if (&newText != &text)
        text = newText;
    caret = anchor = extent = utf8Length(text);
    caretTrailing = false;
    scrollX = 0.0f;
    composing = false;
    compositionText.clear();
    compositionCursor = 0;
    scrollToCaretPending = true;
    markSemanticsDirty();
    markNeedsLayout();
    return this;
}

TextField* TextField::setOnChanged(std::function<void(const std::string&)> callback) {
    onChanged = std::move(callback);
    return this;
}

TextField* TextField::setOnSubmitted(std::function<void(const std::string&)> callback) {
    onSubmitted = std::move(callback);
    return this;
}

TextField* TextField::setFontFamily(const std::string& family) {
    fontFamily = family;
    scrollToCaretPending = true;
    markNeedsLayout();
    return this;
}

TextField* TextField::setFontSize(float size) {
    fontSize = size;
    scrollToCaretPending = true;
    markNeedsLayout();
    return this;
}

template <typename T>
TextField* TextField::storeAndRelayout(T& field, T value) {
    field = std::move(value);
    markNeedsLayout();
    return this;
}

TextField* TextField::setMultiline(bool on) {
    return storeAndRelayout(multiline, on);
}
TextField* TextField::setCentered(bool on) {
    return storeAndRelayout(centered, on);
}
TextField* TextField::setSmartIndent(bool on) {
    return storeAndRelayout(smartIndent, on);
}
TextField* TextField::setHorizontalInset(float inset) {
    return storeAndRelayout(horizontalInset, inset);
}
void TextField::applyCornerRadius(float radius) {
    storeAndRelayout(cornerRadius, radius);
}
TextField* TextField::setBorderColor(ColorSpec color) {
    return storeAndRelayout(borderColor, std::optional<ColorSpec>(color));
}
TextField* TextField::setFocusedBorderColor(ColorSpec color) {
    return storeAndRelayout(focusedBorderColor, std::optional<ColorSpec>(color));
}
TextField* TextField::setBackgroundColor(ColorSpec color) {
    return storeAndRelayout(backgroundColor, std::optional<ColorSpec>(color));
}
TextField* TextField::setHoverBorderColor(ColorSpec color) {
    return storeAndRelayout(hoverBorderColor, std::optional<ColorSpec>(color));
}
TextField* TextField::setFocusRingColor(ColorSpec color) {
    return storeAndRelayout(focusRingColorOverride, std::optional<ColorSpec>(color));
}

TextField* TextField::setTextColor(ColorSpec color) {
    return storeAndRelayout(textColor, std::optional<ColorSpec>(color));
}

TextEditingState TextField::editingState() const {
    return TextEditingState{text,           anchor,          extent,           composing, compositionStart,
                            compositionEnd, compositionText, compositionCursor};
}

void TextField::applyEditingState(const TextEditingState& state) {
    text = state.text;
    const size_t n = utf8Length(text);
    anchor = snapToGraphemeBoundary(text, std::min(state.anchor, n), false, graphemeRules);
    extent = snapToGraphemeBoundary(text, std::min(state.extent, n), state.anchor < state.extent, graphemeRules);
    caret = extent;
    caretTrailing = false;
    anchorTrailing = false;
    composing = false;
    compositionText.clear();
    compositionCursor = 0;
    caretVisible = true;
    scrollToCaretPending = true;
}

bool TextField::commitEdit(const TextEditingState& before) {
    TextEditingState after = editingState();
    after.composing = false;
    applyEditingState(after);
    if (text == before.text) {
        markNeedsLayout();
        return false;
    }
    TextEditingState entry = before;
    entry.composing = false;
    entry.compositionText.clear();
    undoStack.push_back(std::move(entry));
    if (undoStack.size() > kTextFieldUndoLimit)
        undoStack.erase(undoStack.begin());
    redoStack.clear();
    notifyTextChanged();
    markNeedsLayout();
    return true;
}

void TextField::notifyTextChanged() {
    refreshCompletions();
    markDirty(Dirty::Paint | Dirty::Semantics);
    if (onChanged) {
        const std::string current = text;  // the callback may change the field
        onChanged(current);
    }
}

void TextField::eraseRange(size_t from, size_t to) {
    const size_t a = utf8ByteOffset(text, from);
    const size_t b = utf8ByteOffset(text, to);
    text.erase(a, b - a);
    caret = anchor = extent = std::min(from, utf8Length(text));
}

bool TextField::deleteSelection() {
    if (anchor == extent)
        return false;
    eraseRange(selectionMin(), selectionMax());
    return true;
}

bool TextField::insertText(const std::string& inserted) {
    deleteSelection();
    if (inserted.empty())
        return false;
    caret = std::min(caret, utf8Length(text));
    text.insert(utf8ByteOffset(text, caret), inserted);
    caret = anchor = extent = caret + utf8Length(inserted);
    return true;
}

bool TextField::replaceSelection(const std::string& replacement) {
    if (composing)
        return false;
    const TextEditingState before = editingState();
    const size_t n = utf8Length(text);
    const size_t a = std::min(selectionMin(), n);
    const size_t b = std::min(selectionMax(), n);
    const size_t from = utf8ByteOffset(text, a);
    text.replace(from, utf8ByteOffset(text, b) - from, replacement);
    caret = anchor = extent = a + utf8Length(replacement);
    commitEdit(before);
    return true;
}

bool TextField::undoOrRedo(bool isUndo) {
    if (composing)
        return false;
    std::vector<TextEditingState>& source = isUndo ? undoStack : redoStack;
    std::vector<TextEditingState>& target = isUndo ? redoStack : undoStack;
    if (source.empty())
        return false;
    target.push_back(editingState());
    const TextEditingState state = std::move(source.back());
    source.pop_back();
    applyEditingState(state);
    notifyTextChanged();
    markNeedsLayout();
    return true;
}

bool TextField::undo() {
    return undoOrRedo(true);
}

bool TextField::redo() {
    return undoOrRedo(false);
}

void TextField::selectAll() {
    anchor = 0;
    extent = caret = utf8Length(text);
    markNeedsRepaint();
}

void TextField::typeCharacter(char32_t c) {
    const TextEditingState before = editingState();
    deleteSelection();
    std::string encoded;
    base::AppendUtf8(encoded, c);
    caret = std::min(caret, utf8Length(text));
    text.insert(utf8ByteOffset(text, caret), encoded);
    caret = extent = anchor = caret + 1;
    commitEdit(before);
    caretVisible = true;
    markDirty(Dirty::Paint | Dirty::Semantics);
    markNeedsLayout();
}

bool TextField::deleteBackward() {
    const TextEditingState before = editingState();
    if (!deleteSelection()) {
        if (caret == 0)
            return false;
        eraseRange(previousGraphemeBoundary(text, caret, graphemeRules), caret);
    }
    commitEdit(before);
    caretVisible = true;
    markDirty(Dirty::Paint | Dirty::Semantics);
    markNeedsLayout();
    return true;
}

bool TextField::deleteForward() {
    const TextEditingState before = editingState();
    if (!deleteSelection()) {
        if (caret >= utf8Length(text))
            return false;
        const size_t at = caret;
        eraseRange(at, nextGraphemeBoundary(text, at, graphemeRules));
    }
    commitEdit(before);
    caretVisible = true;
    markDirty(Dirty::Paint | Dirty::Semantics);
    markNeedsLayout();
    return true;
}

bool TextField::paste(const std::string& pasted) {
    const TextEditingState before = editingState();
    if (pasted.empty() || !insertText(pasted))
        return false;
    commitEdit(before);
    markNeedsLayout();
    return true;
}

std::string TextField::selectedText() const {
    const size_t a = utf8ByteOffset(text, selectionMin());
    return text.substr(a, utf8ByteOffset(text, selectionMax()) - a);
}

std::string TextField::cut() {
    if (anchor == extent)
        return {};
    std::string removed = selectedText();
    const TextEditingState before = editingState();
    if (deleteSelection()) {
        commitEdit(before);
        markNeedsLayout();
    }
    return removed;
}

size_t TextField::lineBoundary(bool end) const {
    if (text.empty())
        return 0;
    const size_t at = utf8ByteOffset(text, caret);
    if (!end)
        return codePointIndexAtByte(text, lineStartByte(text, at));
    size_t e = at >= text.size() ? text.size() : text.find('\n', at);
    if (e == std::string::npos)
        e = text.size();
    if (e > 0 && text[e - 1] == '\r')
        --e;
    return codePointIndexAtByte(text, e);
}

std::string TextField::newlineWithIndent() const {
    const size_t s = utf8ByteOffset(text, selectionMin());
    size_t i = lineStartByte(text, s);
    std::string indent;
    while (i < s && (text[i] == ' ' || text[i] == '\t'))
        indent.push_back(text[i++]);
    const size_t lf = text.find('\n');
    const bool crlf = lf != std::string::npos && lf > 0 && text[lf - 1] == '\r';
    return (crlf ? "\r\n" : "\n") + indent;
}

bool TextField::indentLines(bool outdent) {
    if (composing)
        return false;
    const size_t width = static_cast<size_t>(std::max(1, tabSize));
    if (!outdent && anchor == extent) {
        const size_t start = lineBoundary(false);
        size_t column = 0;
        size_t i = utf8ByteOffset(text, start);
        for (size_t k = start; k < caret && i < text.size(); ++k)
            column = utf8DecodeNext(text, i) == '\t' ? (column / width + 1) * width : column + 1;
        return replaceSelection(std::string(width - column % width, ' '));
    }

    struct LineEdit {
        size_t startByte;
        size_t startCodePoint;
        size_t count;  // spaces added, or bytes (all single-byte) removed
    };
    const TextEditingState before = editingState();
    const size_t maxByte = utf8ByteOffset(text, selectionMax());
    std::vector<LineEdit> edits;
    for (size_t start = lineStartByte(text, utf8ByteOffset(text, selectionMin()));;) {
        size_t count = width;
        if (outdent) {
            count = 0;
            if (start < text.size() && text[start] == '\t')
                count = 1;
            else
                while (count < width && start + count < text.size() && text[start + count] == ' ')
                    ++count;
        }
        if (count > 0)
            edits.push_back({start, codePointIndexAtByte(text, start), count});
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos || lf + 1 >= maxByte)
            break;
        start = lf + 1;
    }
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        if (outdent)
            text.erase(it->startByte, it->count);
        else
            text.insert(it->startByte, it->count, ' ');
    }
    auto moved = [&](size_t position) {
        size_t result = position;
        for (const LineEdit& e : edits) {
            if (e.startCodePoint > position)
                continue;
            if (outdent)
                result -= std::min(e.count, position - e.startCodePoint);
            else
                result += e.count;
        }
        return result;
    };
    anchor = moved(before.anchor);
    extent = caret = moved(before.extent);
    commitEdit(before);
    return true;
}

bool TextField::handleSemanticAction(SemanticAction action, const std::string& argument) {
    switch (action) {
        case SemanticAction::SelectTextRange: {
            if (!isEnabled() || composing)
                return false;
            uint64_t start = 0, end = 0;
            if (!parseTextRange(argument, utf8Length(text), start, end))
                return false;
            anchor = snapToGraphemeBoundary(text, static_cast<size_t>(start), false, graphemeRules);
            extent = caret = snapToGraphemeBoundary(text, static_cast<size_t>(end), end > start, graphemeRules);
            caretTrailing = anchorTrailing = false;
            caretVisible = true;
            markNeedsLayout();
            markNeedsRepaint();
            return true;
        }
        case SemanticAction::SetValue: {
            if (!isEnabled() || composing)
                return false;
            const TextEditingState before = editingState();
            TextEditingState value;
            value.text = argument;
            value.anchor = value.extent = utf8Length(argument);
            applyEditingState(value);
            commitEdit(before);
            return true;
        }
        default:
            return Widget::handleSemanticAction(action, argument);
    }
}

void TextField::didUpdateWidget(Widget* oldWidget) {
    Widget::didUpdateWidget(oldWidget);
    auto* old = dynamic_cast<TextField*>(oldWidget);
    if (!old)
        return;
    if (old != this) {
        text = old->text;
        undoStack = std::move(old->undoStack);
        redoStack = std::move(old->redoStack);
        old->undoStack.clear();
        old->redoStack.clear();
    }
    caret = old->caret;
    caretTrailing = old->caretTrailing;
    scrollX = old->scrollX;
    scrollToCaretPending = old->scrollToCaretPending;
    anchorTrailing = old->anchorTrailing;
    anchor = old->anchor;
    extent = old->extent;
    composing = old->composing;
    compositionText = old->compositionText;
    compositionCursor = old->compositionCursor;
    compositionStart = old->compositionStart;
    compositionEnd = old->compositionEnd;
    caretVisible = old->caretVisible;
    lastActivity = old->lastActivity;
    Window* w = window() ? window() : old->window();
    if (composing && w && old != this) {
        std::lock_guard<std::recursive_mutex> lock(w->frameMutex);
        if (w->imeClient.lock().get() == old) {
            w->imeClient = std::static_pointer_cast<Widget>(shared_from_this());
            old->composing = false;
            old->compositionText.clear();
            old->compositionCursor = 0;
        }
    }
}

}  // namespace lumo
