#include <windows.h>

#include <string>

#include "lumo/platform/gpu_support.h"
#include "lumo/platform/render_log.h"
#include "lumo/platform/software_surface.h"

namespace lumo::detail {

bool softwareWindowAlive(void* window) {
    return window && IsWindow(static_cast<HWND>(window));
}

bool presentSoftwareFrame(void* window, const std::uint32_t* pixels, int width, int height) {
    HWND hwnd = static_cast<HWND>(window);
    HDC dc = GetDC(hwnd);
    if (!dc) {
        renderlog::error(fmt::format("[Software] GetDC failed error={}", systemErrorText(GetLastError())));
        return false;
    }
    bool result = false;
    if (IsWindow(hwnd)) {
        renderlog::traceFormat("[Software] StretchDIBits begin hwnd={} size={}x{}", window, width, height);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const int rows =
            StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
        if (rows == 0 || rows == static_cast<int>(GDI_ERROR)) {
            renderlog::error(fmt::format("[Software] StretchDIBits failed hwnd={} size={}x{} error={}", window, width,
                                         height, systemErrorText(GetLastError())));
        } else {
            renderlog::traceFormat("[Software] StretchDIBits end rows={}", rows);
            result = true;
        }
    }
    ReleaseDC(hwnd, dc);
    return result;
}

}  // namespace lumo::detail
