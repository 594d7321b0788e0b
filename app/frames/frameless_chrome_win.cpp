#include "app/frames/frameless_chrome_win.h"

#include <windowsx.h>

#include "app/util/utils_window_win.h"

namespace quorv {

std::optional<LRESULT> FramelessChromeMessage(const FramelessChrome& chrome, HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
    switch (message) {
        case WM_NCCALCSIZE:
            if (wParam != 0)
                return 0;
            return std::nullopt;
        case WM_NCHITTEST: {
            POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            RECT client{};
            if (!chrome.hitTest || !ScreenToClient(window, &point) || !GetClientRect(window, &client))
                return std::nullopt;
            return chrome.hitTest(point, SIZE{client.right, client.bottom}, Utils::GetWindowDpi(window),
                                  IsZoomed(window) != FALSE);
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (chrome.minimumTrackSize) {
                const SIZE minimum = chrome.minimumTrackSize(window, Utils::GetWindowDpi(window));
                info->ptMinTrackSize = {minimum.cx, minimum.cy};
            }
            Utils::MaximizeToWorkArea(window, info);
            return 0;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace quorv
