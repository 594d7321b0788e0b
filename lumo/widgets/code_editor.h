#pragma once
// A multi-line text field for source code: monospaced, smart indentation, a line-number gutter, colours from a
// highlight callable and an inline completion list from a completion callable. It knows no language: the
// program installs both callables. Editing, keys, undo and the painting of text, caret and selection are the
// text field's.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lumo/core/geometry.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/text_field.h"

namespace lumo {

class TextHitTester;

// Where the completion list goes: below the caret line, or above it when it would not fit, kept 8 inside the
// editor. `caretLine` is the caret's x, line top and line height in editor coordinates; without it (no text
// layout) the list sits at the bottom left of the text area.
struct CompletionListGeometry {
    float editorWidth = 0.0f;
    float editorHeight = 0.0f;
    float textLeft = 0.0f;  // left of the text area
    float rightInset = 0.0f;
    float listWidth = 0.0f;
    float listHeight = 0.0f;
};
Rect placeCompletionList(const CompletionListGeometry& g, std::optional<Rect> caretLine);

// The box (left and right 0, top and bottom of its first line in layout coordinates) of every line of `shown`
// (lines end at line feeds), from the lines of its layout build: where the text engine cannot hit-test.
std::vector<Rect> logicalLineBoxes(const TextLayout& whole, const std::string& shown);

class CodeEditor : public WidgetOf<CodeEditor, TextField> {
public:
    using Highlighter = std::function<std::vector<TextFontRange>(const std::string&, const Font&)>;
    using CompletionProvider = std::function<std::vector<std::string>(const std::string&, size_t)>;

    static constexpr float kMinGutterWidth = 44.0f;
    static constexpr float kCompletionRowHeight = 24.0f;
    static constexpr size_t kCompletionRowsShown = 6;
    static constexpr float kCompletionMaxWidth = 320.0f;

    CodeEditor();
    ~CodeEditor() override;
    static std::shared_ptr<CodeEditor> create();

    CodeEditor* setShowLineNumbers(bool on);
    // Installs the colouring; the cache and the field's layout are dropped so the colours apply next frame.
    CodeEditor* setHighlighter(Highlighter callable);
    CodeEditor* setCompletionProvider(CompletionProvider callable);

    // Puts the selected candidate in place of the identifier before the caret (one undo step).
    bool acceptCompletion();

    float textInsetLeft() const override;
    bool interceptEvent(Event& event) override;
    void refreshCompletions() override;
    void clearCompletions() override;
    std::vector<TextFontRange> highlightRanges(const std::string& text, const Font& font) override;
    void onPaint(Canvas* canvas) override;

    bool showLineNumbers = true;
    bool swallowNextNewline = false;
    bool highlightCacheValid = false;
    std::string highlightText;
    std::string highlightFamily;
    float highlightSize = 0.0f;
    std::vector<TextFontRange> highlightCache;
    float gutterWidth = kMinGutterWidth;
    std::string lineTableText;
    std::vector<uint32_t> lineStarts{0};  // UTF-16 offset of every line's start
    Rect completionRect;                  // the list as last painted; all 0 when none was painted
    Highlighter highlighter;
    CompletionProvider completionProvider;
    std::vector<std::string> completions;
    size_t selectedCompletion = 0;
    // A failing callable is logged when it starts failing, not on every call.
    bool highlighterFailing = false;
    bool providerFailing = false;
    // Line boxes of the layout below, for a text engine that cannot hit-test.
    std::shared_ptr<const NativeTextLayout> lineBoxesLayout;
    std::vector<Rect> lineBoxes;

private:
    void updateLineTable(const std::string& shown);
    void paintLineNumbers(Canvas* canvas, const NativeTextLayout& layout, const Font& font);
    // The top and height of line `line` (a Rect with left = right = 0), layout coordinates.
    std::optional<Rect> lineBox(const TextHitTester* tester, size_t line);
    // The caret's x and its line's top and bottom in layout coordinates; none without a layout.
    std::optional<Rect> caretLineBox(const NativeTextLayout& layout);
    void paintCompletions(Canvas* canvas, const NativeTextLayout* layout, const Font& font);
    size_t firstVisibleCompletion() const;
    bool handleCompletionKey(KeyEvent& key);
};

}  // namespace lumo
