#include "lumo/demo/editor_scene.h"

#include <any>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/theme.h"
#include "lumo/core/utf8.h"
#include "lumo/widgets/code_editor.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/list_view.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_widget.h"

namespace lumo::demo {

namespace {

constexpr float kMargin = 24.0f;
constexpr float kEditorWidth = 400.0f;
constexpr float kEditorHeight = 220.0f;
constexpr float kListWidth = 240.0f;
constexpr float kChipRow = 44.0f;
constexpr float kFeedbackWidth = 220.0f;
constexpr float kFeedbackHeight = 64.0f;

const std::array<std::string_view, 3> kKeywords = {"local", "function", "end"};
const std::vector<std::string> kWords = {"print", "pairs",  "pcall",   "ipairs", "local", "function",
                                         "end",   "return", "require", "string", "table", "tostring"};

bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Colours the whole words "local", "function" and "end".
std::vector<TextFontRange> highlightKeywords(const std::string& text, const Font& font) {
    std::vector<TextFontRange> ranges;
    for (size_t i = 0; i < text.size();) {
        if (!isWordByte(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isWordByte(text[end]))
            ++end;
        const std::string_view word(text.data() + i, end - i);
        for (std::string_view keyword : kKeywords) {
            if (word == keyword) {
                TextFontRange r;
                r.start = utf8Length(std::string_view(text).substr(0, i));
                r.length = word.size();
                r.font = font;
                r.color = {0.62f, 0.16f, 0.75f, 1.0f};
                r.hasColor = true;
                ranges.push_back(r);
            }
        }
        i = end;
    }
    return ranges;
}

// Words of the list that start with the identifier before the caret and are longer than it.
std::vector<std::string> completeWord(const std::string& text, size_t caret) {
    const size_t end = utf8ByteOffset(text, caret);
    size_t start = end;
    while (start > 0 && isWordByte(text[start - 1]))
        --start;
    const std::string prefix = text.substr(start, end - start);
    std::vector<std::string> out;
    if (prefix.empty())
        return out;
    for (const std::string& word : kWords) {
        if (word.size() > prefix.size() && word.compare(0, prefix.size(), prefix) == 0)
            out.push_back(word);
    }
    return out;
}

std::shared_ptr<Widget> chipLabel(int item, float fontSize) {
    auto label = Text::create("chip " + std::to_string(item), fontSize, ColorSpec::fromRole(kRoleOnPrimary));
    auto box = Container::create(Center::create(label));
    box->setBackgroundColor(Color::fromRgb(0x3B6FD8));
    box->setCornerRadius(6);
    return box;
}

std::shared_ptr<Draggable> makeChip(int item) {
    auto chip = chipLabel(item, 14.0f);
    chip->setSize(kListWidth - 16.0f, kChipRow - 8.0f);
    auto feedback = chipLabel(item, 18.0f);
    feedback->setSize(kFeedbackWidth, kFeedbackHeight);
    auto draggable = Draggable::create(std::any(item), chip);
    draggable->setPaddingLTRB(8, 4, 8, 4);
    draggable->setFeedback(feedback, kFeedbackWidth, kFeedbackHeight);
    draggable->setOnDragEnd(
        [](bool accepted) { logDemoLine(std::string("drag end accepted=") + (accepted ? "1" : "0")); });
    return draggable;
}

}  // namespace

EditorScene makeEditorScene() {
    EditorScene scene;
    auto editor = CodeEditor::create();
    editor->setHighlighter(highlightKeywords);
    editor->setCompletionProvider(completeWord);
    editor->setOnChanged([](const std::string& text) { logDemoLine("field editor text=" + jsonQuoted(text)); });
    editor->setCornerRadius(6);
    editor->setPositionAbsolute()->setLeft(kMargin)->setTop(kMargin)->setSize(kEditorWidth, kEditorHeight);

    std::vector<std::shared_ptr<Widget>> chips;
    for (int i = 1; i <= kEditorSceneChips; ++i)
        chips.push_back(makeChip(i));
    auto list = ListView::create(kEditorSceneChips, [chips](int i) { return chips[static_cast<size_t>(i)]; });
    list->setItemExtent(kChipRow);
    list->setBackgroundColor(Color::fromRgb(0xFFFFFF));
    list->setPositionAbsolute()
        ->setLeft(kEditorSceneWidth - kMargin - kListWidth)
        ->setTop(kMargin)
        ->setSize(kListWidth, kEditorSceneHeight - 2 * kMargin);

    auto trashLabel = Text::create("trash", 16.0f, ColorSpec::fromRole(kRoleOnSurface));
    auto trash = DragTarget::create(Center::create(trashLabel));
    const Color idle = Color::fromRgb(0xE4E7EE);
    trash->setBackgroundColor(idle);
    trash->setCornerRadius(8);
    trash->setPositionAbsolute()
        ->setLeft(kMargin)
        ->setTop(kMargin + kEditorHeight + kMargin)
        ->setSize(kEditorWidth, kEditorSceneHeight - kEditorHeight - 3 * kMargin);
    std::weak_ptr<Widget> weakTrash = trash;
    trash->setOnMove([weakTrash](const DragDetails&) {
        if (auto t = weakTrash.lock())
            t->setBackgroundColor(Color::fromRgb(0xF6C9C9));
    });
    trash->setOnLeave([weakTrash, idle] {
        if (auto t = weakTrash.lock())
            t->setBackgroundColor(idle);
    });
    trash->setOnAccept([](const DragDetails& d) {
        if (const int* item = std::any_cast<int>(&d.data))
            logDemoLine("drop item=" + std::to_string(*item));
    });

    auto page = Stack::create({editor, trash, list});
    page->setBackgroundColor(Color::fromRgb(0xF4F6FA));
    scene.root = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
    scene.named = {{"editor", editor}, {"chip-1", chips.front()}, {"trash", trash}, {"list", list}};
    return scene;
}

}  // namespace lumo::demo
