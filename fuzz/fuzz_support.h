#pragma once
// What the fuzz targets share: a broken property aborts, so libFuzzer reports it as a crash with the
// input that caused it, and the program's debug log can be silenced.

#include <cstdlib>

namespace fuzz_support {

inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

inline void Quiet(const wchar_t*) {}

}  // namespace fuzz_support
