// Fuzzes the Lua editor's tokenizer, highlight ranges and completions, and the UTF-8 stepping they
// count positions with: tokens must cover the text without gaps, positions must agree between
// decoding and offsets, and nothing may read past the end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lumo/platform/fonts.h"
#include "settings/framework/lua_completions.h"
#include "settings/framework/lua_highlight.h"
#include "settings/framework/lua_tokenizer.h"

namespace {

using fuzz_support::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::size_t covered = 0;
    for (const auto& token : quorv::settings::TokenizeLua(text)) {
        Check(token.start == covered && token.end > token.start && token.end <= text.size());
        covered = token.end;
    }
    Check(covered == text.size());

    const std::size_t length = lumo::utf8Length(text);
    std::size_t pos = 0;
    for (std::size_t k = 0; k < length; ++k) {
        Check(lumo::utf8ByteOffset(text, k) == pos);
        lumo::utf8DecodeNext(text, pos);
        Check(pos <= text.size());
    }
    Check(pos == text.size() && lumo::utf8ByteOffset(text, length + 1) == text.size());

    std::uint64_t last = 0;
    for (const auto& range : quorv::settings::LuaHighlightRanges(text, lumo::Font(), size % 2 == 0)) {
        Check(range.start >= last && range.start + range.length <= length);
        last = range.start + range.length;
    }
    for (const std::size_t caret : {std::size_t{0}, length / 2, length, length + 3}) {
        for (const auto& word : quorv::settings::LuaCompletions(text, caret))
            Check(!word.empty());
    }
    return 0;
}
