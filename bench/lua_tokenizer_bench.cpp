// Tokenising and highlighting a 2,000-line action script, the work the script editor does on every
// layout of a changed text; the reference is a loop that only classifies each byte. Goal: well under
// one 16 ms frame.
#include <benchmark/benchmark.h>

#include <string>

#include "lumo/platform/fonts.h"
#include "settings/framework/lua_highlight.h"
#include "settings/framework/lua_tokenizer.h"

namespace {

std::string MakeScript() {
    static const char* lines[] = {
        "local count = 0 -- how many windows were seen",
        "for i, w in ipairs(context.windows or {}) do",
        "  if w.title ~= nil and string.find(w.title, \"Editor\") then",
        "    quorv.keyboard.send('Ctrl+S')",
        "    count = count + 1.5e3 * 0x1F",
        "  end",
        "end",
        "--[[ a long comment",
        "     over two lines ]] local s = [==[caf\xC3\xA9 \xE2\x82\xAC]==]",
        "quorv.ui.notify(\"done: \" .. tostring(count))",
    };
    std::string text;
    for (int i = 0; i < 2000; ++i) {
        text += lines[i % 10];
        text += '\n';
    }
    return text;
}

// The reference: one pass that only sorts each byte into a class.
void BM_ClassifyBytesReference(benchmark::State& state) {
    const std::string text = MakeScript();
    for (auto _ : state) {
        std::size_t classes[4] = {};
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            const int kind = (b >= '0' && b <= '9')                                 ? 1
                             : ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') || b == '_' ? 2
                             : b >= 0x80                                            ? 3
                                                                                    : 0;
            ++classes[kind];
        }
        benchmark::DoNotOptimize(classes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ClassifyBytesReference)->Unit(benchmark::kMicrosecond);

void BM_TokenizeLua(benchmark::State& state) {
    const std::string text = MakeScript();
    for (auto _ : state)
        benchmark::DoNotOptimize(quorv::settings::TokenizeLua(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenizeLua)->Unit(benchmark::kMicrosecond);

void BM_LuaHighlightRanges(benchmark::State& state) {
    const std::string text = MakeScript();
    const lumo::Font font("Consolas", 14);
    for (auto _ : state)
        benchmark::DoNotOptimize(quorv::settings::LuaHighlightRanges(text, font, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LuaHighlightRanges)->Unit(benchmark::kMicrosecond);

}  // namespace
