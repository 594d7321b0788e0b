#include "settings/framework/lua_editor.h"

#include "lumo/widgets/code_editor.h"
#include "settings/framework/lua_completions.h"
#include "settings/framework/lua_highlight.h"

namespace quorv::settings {

void ConfigureLuaEditor(lumo::CodeEditor& editor, bool dark) {
    editor.setShowLineNumbers(true);
    editor.setHighlighter(MakeLuaHighlighter(dark));
    editor.setCompletionProvider(
        [](const std::string& text, std::size_t caret) { return LuaCompletions(text, caret); });
}

}  // namespace quorv::settings
