#pragma once
// The Lua script editor's colours: one colour per token kind for the light and the dark theme, and the
// highlight ranges (in code points) that the code editor lays its text out with.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lumo/core/color.h"
#include "lumo/platform/text_layout.h"
#include "settings/framework/lua_tokenizer.h"

namespace quorv::settings {

// The colour of a token kind; none for plain tokens (drawn in the editor's text colour).
std::optional<lumo::Color> LuaTokenColor(LuaTokenKind kind, bool dark);

// One coloured range per comment, string, number, keyword and special name, in token order.
std::vector<lumo::TextFontRange> LuaHighlightRanges(const std::string& text, const lumo::Font& font, bool dark);

// The code editor's highlight callback for one theme.
using HighlightCallback = std::function<std::vector<lumo::TextFontRange>(const std::string&, const lumo::Font&)>;
HighlightCallback MakeLuaHighlighter(bool dark);

}  // namespace quorv::settings
