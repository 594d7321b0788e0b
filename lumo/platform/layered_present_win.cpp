#include <windows.h>

#include "lumo/platform/gpu_support.h"
#include "lumo/platform/layered_surface.h"
#include "lumo/platform/render_log.h"

namespace lumo {
namespace {

void setLayeredStyleAfresh(HWND hwnd) {
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (style & WS_EX_LAYERED)
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style & ~LONG_PTR(WS_EX_LAYERED));
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
}

// True when the style was set here (the calling thread owns the window); otherwise the owner is asked
// with a posted message, which never waits.
bool requestLayeredStyle(HWND hwnd) {
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) {
        setLayeredStyleAfresh(hwnd);
        return true;
    }
    PostMessageW(hwnd, kRestoreLayeredStyleMessage, 0, 0);
    return false;
}

// Shows a top-down premultiplied BGRA bitmap as the content of a layered window (per-pixel alpha).
class LayeredWindowPresenter final : public LayeredPresenter {
public:
    explicit LayeredWindowPresenter(HWND hwnd) : hwnd_(hwnd), memoryDc_(CreateCompatibleDC(nullptr)) {}

    ~LayeredWindowPresenter() override {
        dropBitmap();
        if (memoryDc_)
            DeleteDC(memoryDc_);
    }

    bool alive() const override { return IsWindow(hwnd_) != FALSE; }
    void* window() const override { return hwnd_; }

    std::uint32_t* allocate(int width, int height) override {
        if (!memoryDc_)
            return nullptr;
        if (bitmap_ && width == width_ && height == height_)
            return bits_;
        dropBitmap();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(memoryDc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap_ || !bits) {
            renderlog::error(fmt::format("[Software] CreateDIBSection failed hwnd={} size={}x{} error={}",
                                         static_cast<void*>(hwnd_), width, height, systemErrorText(GetLastError())));
            dropBitmap();
            return nullptr;
        }
        previous_ = SelectObject(memoryDc_, bitmap_);
        bits_ = static_cast<std::uint32_t*>(bits);
        width_ = width;
        height_ = height;
        return bits_;
    }

    bool refusedStaleFrame() const override { return stale_; }

    bool show(int width, int height) override { return present(width, height, nullptr); }

    bool showPart(int width, int height, int left, int top, int right, int bottom) override {
        const RECT dirty{left, top, right, bottom};
        return present(width, height, &dirty);
    }

private:
    bool present(int width, int height, const RECT* dirty) {
        stale_ = false;
        if (!bitmap_ || width != width_ || height != height_)
            return false;
        RECT bounds{};
        if (!GetWindowRect(hwnd_, &bounds))
            return false;
        const LayeredFrameSizeGuard::Decision decision = sizeGuard_.decide(
            width, height, bounds.right - bounds.left, bounds.bottom - bounds.top, IsIconic(hwnd_) != FALSE);
        if (decision == LayeredFrameSizeGuard::Decision::Refuse) {
            stale_ = true;
            return false;
        }
        const DWORD flags = decision == LayeredFrameSizeGuard::Decision::Show ? ULW_EX_NORESIZE : 0;
        GdiFlush();  // the renderer wrote the section's memory directly
        if (update(flags, dirty))
            return true;
        const DWORD firstError = GetLastError();
        if (firstError == ERROR_INCORRECT_SIZE) {
            stale_ = true;  // resized between the check and the update
            return false;
        }
        // The window lost its layered style (click-through switched off), or it carries constant layered
        // attributes, which rule out per-pixel updates until the style is set again. From another thread
        // the owner is asked to do it, and a later frame shows.
        if (requestLayeredStyle(hwnd_) && update(flags, dirty)) {
            failures_.succeeded();
            return true;
        }
        if (failures_.failed())
            renderlog::error(fmt::format("[Software] UpdateLayeredWindow failed hwnd={} size={}x{} error={}",
                                         static_cast<void*>(hwnd_), width, height, systemErrorText(firstError)));
        return false;
    }

    // With ULW_EX_NORESIZE the window system refuses the frame when the window's size differs from it.
    // `dirty`: the part that changed since the last update (null: all of it).
    bool update(DWORD flags, const RECT* dirty) {
        SIZE size{width_, height_};
        POINT source{0, 0};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UPDATELAYEREDWINDOWINFO info{};
        info.cbSize = sizeof(info);
        info.psize = &size;
        info.hdcSrc = memoryDc_;
        info.pptSrc = &source;
        info.pblend = &blend;
        info.dwFlags = ULW_ALPHA | flags;
        info.prcDirty = dirty;
        return UpdateLayeredWindowIndirect(hwnd_, &info) != FALSE;
    }

    void dropBitmap() {
        if (previous_ && memoryDc_)
            SelectObject(memoryDc_, previous_);
        previous_ = nullptr;
        if (bitmap_)
            DeleteObject(bitmap_);
        bitmap_ = nullptr;
        bits_ = nullptr;
        width_ = height_ = 0;
    }

    HWND hwnd_;
    HDC memoryDc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    FailureReport failures_;
    LayeredFrameSizeGuard sizeGuard_;
    bool stale_ = false;
};

}  // namespace

std::unique_ptr<LayeredPresenter> createLayeredPresenter(void* window) {
    HWND hwnd = static_cast<HWND>(window);
    if (!hwnd || !IsWindow(hwnd))
        return nullptr;
    // Per-pixel updates need the layered style without constant attributes: set it afresh when it is
    // missing or carries them.
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!(style & WS_EX_LAYERED) || GetLayeredWindowAttributes(hwnd, nullptr, &alpha, &flags))
        requestLayeredStyle(hwnd);
    return std::make_unique<LayeredWindowPresenter>(hwnd);
}

void restoreLayeredStyle(void* window) {
    HWND hwnd = static_cast<HWND>(window);
    if (hwnd && IsWindow(hwnd))
        setLayeredStyleAfresh(hwnd);
}

}  // namespace lumo
