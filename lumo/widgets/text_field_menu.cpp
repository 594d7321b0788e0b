// TextField's right-click menu (each entry carried out as its Ctrl shortcut), the toolkit's built-in labels
// and the line icons of the menu.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/clipboard.h"
#include "lumo/core/event.h"
#include "lumo/core/theme.h"
#include "lumo/core/window.h"
#include "lumo/platform/context_menu.h"
#include "lumo/widgets/text_field.h"

namespace lumo {

namespace {

constexpr int kLanguageEnglish = 0;
constexpr int kLanguageChinese = 1;
constexpr int kLanguageArabic = 4;

using LabelTable = std::map<std::string, std::map<int, std::string>>;

const LabelTable& labelTable() {
    static const LabelTable table = {
        {"cut", {{kLanguageEnglish, "Cut"}, {kLanguageChinese, "剪切"}, {kLanguageArabic, "قص"}}},
        {"copy", {{kLanguageEnglish, "Copy"}, {kLanguageChinese, "复制"}, {kLanguageArabic, "نسخ"}}},
        {"paste", {{kLanguageEnglish, "Paste"}, {kLanguageChinese, "粘贴"}, {kLanguageArabic, "لصق"}}},
        {"select_all", {{kLanguageEnglish, "Select all"}, {kLanguageChinese, "全选"}, {kLanguageArabic, "تحديد الكل"}}},
    };
    return table;
}

constexpr const char* kCutIcon =
    "<circle cx='6' cy='18' r='3'/><circle cx='18' cy='18' r='3'/><path d='m4 3 12 13M20 3 8 16'/>";
constexpr const char* kCopyIcon =
    "<rect x='8' y='3' width='12' height='14' rx='3'/><path d='M5 7H4a2 2 0 0 0-2 2v11a2 2 0 0 0 2 2h9a2 2 0 0 0 "
    "2-2v-1'/>";
constexpr const char* kPasteIcon =
    "<rect x='8' y='2' width='8' height='4' rx='1'/><path d='M8 4H5a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h3'/><rect x='11' "
    "y='9' width='10' height='13' rx='2'/>";

// The Ctrl shortcut each entry runs as, by index.
constexpr int kMenuKeys[] = {kKeyA + ('X' - 'A'), kKeyA + ('C' - 'A'), kKeyA + ('V' - 'A'), kKeyA};

}  // namespace

std::string builtinText(const std::string& key, int language) {
    const auto row = labelTable().find(key);
    if (row == labelTable().end())
        return key;
    if (auto it = row->second.find(language); it != row->second.end())
        return it->second;
    const int fallback = language == kLanguageArabic ? kLanguageEnglish : kLanguageChinese;
    if (auto it = row->second.find(fallback); it != row->second.end())
        return it->second;
    return key;
}

std::string strokeIconSvg(bool dark, const std::string& body, bool enabled) {
    const char* colour = !enabled ? "#99999f" : (dark ? "#eeeeef" : "#222225");
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='") + colour +
           "' stroke-width='1.5' stroke-linecap='round' stroke-linejoin='round'>" + body + "</svg>";
}

void TextField::showContextMenu() {
    if (!window())
        return;
    const Theme& th = theme();
    const bool dark = th.mode == ThemeMode::Dark;
    const int language = th.language;
    const bool hasSelection = anchor != extent;
    const bool canPaste = clipboard() && !clipboard()->readText().empty();
    const bool hasText = !text.empty();
    const auto item = [dark, language](const char* key, const char* shortcut, const char* icon, bool enabled) {
        return ContextMenuItem{builtinText(key, language), shortcut, *icon ? strokeIconSvg(dark, icon, enabled) : "", enabled};
    };
    const std::vector<ContextMenuItem> items = {
        item("cut", "Ctrl+X", kCutIcon, hasSelection),
        item("copy", "Ctrl+C", kCopyIcon, hasSelection),
        item("paste", "Ctrl+V", kPasteIcon, canPaste),
        item("select_all", "Ctrl+A", "", hasText),
    };
    std::weak_ptr<Widget> weak = weak_from_this();
    Window* openedFrom = window();
    window()->showContextMenuAtCursor(
        items, [weak, openedFrom](uint64_t index) { runContextMenuChoice(weak, openedFrom, index); });
}

void TextField::runContextMenuChoice(const std::weak_ptr<Widget>& weak, Window* openedFrom, uint64_t index) {
    const std::shared_ptr<Widget> alive = weak.lock();
    auto* field = dynamic_cast<TextField*>(alive.get());
    if (!field || field->window() != openedFrom || !openedFrom || !field->isEnabled() || field->composing ||
        index >= std::size(kMenuKeys))
        return;
    if (field->interaction().focusable)
        openedFrom->focusManager.requestFocus(field);
    KeyEvent key(kEventKeyDown, kMenuKeys[index], kModCtrl);
    field->onEvent(key);
}

}  // namespace lumo
