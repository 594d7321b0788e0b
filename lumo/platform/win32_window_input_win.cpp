#include <windows.h>

#include <imm.h>

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "base/utf_conversion.h"
#include "lumo/core/application.h"
#include "lumo/core/event.h"
#include "lumo/core/logging.h"
#include "lumo/core/theme.h"
#include "lumo/platform/dpi_change.h"
#include "lumo/platform/key_map.h"
#include "lumo/platform/layered_surface.h"
#include "lumo/platform/render_thread.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/text_scale.h"
#include "lumo/platform/win32_window.h"
#include "lumo/platform/window_provider_win.h"

namespace lumo {

namespace {

int signedLow(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uintptr_t>(v) & 0xFFFF));
}
int signedHigh(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>((static_cast<uintptr_t>(v) >> 16) & 0xFFFF));
}

// The application's main window, whose end ends the thread's message loop: the first window the application
// made, unless another window owns it. A program whose own windows only share the application's frames (they
// are not in its list) has its first context menu first in the list, owned by the window it was opened for:
// closing that menu must leave the program running.
bool isApplicationMainWindow(const Win32Window* w, HWND hwnd) {
    if (!w->options.application)
        return false;
    const auto& windows = w->options.application->windows;
    return !windows.empty() && windows.front().get() == w && GetWindow(hwnd, GW_OWNER) == nullptr;
}

}  // namespace

intptr_t Win32Window::processMessage(unsigned message, uintptr_t wParam, intptr_t lParam, bool& handled) {
    handled = false;
    HWND hwnd = static_cast<HWND>(hwnd_);
    switch (message) {
        case WM_DESTROY:
            stopRenderThread();
            releaseSurface();
            releaseUiThreadRenderCaches();
            // UI Automation drops what it holds for the window (its element and the clients' references).
            if (automation_)
                UiaReturnRawElementProvider(hwnd, 0, 0, nullptr);
            open_.store(false);
            running = false;
            if (isApplicationMainWindow(this, hwnd))
                PostQuitMessage(0);
            return 0;
        case WM_GETOBJECT:
            if (static_cast<LONG>(static_cast<DWORD>(lParam)) == uia::kRootObjectId && automation_) {
                handled = true;
                return UiaReturnRawElementProvider(hwnd, wParam, lParam, automation_);
            }
            return 0;
        case WM_SIZE:
            onSize(LOWORD(lParam), HIWORD(lParam));
            handled = true;
            return 0;
        case WM_ACTIVATE:
            handleActivate(LOWORD(wParam) != WA_INACTIVE);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            requestRepaint({0, 0, 0, 0}, "Win32Window::OnPaint");
            handled = true;
            return 0;
        }
        case WM_CLOSE:
            if (onClose && !onClose()) {
                handled = true;
                return 0;
            }
            return 0;
        case WM_ERASEBKGND:
            handled = true;
            return 1;
        case WM_SETTINGCHANGE: {
            const float text = readTextScaleFactor();
            if (text != textScale) {
                getLogger("window")->info("[Win32] Text scale changed: {:.2f}", text);
                updateDisplayMetrics(scale_, text);
            }
            return 0;
        }
        case WM_SETCURSOR:
            if (LOWORD(lParam) == HTCLIENT) {
                setCursor(cursorKind_.load());
                handled = true;
                return TRUE;
            }
            return 0;
        case WM_MOUSEACTIVATE:
            if (options.noActivate) {
                handled = true;
                return MA_NOACTIVATE;
            }
            return 0;
        case WM_GETMINMAXINFO:
            handled = onGetMinMaxInfo(reinterpret_cast<void*>(lParam));
            return 0;
        case WM_NCHITTEST:
            if (options.clickThrough && options.transparent) {
                handled = true;
                return HTTRANSPARENT;
            }
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
            handled = onKey(message, wParam);
            return 0;
        case WM_CHAR:
            onChar(static_cast<uint16_t>(wParam));
            handled = true;
            return 0;
        case WM_IME_STARTCOMPOSITION:
            imeResultChars_.clear();
            postToRenderThread([this] { dispatchComposition(); });
            handled = true;
            return 0;
        case WM_IME_COMPOSITION:
            handled = onImeComposition(lParam);
            return 0;
        case WM_IME_ENDCOMPOSITION:
            postToRenderThread([this] {
                std::lock_guard<std::recursive_mutex> lock(frameMutex);
                std::shared_ptr<Widget> client = imeClient.lock();
                imeClient.reset();
                imeComposing = false;
                if (client && client->window() == this) {
                    CompositionEvent end(kEventCompositionEnd, std::string(), 0);
                    client->onEvent(end);
                }
            });
            handled = true;
            return 0;
        case WM_IME_CHAR:
            if (!imeResultChars_.consumeEcho(static_cast<uint16_t>(wParam)))
                onChar(static_cast<uint16_t>(wParam));
            handled = true;
            return 0;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            onMouseMessage(message, wParam, lParam);
            return 0;
        case WM_MOUSEWHEEL:
            onMouseWheel(wParam, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            onCaptureChanged(lParam);
            return 0;
        case WM_MOUSELEAVE:
            onMouseLeave();
            handled = true;
            return 0;
        case WM_GETDPISCALEDSIZE: {
            RECT bounds{};
            if (!GetWindowRect(hwnd, &bounds))
                return 0;
            const std::optional<WindowExtent> size = dpiScaledSizeAnswer(
                options.keepsScreenBounds, {bounds.right - bounds.left, bounds.bottom - bounds.top});
            if (!size)
                return 0;
            auto* answer = reinterpret_cast<SIZE*>(lParam);
            answer->cx = size->width;
            answer->cy = size->height;
            handled = true;
            return TRUE;
        }
        case WM_DPICHANGED:
            onDpiChanged(LOWORD(wParam), reinterpret_cast<const void*>(lParam));
            handled = true;
            return 0;
        case kRestoreLayeredStyleMessage:
            // The render thread's layered presenter found the style unusable (see layered_surface.h).
            restoreLayeredStyle(hwnd_);
            requestRepaint({});
            handled = true;
            return 0;
        case kWakeUiTasksMessage:
            try {
                runUiTasks();
            } catch (const std::exception& e) {
                getLogger("window")->error("UI task failed: {}", e.what());
            } catch (...) {
                getLogger("window")->error("UI task failed with an unknown exception");
            }
            handled = true;
            return 0;
        default:
            return 0;
    }
}

void Win32Window::onSize(int width, int height) {
    getLogger("window")->debug("[Win32] OnSize event: {}x{}", width, height);
    if (width == 0 || height == 0)
        return;
    if (synchronousResize_) {
        try {
            onSizeChanged(width, height);
            onRender();
        } catch (const std::exception& e) {
            resizeFailed_ = true;
            getLogger("window")->error("Bounds/content resize failed: {}", e.what());
        } catch (...) {
            resizeFailed_ = true;
            getLogger("window")->error("Bounds/content resize failed: unknown exception");
        }
        return;
    }
    if (isRenderThreadRunning() && surface_ && surface_->capabilities().gpu) {
        uint64_t serial = 0;
        {
            std::lock_guard<std::mutex> lock(presentMutex_);
            if (width != pendingPresentWidth_ || height != pendingPresentHeight_) {
                pendingPresentWidth_ = width;
                pendingPresentHeight_ = height;
                ++pendingPresentSerial_;
            }
            serial = pendingPresentSerial_;
        }
        onSizeChanged(width, height);
        requestRepaint({0, 0, 0, 0}, "Win32Window::OnSize");
        renderThread_->wake();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (std::chrono::steady_clock::now() < deadline && isRenderThreadRunning()) {
            {
                std::unique_lock<std::mutex> lock(presentMutex_);
                if (presentCondition_.wait_for(lock, std::chrono::milliseconds(2),
                                               [&] { return presentedSerial_ >= serial; }))
                    break;
            }
            runUiTasks();
        }
        return;
    }
    onSizeChanged(width, height);
}

void Win32Window::onMouseMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
    HWND hwnd = static_cast<HWND>(hwnd_);
    if (message != WM_MOUSEMOVE)
        dropPendingMove();
    const int px = signedLow(lParam);
    const int py = signedHigh(lParam);
    const float x = static_cast<float>(px) / scale_;
    const float y = static_cast<float>(py) / scale_;
    const uint32_t mods = mouseModifiersFromKeyState(wParam);
    switch (message) {
        case WM_MOUSEMOVE:
            if (buttons_.pressed != 0) {
                dropPendingMove();
                postToRenderThread([this, x, y, mods] {
                    dispatchMouseMove(x, y, mods);
                    noteWhetherLeaveMatters();
                });
            } else {
                if (!pendingMove_)
                    pendingMove_ = std::make_shared<CoalescedPointerMove>();
                if (pendingMove_->store(px, py, mods)) {
                    std::shared_ptr<CoalescedPointerMove> record = pendingMove_;
                    const float s = scale_;
                    postToRenderThread([this, record, s] {
                        int rx = 0, ry = 0;
                        uint32_t rm = 0;
                        record->take(rx, ry, rm);
                        dispatchMouseMove(static_cast<float>(rx) / s, static_cast<float>(ry) / s, rm);
                        noteWhetherLeaveMatters();
                    });
                }
            }
            followLeaveTracking();
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: {
            const bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
            const bool dbl = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
            const int button = left ? kButtonPrimary : kButtonSecondary;
            buttons_.press(button);
            SetCapture(hwnd);
            postToRenderThread([this, x, y, button, mods, dbl] { dispatchMouseDown(x, y, button, mods, dbl); });
            return;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            const int button = message == WM_LBUTTONUP ? kButtonPrimary : kButtonSecondary;
            postToRenderThread([this, x, y, button, mods] {
                dispatchMouseUp(x, y, button, mods);
                noteWhetherLeaveMatters();  // the pointer is no longer held
            });
            if (buttons_.release(button) && GetCapture() == hwnd)
                ReleaseCapture();
            return;
        }
        default:
            return;
    }
}

void Win32Window::onMouseWheel(uintptr_t wParam, intptr_t lParam) {
    dropPendingMove();
    POINT p{signedLow(lParam), signedHigh(lParam)};
    ScreenToClient(static_cast<HWND>(hwnd_), &p);
    const float x = static_cast<float>(p.x) / scale_;
    const float y = static_cast<float>(p.y) / scale_;
    const float delta = wheelNotches(static_cast<int16_t>(HIWORD(wParam)));
    const uint32_t mods = mouseModifiersFromKeyState(wParam);
    postToRenderThread([this, x, y, delta, mods] { dispatchWheel(x, y, 0.0f, delta, mods); });
}

void Win32Window::onMouseLeave() {
    dropPendingMove();
    trackingLeave_ = false;
    postToRenderThread([this] {
        std::lock_guard<std::recursive_mutex> lock(frameMutex);
        std::shared_ptr<Widget> hovered =
            focusManager.hoveredWidget() ? focusManager.hoveredWidget()->shared_from_this() : nullptr;
        if (hovered && root && isInSubtree(root.get(), hovered.get())) {
            MouseEvent leave(kEventMouseLeave, 0, 0);
            hovered->onEvent(leave);
        }
        focusManager.updateHover(nullptr);
        noteWhetherLeaveMatters();
    });
}

void Win32Window::noteWhetherLeaveMatters() {
    const bool matters = pointerLeaveMatters();
    if (leaveMatters_.exchange(matters) != matters)
        postToUiThread([this] { followLeaveTracking(); });
}

void Win32Window::followLeaveTracking() {
    const bool wanted = leaveMatters_.load();
    if (wanted == trackingLeave_)
        return;
    // Asked while the pointer is already outside, the leave is reported at once.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = wanted ? TME_LEAVE : TME_LEAVE | TME_CANCEL;
    track.hwndTrack = static_cast<HWND>(hwnd_);
    if (TrackMouseEvent(&track) || !wanted)
        trackingLeave_ = wanted;
}

void Win32Window::onCaptureChanged(intptr_t lParam) {
    if (reinterpret_cast<HWND>(lParam) == static_cast<HWND>(hwnd_))
        return;
    buttons_.pressed = 0;
    postToRenderThread([this] {
        std::lock_guard<std::recursive_mutex> lock(frameMutex);
        Widget* captured = focusManager.pointerCapture();
        if (captured && root && isInSubtree(root.get(), captured)) {
            std::shared_ptr<Widget> keep = captured->shared_from_this();
            Event cancel(kEventCancel);
            keep->onEvent(cancel);
        }
        focusManager.flushPendingEvents();
        focusManager.releasePointerCapture();
    });
}

bool Win32Window::onKey(unsigned message, uintptr_t wParam) {
    int mods = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= kModShift;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= kModCtrl;
    if (GetKeyState(VK_MENU) < 0)
        mods |= kModAlt;
    keyModifiers_ = mods;
    const int code = keyCodeFromVirtualKey(static_cast<unsigned>(wParam));
    const bool down = message == WM_KEYDOWN;
    postToRenderThread([this, code, mods, down] { dispatchKey(code, mods, down); });
    return down && keyDownIsAnswered(code);
}

void Win32Window::onChar(uint16_t unit) {
    if (const std::optional<uint32_t> cp = surrogates_.feed(unit)) {
        const uint32_t codePoint = *cp;
        postToRenderThread([this, codePoint] { dispatchChar(codePoint); });
    }
}

bool Win32Window::onImeComposition(intptr_t lParam) {
    HWND hwnd = static_cast<HWND>(hwnd_);
    HIMC context = ImmGetContext(hwnd);
    if (!context)
        return false;
    bool posted = false;
    // Sends a composition event to the IME client when it is still the active focused widget inside the root.
    auto deliver = [this](int type, std::string text, size_t caret) {
        std::lock_guard<std::recursive_mutex> lock(frameMutex);
        if (!imeComposing)
            dispatchComposition();
        std::shared_ptr<Widget> client = imeClient.lock();
        if (focusManager.windowActive && client && client.get() == focusedWidget()) {
            CompositionEvent e(type, std::move(text), caret);
            client->onEvent(e);
        } else {
            imeClient.reset();
        }
    };
    if (lParam & GCS_RESULTSTR) {
        const LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
        if (bytes >= 0) {
            std::u16string result(static_cast<size_t>(bytes) / sizeof(wchar_t), u'\0');
            if (bytes > 0)
                ImmGetCompositionStringW(context, GCS_RESULTSTR, result.data(), static_cast<DWORD>(bytes));
            imeResultChars_.append(reinterpret_cast<const uint16_t*>(result.data()), result.size());
            std::string text = base::Utf16ToUtf8(result);
            postToRenderThread([deliver, text] { deliver(kEventCompositionCommit, text, 0); });
            posted = true;
        }
    }
    if (lParam & (GCS_COMPSTR | GCS_CURSORPOS)) {
        const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
        if (bytes >= 0) {
            std::u16string comp(static_cast<size_t>(bytes) / sizeof(wchar_t), u'\0');
            if (bytes > 0)
                ImmGetCompositionStringW(context, GCS_COMPSTR, comp.data(), static_cast<DWORD>(bytes));
            const LONG cursor = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
            const size_t caret =
                codePointIndexFromUtf16Offset(reinterpret_cast<const uint16_t*>(comp.data()), comp.size(), cursor);
            std::string text = base::Utf16ToUtf8(comp);
            postToRenderThread([deliver, text, caret] { deliver(kEventCompositionUpdate, text, caret); });
            posted = true;
        }
    }
    ImmReleaseContext(hwnd, context);
    return posted;
}

void Win32Window::handleActivate(bool active) {
    // The widgets hear of it on the render thread, which owns them; the host's callback runs here. Only what
    // the change repaints is drawn (the focused widget, when the active state changed): the window's pixels
    // stay with its presenter across an activation, so a repeated or unchanged activation draws no frame.
    postToRenderThread([this, active] { applyWindowActive(active); });
    if (Window::onActivate)
        Window::onActivate(active);
}

void Win32Window::onDpiChanged(unsigned dpi, const void* suggested) {
    scale_ = static_cast<float>(dpi) / 96.0f;
    getLogger("window")->info("[Win32] DPI changed: {} scale={:.2f}", dpi, scale_);
    Theme& shared = theme();
    shared.displayScale = scale_;
    ++shared.changeCounter;
    updateDisplayMetrics(scale_, textScale);
    std::optional<WindowBounds> offered;
    if (const RECT* r = static_cast<const RECT*>(suggested))
        offered = WindowBounds{r->left, r->top, r->right, r->bottom};
    if (const std::optional<WindowBounds> bounds =
            boundsAfterDpiChange(options.keepsScreenBounds, offered ? &*offered : nullptr)) {
        SetWindowPos(static_cast<HWND>(hwnd_), nullptr, bounds->left, bounds->top, bounds->width(), bounds->height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    requestRepaint({0, 0, 0, 0}, "Win32Window::OnDpiChanged");
}

bool Win32Window::onGetMinMaxInfo(void* infoPtr) {
    if (options.minWidth < 1 && options.minHeight < 1)
        return false;
    HWND hwnd = static_cast<HWND>(hwnd_);
    UINT dpi = hwnd ? GetDpiForWindow(hwnd) : 0;
    if (dpi == 0)
        dpi = 96;
    const int w = static_cast<int>(std::ceil(static_cast<double>(std::max(options.minWidth, 0)) * dpi / 96.0));
    const int h = static_cast<int>(std::ceil(static_cast<double>(std::max(options.minHeight, 0)) * dpi / 96.0));
    RECT rect{0, 0, w, h};
    AdjustWindowRectExForDpi(&rect, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), dpi);
    auto* info = static_cast<MINMAXINFO*>(infoPtr);
    if (options.minWidth >= 1)
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, rect.right - rect.left);
    if (options.minHeight >= 1)
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, rect.bottom - rect.top);
    return true;
}

}  // namespace lumo
