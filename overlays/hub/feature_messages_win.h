#pragma once
// The messages the interaction hub posts to the feature windows it owns. The features' message maps
// handle them; their own private messages stay beside them.

#include <windows.h>

namespace quorv {

// To the gesture overlay: the settings changed, rebuild the appearance.
inline constexpr UINT kMsgGestureRefresh = WM_APP + 0x450;

}  // namespace quorv
