#pragma once
// Replacing every occurrence of a text in a string (the toolbars' icon colours).

#include <string>
#include <string_view>

namespace quorv {

// Every occurrence of from replaced by to, left to right; replaced text is not searched again. An empty
// from changes nothing.
std::string ReplaceAllText(std::string text, std::string_view from, std::string_view to);

}  // namespace quorv
