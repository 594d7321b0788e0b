#pragma once
// Turns the toolkit's code editor into the settings window's Lua script editor.

namespace lumo {
class CodeEditor;
}

namespace quorv::settings {

// Line numbers on, the Lua colours of the light or dark theme, and the Lua completions. The editor's
// cached colours and layout are dropped so that the next layout highlights again.
void ConfigureLuaEditor(lumo::CodeEditor& editor, bool dark);

}  // namespace quorv::settings
