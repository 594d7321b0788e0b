#pragma once
// A small Lua tokenizer for the script editor's colours and completions. Tokens follow each other
// without gaps and cover the whole text; positions are byte offsets.

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorv::settings {

enum class LuaTokenKind : int {
    Plain = 0,  // other names, white space, operators and brackets (one byte each)
    Comment = 1,
    String = 2,  // quoted or long bracket
    Number = 3,
    Keyword = 4,
    Special = 5,  // "quorv" (the API table) and "context" (the action's context)
};

struct LuaToken {
    std::size_t start = 0;
    std::size_t end = 0;  // one past the token
    LuaTokenKind kind = LuaTokenKind::Plain;

    friend bool operator==(const LuaToken&, const LuaToken&) = default;
};

// A sorted set of words (byte order) that can be searched with a string_view.
using LuaWordSet = std::set<std::string, std::less<>>;

// The 22 keywords of Lua.
const LuaWordSet& LuaKeywords();

// The position after the long bracket ([[...]], [==[...]==]) that starts at pos; pos itself when none
// starts there; the text's length when it is not closed.
std::size_t ScanLuaLongBracket(std::string_view text, std::size_t pos);

std::vector<LuaToken> TokenizeLua(std::string_view text);

}  // namespace quorv::settings
