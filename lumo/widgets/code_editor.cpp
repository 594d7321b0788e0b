#include "lumo/widgets/code_editor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string_view>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/logging.h"
#include "lumo/core/paint.h"
#include "lumo/core/theme.h"
#include "lumo/core/utf8.h"
#include "lumo/core/window.h"
#include "lumo/widgets/caret_navigation.h"

namespace lumo {

namespace {

constexpr float kTextTop = 8.0f;  // a multi-line field's text starts 8 below its top
constexpr float kNumberGap = 12.0f;

bool isIdentifierByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

size_t decimalDigits(size_t n) {
    size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Logs a failure of a callable when it starts failing; a later success re-arms the log.
void noteFailure(bool& failing, const char* what, std::exception_ptr error) {
    if (!failing)
        getLogger("render")->error("[CodeEditor] {} failed: {}", what, describe(error));
    failing = true;
}

}  // namespace

Rect placeCompletionList(const CompletionListGeometry& g, std::optional<Rect> caretLine) {
    const float w = g.listWidth;
    const float h = g.listHeight;
    if (!caretLine)
        return Rect::fromXYWH(g.textLeft, g.editorHeight - h - 8.0f, w, h);
    const float x = std::clamp(g.textLeft + caretLine->left, g.textLeft,
                               std::max(g.editorWidth - g.rightInset - 12.0f - w, g.textLeft));
    const float below = caretLine->bottom;
    float y = below + h > g.editorHeight - 8.0f ? caretLine->top - h : below;
    y = std::clamp(y, 8.0f, std::max(g.editorHeight - h - 8.0f, 8.0f));
    return Rect::fromXYWH(x, y, w, h);
}

std::vector<Rect> logicalLineBoxes(const TextLayout& whole, const std::string& shown) {
    std::vector<Rect> boxes;
    const std::vector<TextLayoutLine>& lines = whole.lines;
    size_t at = 0;
    bool startsLine = true;
    for (size_t k = 0; k < lines.size(); ++k) {
        const float top = lines[k].y;
        const float bottom = k + 1 < lines.size() ? lines[k + 1].y : whole.height;
        if (startsLine)
            boxes.push_back({0.0f, top, 0.0f, std::max(bottom, top)});
        at = std::min(at + lines[k].text.size(), shown.size());
        startsLine = false;
        if (at < shown.size() && shown[at] == '\r')
            ++at;
        if (at < shown.size() && shown[at] == '\n') {
            ++at;
            startsLine = true;
        }
    }
    // A last empty line the build did not report sits under the one before.
    const size_t wanted = static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1;
    while (!boxes.empty() && boxes.size() < wanted) {
        const Rect last = boxes.back();
        boxes.push_back({0.0f, last.bottom, 0.0f, last.bottom + last.height()});
    }
    return boxes;
}

CodeEditor::CodeEditor() {
    setDebugName("CodeEditor");
    smartIndent = true;
    tabSize = 2;
    setMultiline(true);
    markNeedsLayout();
    fontFamily = "Consolas";
    fontSize = 14.0f;
    scrollToCaretPending = true;
    markNeedsLayout();
}

CodeEditor::~CodeEditor() = default;

std::shared_ptr<CodeEditor> CodeEditor::create() {
    return std::make_shared<CodeEditor>();
}

CodeEditor* CodeEditor::setShowLineNumbers(bool on) {
    showLineNumbers = on;
    markNeedsLayout();
    return this;
}

CodeEditor* CodeEditor::setHighlighter(Highlighter callable) {
    highlighter = std::move(callable);
    highlightCacheValid = false;
    highlighterFailing = false;
    layoutCache.reset();
    markNeedsLayout();
    return this;
}

CodeEditor* CodeEditor::setCompletionProvider(CompletionProvider callable) {
    completionProvider = std::move(callable);
    providerFailing = false;
    return this;
}

float CodeEditor::textInsetLeft() const {
    return showLineNumbers ? horizontalInset + gutterWidth : horizontalInset;
}

std::vector<TextFontRange> CodeEditor::highlightRanges(const std::string& shown, const Font& font) {
    if (!highlighter)
        return {};
    if (!(highlightCacheValid && highlightText == shown && highlightFamily == font.family() &&
          highlightSize == font.size())) {
        std::vector<TextFontRange> ranges;
        try {
            ranges = highlighter(shown, font);
            highlighterFailing = false;
        } catch (...) {
            // The text is shown without colours; the next text or highlighter tries again.
            noteFailure(highlighterFailing, "highlighter", std::current_exception());
            ranges.clear();
        }
        highlightCache = std::move(ranges);
        highlightText = shown;
        highlightFamily = font.family();
        highlightSize = font.size();
        highlightCacheValid = true;
    }
    return highlightCache;
}

void CodeEditor::refreshCompletions() {
    completions.clear();
    selectedCompletion = 0;
    if (!completionProvider || composing || anchor != extent)
        return;
    try {
        completions = completionProvider(text, caret);
        providerFailing = false;
    } catch (...) {
        noteFailure(providerFailing, "completion provider", std::current_exception());
        completions.clear();
    }
}

void CodeEditor::clearCompletions() {
    completions.clear();
    markNeedsRepaint();
}

bool CodeEditor::acceptCompletion() {
    if (completions.empty() || composing)
        return false;
    const TextEditingState before = editingState();
    const std::string candidate = completions[std::min(selectedCompletion, completions.size() - 1)];
    const size_t end = utf8ByteOffset(text, caret);
    size_t start = end;
    while (start > 0 && isIdentifierByte(text[start - 1]))
        --start;
    text.replace(start, end - start, candidate);
    const size_t position =
        std::min(utf8Length(std::string_view(text).substr(0, start)) + utf8Length(candidate), utf8Length(text));
    caret = extent = anchor = position;
    const bool changed = commitEdit(before);
    completions.clear();
    repaintNow();
    return changed;
}

size_t CodeEditor::firstVisibleCompletion() const {
    return selectedCompletion < kCompletionRowsShown ? 0 : selectedCompletion - kCompletionRowsShown + 1;
}

bool CodeEditor::interceptEvent(Event& e) {
    const int t = e.type;
    if (t == kEventChar && swallowNextNewline) {
        swallowNextNewline = false;
        const uint32_t c = static_cast<CharEvent&>(e).codePoint;
        if (c == '\r' || c == '\n') {
            consumeEvent(e);
            return true;
        }
    }
    if (t == kEventMouseDown || t == kEventKeyDown || t == kEventCompositionStart || t == kEventFocusLost)
        swallowNextNewline = false;
    if (t == kEventFocusLost || t == kEventCompositionStart)
        completions.clear();
    if (t == kEventWheel)
        clearCompletions();
    if (t == kEventMouseDown && static_cast<MouseEvent&>(e).button == kButtonPrimary) {
        const auto& m = static_cast<const MouseEvent&>(e);
        const Point local = globalToLocal({m.x, m.y});
        if (!completions.empty() && completionRect.contains(local.x, local.y)) {
            const size_t row = static_cast<size_t>(std::floor((local.y - completionRect.top) / kCompletionRowHeight));
            selectedCompletion = std::min(firstVisibleCompletion() + row, completions.size() - 1);
            acceptCompletion();
            consumeEvent(e);
            return true;
        }
        completions.clear();
    }
    if (t != kEventKeyDown || !hasFocus() || composing)
        return false;
    return handleCompletionKey(static_cast<KeyEvent&>(e));
}

bool CodeEditor::handleCompletionKey(KeyEvent& key) {
    if (key.keyCode == kKeySpace && (key.modifiers & kModCtrl) && completionProvider) {
        refreshCompletions();
        markNeedsRepaint();
        consumeEvent(key);
        return true;
    }
    if (completions.empty())
        return false;
    if (key.modifiers == 0) {
        switch (key.keyCode) {
            case kKeyTab:
            case kKeyEnter:
                acceptCompletion();
                swallowNextNewline = key.keyCode == kKeyEnter;
                consumeEvent(key);
                return true;
            case kKeyEscape:
                completions.clear();
                markNeedsRepaint();
                consumeEvent(key);
                return true;
            case kKeyUp:
            case kKeyDown: {
                const size_t n = completions.size();
                selectedCompletion = (selectedCompletion + (key.keyCode == kKeyUp ? n - 1 : 1)) % n;
                markNeedsRepaint();
                consumeEvent(key);
                return true;
            }
            default:
                break;
        }
    }
    if (key.keyCode != kKeyBackspace && key.keyCode != kKeyDelete) {
        completions.clear();
        markNeedsRepaint();
    }
    return false;
}

void CodeEditor::updateLineTable(const std::string& shown) {
    if (shown == lineTableText && !lineStarts.empty())
        return;
    lineTableText = shown;
    lineStarts.assign(1, 0);
    uint32_t units = 0;
    for (size_t i = 0; i < shown.size();) {
        const char32_t c = utf8DecodeNext(shown, i);
        units += c > 0xFFFF ? 2 : 1;
        if (c == U'\n')
            lineStarts.push_back(units);
    }
}

void CodeEditor::onPaint(Canvas* canvas) {
    const std::string shown = displayText();
    updateLineTable(shown);
    const float scale = window() ? window()->textScale : 1.0f;
    gutterWidth =
        std::max(kMinGutterWidth, static_cast<float>(decimalDigits(lineStarts.size()) + 2) * fontSize * scale * 0.65f);
    TextField::onPaint(canvas);
    if (!canvas)
        return;
    const Font font = displayFont();
    const NativeTextLayout* layout =
        layoutCache && layoutCache->layout && layoutCache->text == shown ? layoutCache->layout.get() : nullptr;
    if (showLineNumbers && layout)
        paintLineNumbers(canvas, *layout, font);
    completionRect = {};
    paintCompletions(canvas, layout, font);
}

std::optional<Rect> CodeEditor::lineBox(const TextHitTester* tester, size_t line) {
    if (line >= lineStarts.size())
        return std::nullopt;
    if (tester) {
        if (const std::optional<Rect> r = tester->edge(lineStarts[line], false))
            return Rect{0.0f, r->top, 0.0f, r->bottom};
    }
    // The engine cannot hit-test: the lines of the layout build.
    if (!layoutCache || !layoutCache->layout)
        return std::nullopt;
    if (lineBoxesLayout != layoutCache->layout) {
        lineBoxesLayout = layoutCache->layout;
        lineBoxes = logicalLineBoxes(layoutCache->whole, layoutCache->text);
    }
    if (line < lineBoxes.size())
        return lineBoxes[line];
    return std::nullopt;
}

std::optional<Rect> CodeEditor::caretLineBox(const NativeTextLayout& layout) {
    const std::string shown = displayText();
    const size_t position = std::min(displayCaret(), utf8Length(shown));
    if (const auto c = textCaretRect(&layout, position))
        return Rect{c->left, c->top, c->left, c->bottom};
    // The engine cannot hit-test: the caret's line from the layout build, its x measured.
    const size_t byte = utf8ByteOffset(shown, position);
    const size_t lineStart = shown.rfind('\n', byte == 0 ? std::string::npos : byte - 1);
    const size_t from = lineStart == std::string::npos || byte == 0 ? 0 : lineStart + 1;
    const size_t line = static_cast<size_t>(std::count(shown.begin(), shown.begin() + from, '\n'));
    const std::optional<Rect> box = lineBox(nullptr, line);
    if (!box)
        return std::nullopt;
    const float x =
        std::max(displayFont().measureText(std::string_view(shown).substr(from, byte - from)).width - 2.0f, 0.0f);
    return Rect{x, box->top, x, box->bottom};
}

void CodeEditor::paintLineNumbers(Canvas* canvas, const NativeTextLayout& layout, const Font& font) {
    const std::unique_ptr<TextHitTester> tester = nativeHitTester(&layout);
    const float h = frame().height;
    const float inset = textInsetLeft();
    canvas->save();
    canvas->clipRect({horizontalInset, 1.0f, inset - 4.0f, std::max(h - 2.0f, 0.0f) + 1.0f});
    Paint ink;
    ink.color = ColorSpec::fromRole(kRoleTextMuted).resolve(theme());
    // The first line: the last one whose top is not below the top edge.
    const float edge = std::max(scrollY - kTextTop, 0.0f);
    size_t first = 0;
    size_t lo = 0, hi = lineStarts.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const std::optional<Rect> r = lineBox(tester.get(), mid);
        if (r && r->top <= edge) {
            first = mid;
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    const Font numberFont(font.family(), font.size());
    for (size_t i = first; i < lineStarts.size(); ++i) {
        const std::optional<Rect> r = lineBox(tester.get(), i);
        if (!r)
            continue;
        const float top = r->top + kTextTop - scrollY;
        if (top > h)
            break;
        if (top + r->height() < 0.0f)
            continue;
        const std::string number = std::to_string(i + 1);
        const float w = numberFont.measureText(number).width;
        canvas->drawTextLayout(layoutText(number, numberFont, {}), inset - kNumberGap - std::max(w - 2.0f, 0.0f), top,
                               numberFont, ink);
    }
    canvas->restore();
}

void CodeEditor::paintCompletions(Canvas* canvas, const NativeTextLayout* layout, const Font& font) {
    const float h = frame().height;
    if (!hasFocus() || composing || completions.empty() || h <= 60.0f)
        return;
    const size_t n = std::min(completions.size(), kCompletionRowsShown);
    CompletionListGeometry g;
    g.editorWidth = frame().width;
    g.editorHeight = h;
    g.textLeft = textInsetLeft();
    g.rightInset = horizontalInset;
    g.listWidth = std::min(contentWidth(), kCompletionMaxWidth);
    g.listHeight = std::min(h - 16.0f, static_cast<float>(n) * kCompletionRowHeight);
    std::optional<Rect> caretLine;
    if (layout) {
        if (const auto c = caretLineBox(*layout))
            caretLine = c->translated(0.0f, kTextTop - scrollY);
    }
    const Rect list = placeCompletionList(g, caretLine);
    completionRect = list;
    const Theme& th = theme();
    canvas->save();
    canvas->clipRect(list);
    Paint fill;
    fill.color = ColorSpec::fromRole(kRoleSurface).resolve(th);
    canvas->drawRect(list, fill);
    const size_t f = firstVisibleCompletion();
    Paint highlight;
    highlight.color = ColorSpec::fromRole(kRolePrimary).resolve(th);
    highlight.color.a = 0.2f;
    Paint ink;
    ink.color = ColorSpec::fromRole(kRoleOnBackground).resolve(th);
    for (size_t r = 0; r < n && f + r < completions.size(); ++r) {
        const float rowTop = list.top + kCompletionRowHeight * static_cast<float>(r);
        if (f + r == selectedCompletion)
            canvas->drawRect({list.left, rowTop, list.right, rowTop + kCompletionRowHeight}, highlight);
        const std::string& candidate = completions[f + r];
        if (!candidate.empty())
            canvas->drawTextLayout(layoutText(candidate, font, {}), list.left + 6.0f, rowTop + 3.0f, font, ink);
    }
    canvas->restore();
}

}  // namespace lumo
