// Grapheme boundaries of a text-field sized text: the per-thread cache makes repeated questions about the
// same text cheap; a change of text pays one conversion and one break-iterator pass. Reference: counting
// the text's code points once.
#include <benchmark/benchmark.h>

#include <string>

#include "lumo/core/utf8.h"
#include "lumo/widgets/graphemes.h"

namespace {

std::string sampleText(char tag) {
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "word e\xCC\x81 \xF0\x9F\x87\xBA\xF0\x9F\x87\xB8 ";
    text.push_back(tag);
    return text;
}

void BM_Reference_CountCodePoints(benchmark::State& state) {
    const std::string text = sampleText('a');
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::utf8Length(text));
}
BENCHMARK(BM_Reference_CountCodePoints);

void BM_SnapSameText(benchmark::State& state) {
    const std::string text = sampleText('a');
    size_t pos = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lumo::snapToGraphemeBoundary(text, pos++ % 400, false));
}
BENCHMARK(BM_SnapSameText);

void BM_SnapAlternatingTexts(benchmark::State& state) {
    const std::string texts[2] = {sampleText('a'), sampleText('b')};
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumo::snapToGraphemeBoundary(texts[k & 1], 100, false));
        ++k;
    }
    state.SetLabel(lumo::icuBreakApi().available() ? "icu" : "fallback");
}
BENCHMARK(BM_SnapAlternatingTexts);

}  // namespace
