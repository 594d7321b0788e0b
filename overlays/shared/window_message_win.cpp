#include <windows.h>

#include "overlays/shared/window_message_platform.h"

namespace quorv {

bool PostSystemWindowMessage(void* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return PostMessageW(static_cast<HWND>(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)) !=
           FALSE;
}

}  // namespace quorv
