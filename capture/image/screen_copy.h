#pragma once
// How a screen capture copies the screen: with or without layered windows (tips, menus, the program's
// own overlays). Copying them (CAPTUREBLT) makes the pointer flicker under the desktop compositor.

#include <cstdint>

namespace quorv::Utils {

enum class LayeredWindows { Include, Exclude };

inline constexpr std::uint32_t kScreenCopySource = 0x00CC0020;   // SRCCOPY
inline constexpr std::uint32_t kScreenCopyLayered = 0x40000000;  // CAPTUREBLT

// The raster operation of the screen copy.
std::uint32_t ScreenCopyOperation(LayeredWindows layered);

}  // namespace quorv::Utils
