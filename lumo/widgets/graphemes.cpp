#include "lumo/widgets/graphemes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/thread_state.h"
#include "lumo/core/frame_clock.h"
#include "lumo/core/utf8.h"

namespace lumo {

namespace {

constexpr int kBreakCharacter = 0;  // UBRK_CHARACTER
constexpr std::int32_t kBreakDone = -1;

struct BoundaryCache {
    std::optional<std::string> text;
    GraphemeRules rules = GraphemeRules::System;
    std::vector<std::size_t> boundaries;
};

// The text as UTF-16 by the lenient rule, with the code-point index of every UTF-16 index (the index inside
// a surrogate pair maps to its code point's start; the end maps to the count).
void toUtf16WithMap(std::string_view text, std::u16string& units, std::vector<std::size_t>& map) {
    units.clear();
    map.clear();
    std::size_t i = 0;
    std::size_t count = 0;
    map.push_back(0);
    while (i < text.size()) {
        const char32_t cp = utf8DecodeNext(text, i);
        if (cp > 0xFFFF) {
            units.push_back(static_cast<char16_t>((cp >> 10) + 0xD7C0));
            units.push_back(static_cast<char16_t>((cp & 0x3FF) | 0xDC00));
            map.push_back(count);
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
        map.push_back(++count);
    }
}

bool icuBoundaries(const IcuBreakApi& api, std::string_view text, std::vector<std::size_t>& out) {
    std::u16string units;
    std::vector<std::size_t> map;
    toUtf16WithMap(text, units, map);
    int status = 0;
    void* it = api.open(kBreakCharacter, "root", units.data(), static_cast<std::int32_t>(units.size()), &status);
    if (!it)
        return false;
    if (status > 0) {
        api.close(it);
        return false;
    }
    for (std::int32_t u = api.next(it); u != kBreakDone; u = api.next(it)) {
        if (u >= 0 && static_cast<std::size_t>(u) < map.size())
            out.push_back(map[static_cast<std::size_t>(u)]);
    }
    api.close(it);
    return true;
}

}  // namespace

const IcuBreakApi& icuBreakApi() {
    static const IcuBreakApi api = loadIcuBreakApi();
    return api;
}

const std::vector<std::size_t>& cachedGraphemeBoundaries(std::string_view text, GraphemeRules rules) {
    BoundaryCache& cache = base::ThreadState<BoundaryCache>();
    if (cache.text && *cache.text == text && cache.rules == rules)
        return cache.boundaries;
    cache.text = std::string(text);
    cache.rules = rules;
    cache.boundaries.assign(1, 0);
    const IcuBreakApi& api = icuBreakApi();
    if (rules == GraphemeRules::System && api.available() && icuBoundaries(api, text, cache.boundaries))
        return cache.boundaries;
    cache.boundaries.assign(1, 0);
    const std::size_t n = utf8Length(text);
    for (std::size_t k = 1; k <= n; ++k)
        cache.boundaries.push_back(k);
    return cache.boundaries;
}

std::vector<std::size_t> graphemeBoundaries(std::string_view text, GraphemeRules rules) {
    return cachedGraphemeBoundaries(text, rules);
}

std::size_t previousGraphemeBoundary(std::string_view text, std::size_t pos, GraphemeRules rules) {
    const auto& b = cachedGraphemeBoundaries(text, rules);
    const auto it = std::lower_bound(b.begin(), b.end(), pos);
    return it == b.begin() ? 0 : *(it - 1);
}

std::size_t nextGraphemeBoundary(std::string_view text, std::size_t pos, GraphemeRules rules) {
    const auto& b = cachedGraphemeBoundaries(text, rules);
    const auto it = std::upper_bound(b.begin(), b.end(), pos);
    return it == b.end() ? b.back() : *it;
}

std::size_t snapToGraphemeBoundary(std::string_view text, std::size_t pos, bool preferNext, GraphemeRules rules) {
    const auto& b = cachedGraphemeBoundaries(text, rules);
    auto it = std::lower_bound(b.begin(), b.end(), pos);
    if (it == b.end())
        return b.back();
    if (*it != pos && !preferNext && it != b.begin())
        --it;
    return *it;
}

double monotonicSeconds() {
    return static_cast<double>(base::SystemSteadyClock().SteadyNow()) / 1e9;
}

}  // namespace lumo
