#pragma once
// Completion words of the Lua script editor: the keywords, the functions of the action API that the
// Lua prelude defines, and a fixed list of common Lua names.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/framework/lua_tokenizer.h"

namespace quorv::settings {

// The names the prelude defines as "function quorv.<rest>(", in text order.
std::vector<std::string> PreludeApiNames(std::string_view prelude);

// Keywords, the API names of the program's prelude and the fixed names; built on first use.
const LuaWordSet& LuaCompletionWords();

// The words that continue the name before the caret (counted in code points), in the set's order.
// None inside a comment or string (or right after one), in front of a name character, or without a
// name before the caret.
std::vector<std::string> LuaCompletions(std::string_view text, std::size_t caret);

}  // namespace quorv::settings
