#pragma once
// The address under which the program's own windows name a resource of the ResourceManager (an
// embedded file or a dynamic entry that a window registered): this prefix followed by the resource's
// name. Pins, the image editor and the hub hand images to each other this way besides data URLs.

#include <string_view>

namespace quorv {

inline constexpr std::string_view kLocalResourceUrlPrefix = "https://quorv.localhost/";

}  // namespace quorv
