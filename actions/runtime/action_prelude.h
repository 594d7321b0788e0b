#pragma once
// The Lua text that runs in every job's state before the script and defines the `quorv` table
// (action_prelude.lua, compiled into the program as a string).

#include <cstddef>
#include <string_view>

namespace quorv {

// NUL-terminated; kActionPreludeSize excludes the terminator.
extern const char kActionPreludeText[];
extern const std::size_t kActionPreludeSize;

inline std::string_view ActionPrelude() {
    return {kActionPreludeText, kActionPreludeSize};
}

}  // namespace quorv
