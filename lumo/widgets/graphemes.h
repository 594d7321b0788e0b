#pragma once
// Grapheme clusters of editable text: the boundary list of a UTF-8 text (code-point indices, from the
// system's ICU character break iterator, or one grapheme per code point without it) and the searches that
// caret moves, selection snapping and deletion ask of it. Also the monotonic clock of the text field.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace lumo {

// ICU's C entry points as the break iterator needs them.
using UbrkOpenFn = void* (*)(int type, const char* locale, const char16_t* text, std::int32_t length, int* status);
using UbrkNextFn = std::int32_t (*)(void* iterator);
using UbrkCloseFn = void (*)(void* iterator);

// The process's ICU common library and its three break-iterator entry points; each is null when the library
// or the export is missing.
struct IcuBreakApi {
    void* module = nullptr;
    UbrkOpenFn open = nullptr;
    UbrkNextFn next = nullptr;
    UbrkCloseFn close = nullptr;

    bool available() const { return open && next && close; }
};

// The process-wide table, loaded on the first call (never retried).
const IcuBreakApi& icuBreakApi();
// Loads the system's ICU common library: "icu.dll" from the system folder on Windows, Debian's versioned
// libicuuc elsewhere. Registers the library's release at process exit.
IcuBreakApi loadIcuBreakApi();

// Where the boundaries come from.
enum class GraphemeRules {
    System,      // the system's ICU character break iterator; one grapheme per code point without it
    CodePoints,  // one grapheme per code point, as without ICU
};

// The boundary list of a text: 0 first, the code-point count last (just [0] for an empty text). The result
// is the calling thread's one cache entry, valid until its next call with another text or other rules.
const std::vector<std::size_t>& cachedGraphemeBoundaries(std::string_view text,
                                                         GraphemeRules rules = GraphemeRules::System);
std::vector<std::size_t> graphemeBoundaries(std::string_view text, GraphemeRules rules = GraphemeRules::System);
// The largest boundary below pos (0 when none).
std::size_t previousGraphemeBoundary(std::string_view text, std::size_t pos,
                                     GraphemeRules rules = GraphemeRules::System);
// The smallest boundary above pos (the last boundary when none).
std::size_t nextGraphemeBoundary(std::string_view text, std::size_t pos, GraphemeRules rules = GraphemeRules::System);
// pos when it is a boundary, else the next (preferNext) or previous one; past the end, the last boundary.
std::size_t snapToGraphemeBoundary(std::string_view text, std::size_t pos, bool preferNext,
                                   GraphemeRules rules = GraphemeRules::System);

// Seconds since an arbitrary fixed point, from the system's monotonic high-resolution counter.
double monotonicSeconds();

}  // namespace lumo
