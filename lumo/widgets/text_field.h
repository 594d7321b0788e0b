#pragma once
// The toolkit's editable text box: single- or multi-line UTF-8 text with a caret, a selection, an
// input-method composition, undo and redo, a placeholder while empty and change / submit callbacks.
// This file holds its data, construction, setters and the editing model: every operation's effect on text,
// caret and selection, the commit step that feeds undo, and the accessibility actions. Positions are
// code-point indices (lumo/core/utf8.h); edits step over whole grapheme clusters.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumo/core/easing.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/graphemes.h"

namespace lumo {

class AnimationController;
class Canvas;
class Clipboard;
class CharEvent;
class Event;
class KeyEvent;
class MouseEvent;
class Window;

// Scroll that keeps a one-pixel column at x (text coordinates) inside a viewport of `width` starting at
// `scroll`: unchanged when it is visible, else just far enough that it touches the nearer edge.
float scrollToShowColumn(float scroll, float x, float width);
// Labels of the toolkit's built-in texts in a theme language (0 English, 1 Simplified Chinese, 4 Arabic;
// other languages read Chinese, a missing key reads as itself).
std::string builtinText(const std::string& key, int language);
// An SVG line icon on a 24 x 24 grid around `body`, stroked for the theme mode or greyed when disabled.
std::string strokeIconSvg(bool dark, const std::string& body, bool enabled);

// One editing state: the unit of undo and redo.
struct TextEditingState {
    std::string text;
    size_t anchor = 0;
    size_t extent = 0;
    bool composing = false;
    size_t compositionStart = 0;
    size_t compositionEnd = 0;
    std::string compositionText;
    size_t compositionCursor = 0;

    friend bool operator==(const TextEditingState&, const TextEditingState&) = default;
};

inline constexpr size_t kTextFieldUndoLimit = 100;

class TextField : public WidgetOf<TextField> {
public:
    // The last layout the field built and what it was built from.
    struct LayoutCache {
        std::string text;
        std::string fontFamily;
        float fontSize = 0.0f;
        float maxWidth = 0.0f;
        int fontWeight = 400;
        bool italic = false;
        bool multiline = false;
        std::shared_ptr<const NativeTextLayout> layout;
        TextLayout whole;  // the build the layout came from: its size and lines
    };

    TextField();
    explicit TextField(std::string placeholder);
    ~TextField() override;

    static std::shared_ptr<TextField> create(std::string placeholder);

    // Replaces the text: clears undo and redo, ends a composition, caret at the end; no onChanged.
    TextField* setText(const std::string& text);
    TextField* setOnChanged(std::function<void(const std::string&)> callback);
    TextField* setOnSubmitted(std::function<void(const std::string&)> callback);

    // Property setters; each marks layout.
    TextField* setFontFamily(const std::string& family);
    TextField* setFontSize(float size);
    TextField* setMultiline(bool on);
    TextField* setCentered(bool on);
    TextField* setSmartIndent(bool on);
    TextField* setHorizontalInset(float inset);
    void applyCornerRadius(float radius) override;
    TextField* setBorderColor(ColorSpec color);
    TextField* setFocusedBorderColor(ColorSpec color);
    TextField* setBackgroundColor(ColorSpec color);
    TextField* setHoverBorderColor(ColorSpec color);
    TextField* setFocusRingColor(ColorSpec color);
    // The text's colour (by default the theme's text-on-background role).
    TextField* setTextColor(ColorSpec color);

    // Editing model.
    TextEditingState editingState() const;
    // Makes a state current, selection snapped to grapheme boundaries, composition closed.
    void applyEditingState(const TextEditingState& state);
    // Finishes an edit begun in `before`: an undo entry and onChanged when the text changed (the result).
    bool commitEdit(const TextEditingState& before);
    void notifyTextChanged();
    // Removes the selection's code points; caret, anchor and extent to its smaller end. No commit.
    bool deleteSelection();
    // Replaces the selection by the string at the caret; caret after it. No commit.
    bool insertText(const std::string& text);
    // The selection replaced by the string, committed; refused while composing.
    bool replaceSelection(const std::string& text);
    bool undo();
    bool redo();
    void selectAll();

    // Editing commands (each commits).
    // Types one code point over the selection.
    void typeCharacter(char32_t c);
    // Backspace: the selection, else the grapheme before the caret.
    bool deleteBackward();
    // Delete: the selection, else the grapheme after the caret.
    bool deleteForward();
    // Inserts pasted text over the selection.
    bool paste(const std::string& text);
    // The selection's text ("" when it is empty).
    std::string selectedText() const;
    // The clipboard of the field's window (copy, cut, paste); null without one.
    Clipboard* clipboard() const;
    // Removes the selection and returns its text ("" and no change when it is empty).
    std::string cut();
    // Start (end = false) or end of the caret's line, as a code-point index.
    size_t lineBoundary(bool end) const;
    // The text Enter inserts with smart indent: the line break of the text and the caret line's indentation.
    std::string newlineWithIndent() const;
    // Tab (outdent false) and Shift+Tab with smart indent; refused while composing.
    bool indentLines(bool outdent);

    // Extension points of subclasses.
    virtual float textInsetLeft() const { return horizontalInset; }
    virtual bool interceptEvent(Event& event) { return false; }
    virtual void refreshCompletions() {}
    virtual void clearCompletions() {}
    virtual std::vector<TextFontRange> highlightRanges(const std::string& text, const Font& font) { return {}; }

    bool handleSemanticAction(SemanticAction action, const std::string& argument) override;
    void didUpdateWidget(Widget* old) override;

    // Accessibility geometry (text_field_snapshot.cpp): where the display text lies in the window, and
    // scrolling the field and its scroll views to a range of it.
    std::optional<TextLayoutSnapshot> textLayoutSnapshot() const override;
    bool scrollTextRangeIntoView(size_t start, size_t end, bool alignToStart) override;

    // Input: pointer, wheel, key, character, input-method and focus events (text_field_input.cpp).
    void onEvent(Event& event) override;

    // Painting and geometry (text_field_paint.cpp).
    void onPaint(Canvas* canvas) override;
    Semantics semantics() const override;
    Size intrinsicSize(float maxWidth, float maxHeight) override;
    std::optional<Rect> paintBounds() const override;
    ClipShape clipShape() const override;
    bool showsFocusRing() const override { return hasFocus(); }
    Color focusRingColor() const override;
    // The font the text is shown in: the field's family and size times the window's text scale.
    Font displayFont() const;
    // The text as shown: the committed text with the composition spliced in over its range.
    std::string displayText() const;
    // The caret's position in the display text.
    size_t displayCaret() const;
    // Width of the text area.
    float contentWidth() const;
    // Horizontal offset of a centred single-line text.
    float alignmentOffset(const Font& font) const;
    // The layout of a text from the one-entry cache (rebuilt when text, font, width or mode change); null
    // when the system text engine cannot lay it out.
    std::shared_ptr<const NativeTextLayout> cachedLayout(const std::string& layoutText, const Font& font,
                                                         float maxWidth, bool multilineLayout);
    // Top of the text in local coordinates for a layout of the display text.
    float textOriginY(const NativeTextLayout* layout, float scroll) const;
    // The caret rectangle and the rectangles of a range in a layout of the display text (layout
    // coordinates): the engine's hit tests, else measured over the lines of the cached build.
    std::optional<Rect> caretGeometry(const NativeTextLayout* layout, size_t position, bool trailing) const;
    std::vector<Rect> rangeGeometry(const NativeTextLayout* layout, size_t a, size_t b) const;
    // Width of the cached build's text: the engine's, else measured (an engine without hit tests).
    float laidOutTextWidth(const Font& font) const;
    // The code-point position under a local point; sets caretTrailing.
    size_t positionAtPoint(float x, float y, const Font& font);
    // Creates the caret blink controller once and starts it when it is not running.
    void ensureCursorBlinkAnimation();
    // One blink step at time `now` (seconds): shows or hides the caret by its phase; true when that changed.
    bool updateCaretBlink(double now);
    // Repaints the field after a scroll or a blink.
    void repaintNow();

    // The right-click menu: Cut, Copy, Paste and Select all, each carried out as its Ctrl shortcut
    // (text_field_menu.cpp).
    void showContextMenu();
    // Carries out the menu entry `index` for the field that opened it from `window`.
    static void runContextMenuChoice(const std::weak_ptr<Widget>& field, Window* openedFrom, uint64_t index);

    // Fields.
    float maxScrollY = 0.0f;
    Rect scrollbarThumb;
    bool thumbDragging = false;
    float dragStartY = 0.0f;
    float dragStartScroll = 0.0f;
    bool smartIndent = false;
    int tabSize = 2;
    std::vector<TextEditingState> undoStack;
    std::vector<TextEditingState> redoStack;
    std::optional<ColorSpec> borderColor;
    std::optional<ColorSpec> focusedBorderColor;
    std::optional<ColorSpec> backgroundColor;
    std::optional<ColorSpec> hoverBorderColor;
    std::optional<ColorSpec> focusRingColorOverride;
    std::optional<ColorSpec> textColor;
    float horizontalInset = 10.0f;
    bool centered = false;
    std::shared_ptr<LayoutCache> layoutCache;
    float cornerRadius = 0.0f;
    std::string fontFamily = "default";
    float fontSize = 16.0f;
    bool multiline = false;
    float scrollY = 0.0f;
    std::string placeholder;
    std::string text;
    // Where caret moves, deletion and selection snapping find grapheme boundaries.
    GraphemeRules graphemeRules = GraphemeRules::System;
    std::function<void(const std::string&)> onChanged;
    std::function<void(const std::string&)> onSubmitted;
    size_t caret = 0;
    bool caretTrailing = false;
    float scrollX = 0.0f;
    bool scrollToCaretPending = true;
    bool anchorTrailing = false;
    size_t anchor = 0;
    size_t extent = 0;
    bool composing = false;
    std::string compositionText;
    size_t compositionCursor = 0;
    size_t compositionStart = 0;
    size_t compositionEnd = 0;
    double lastActivity = 0.0;
    double lastClickTime = 0.0;
    float lastClickX = 0.0f;
    float lastClickY = 0.0f;
    bool caretVisible = true;
    int blinkPeriodMs = 1000;
    Easing blinkEasing;
    std::shared_ptr<AnimationController> blinkController;

private:
    template <typename T>
    TextField* storeAndRelayout(T& field, T value);
    bool undoOrRedo(bool isUndo);
    // The cached build behind `layout`, null when the cache holds another.
    const TextLayout* measuredLayout(const NativeTextLayout* layout) const;
    size_t selectionMin() const { return std::min(anchor, extent); }
    size_t selectionMax() const { return std::max(anchor, extent); }
    // Removes the code points [from, to) and puts caret, anchor and extent at `from`.
    void eraseRange(size_t from, size_t to);
    // Parts of onEvent.
    bool handleScrollbarPointer(Event& event);
    void handlePointerDown(const MouseEvent& event);
    void handleChar(CharEvent& event);
    void handleComposition(Event& event, const TextEditingState& before);
    bool handleVisualArrow(KeyEvent& event);
    void handleFocusedKey(KeyEvent& event, const TextEditingState& before);
    bool handleCtrlKey(KeyEvent& event, const TextEditingState& before);
    void handlePlainKey(KeyEvent& event);
    void moveLineVertically(bool down, bool extend);
    void clearComposition(bool releaseClient);
    void placeCaret(size_t position, bool extend);
};

// The caret rectangle and the rectangles of a range over a cached build (layout coordinates): the engine's
// hit tests, else measured over its lines.
std::optional<Rect> cachedCaretRect(const TextField::LayoutCache& cache, size_t position, bool trailing);
std::vector<Rect> cachedRangeRects(const TextField::LayoutCache& cache, size_t a, size_t b);

}  // namespace lumo
