#include <windows.h>

#include <dwmapi.h>
#include <imm.h>
#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "base/com_apartment_win.h"
#include "base/monitor_work_area_win.h"
#include "base/utf_conversion.h"
#include "lumo/core/application.h"
#include "lumo/core/frame_request.h"
#include "lumo/core/logging.h"
#include "lumo/core/theme.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/render_scheduler.h"
#include "lumo/platform/render_thread.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/text_scale.h"
#include "lumo/platform/win32_window.h"
#include "lumo/platform/window_provider_win.h"
#include "lumo/platform/window_surface.h"

namespace lumo {

namespace {

// Desktop compositor values that older SDK headers do not have.
constexpr DWORD kDwmWindowCornerPreference = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
constexpr DWORD kDwmCornerRound = 2;              // DWMWCP_ROUND

constexpr wchar_t kClassName[] = L"LUMOWindow";

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // Bind the native window to its object before any other message arrives.
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (window && message != WM_NCCREATE && message != WM_NCDESTROY) {
        bool handled = false;
        const LRESULT result = static_cast<LRESULT>(
            window->processMessage(message, static_cast<uintptr_t>(wParam), static_cast<intptr_t>(lParam), handled));
        if (handled)
            return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(instance, kClassName, &existing))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // CS_OWNDC: the OpenGL surface keeps the window's device context for its whole life, as an OpenGL context
    // needs; a common (cached) context would be handed to other windows and lose the pixel format's state.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_OWNDC;
    wc.lpfnWndProc = windowProcedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// UTF-16 of a UTF-8 title; a title that is not valid UTF-8 is widened byte by byte.
std::wstring titleText(const std::string& title) {
    std::wstring wide = base::Utf8ToWide(title);
    if (base::WideToUtf8(wide) == title)  // valid UTF-8 comes back unchanged; repaired text does not
        return wide;
    std::wstring out;
    for (char c : title)
        out.push_back(static_cast<wchar_t>(static_cast<signed char>(c)));
    return out;
}

std::string windowsErrorCode(DWORD code) {
    return std::to_string(code);
}

LPCWSTR cursorFor(Cursor kind) {
    switch (kind) {
        case Cursor::hand:
            return IDC_HAND;
        case Cursor::iBeam:
            return IDC_IBEAM;
        case Cursor::cross:
            return IDC_CROSS;
        case Cursor::move:
            return IDC_SIZEALL;
        case Cursor::resizeNorthSouth:
            return IDC_SIZENS;
        case Cursor::resizeWestEast:
            return IDC_SIZEWE;
        case Cursor::resizeNorthEastSouthWest:
            return IDC_SIZENESW;
        case Cursor::resizeNorthWestSouthEast:
            return IDC_SIZENWSE;
        case Cursor::notAllowed:
            return IDC_NO;
        case Cursor::wait:
            return IDC_WAIT;
        case Cursor::help:
            return IDC_HELP;
        default:
            return IDC_ARROW;
    }
}

void centreInWorkArea(HWND hwnd) {
    RECT win{};
    if (!GetWindowRect(hwnd, &win))
        return;
    HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info))
        return;
    const RECT work = base::UsableWorkArea(info);
    const int w = win.right - win.left;
    const int h = win.bottom - win.top;
    int x = work.left + ((work.right - work.left) - w) / 2;
    int y = work.top + ((work.bottom - work.top) - h) / 2;
    if (x + w > work.right)
        x = work.right - w;
    if (x < work.left)
        x = work.left;
    if (y + h > work.bottom)
        y = work.bottom - h;
    if (y < work.top)
        y = work.top;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

std::unique_ptr<Win32Window> Win32Window::create(const WindowOptions& options) {
    return std::make_unique<Win32Window>(options);
}

Win32Window::Win32Window(const WindowOptions& opts) : Window(opts) {
    uiThreadId_ = GetCurrentThreadId();
    dispatcher_ = std::make_shared<Win32MessageDispatcher>();
    tag_ = options.title.empty() ? std::string("Window") : options.title;
    createNativeWindow();
}

void Win32Window::createNativeWindow() {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    const bool popupKind = options.transparent || options.composited || options.popup;
    if (options.transparent || options.composited) {
        style = WS_POPUP;
        exStyle = WS_EX_NOREDIRECTIONBITMAP | WS_EX_TOOLWINDOW;
    } else if (options.popup) {
        style = WS_POPUP;
        exStyle = WS_EX_TOOLWINDOW;
    }
    if (options.topmost)
        exStyle |= WS_EX_TOPMOST;
    if (options.noActivate)
        exStyle |= WS_EX_NOACTIVATE;
    if (options.transparent && options.clickThrough)
        exStyle |= WS_EX_LAYERED | WS_EX_TRANSPARENT;

    RECT rect{0, 0, options.width, options.height};
    if (popupKind && options.positioned)
        OffsetRect(&rect, options.x, options.y);
    if (!popupKind)
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    HINSTANCE instance = GetModuleHandleW(nullptr);
    instance_ = instance;
    if (!registerWindowClass(instance))
        return;
    const std::wstring title = titleText(options.title);
    HWND hwnd = CreateWindowExW(exStyle, kClassName, title.c_str(), style, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, nullptr, nullptr, instance, this);
    if (!hwnd)
        return;
    hwnd_ = hwnd;
    automation_ = WindowProvider::createForWindow(this);
    spdlog::logger* log = getLogger("window");
    if (options.transparent && options.clickThrough && !SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA)) {
        log->error("Cannot initialize click-through window: {}", windowsErrorCode(GetLastError()));
        DestroyWindow(hwnd);
        hwnd_ = nullptr;
        return;
    }
    const UINT dpi = GetDpiForWindow(hwnd);
    scale_ = dpi > 0 ? static_cast<float>(dpi) / 96.0f : 1.0f;
    log->info("[Win32] Window created. dpi={} scale={:.2f}", dpi, scale_);
    if (GetSystemMetrics(SM_REMOTESESSION))
        log->warn("[Win32] Remote session detected. OpenGL may fail or render blank depending on the active driver.");
    if (options.popup && !options.transparent && !options.composited) {
        const DWORD corner = kDwmCornerRound;
        DwmSetWindowAttribute(hwnd, kDwmWindowCornerPreference, &corner, sizeof(corner));
    }
    Theme& shared = theme();
    shared.displayScale = scale_;
    ++shared.changeCounter;
    updateDisplayMetrics(scale_, readTextScaleFactor());
    if (!popupKind)
        centreInWorkArea(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    log->info("[Win32] Client rect: {}x{} px", cw, ch);
    surface_ = createWindowSurface(hwnd, cw, ch);
    clientWidth = cw;
    clientHeight = ch;
    if (!surface_) {
        const std::string path = logFilePath();
        log->error("[Win32] Surface creation failed. The window cannot render. Check {} for OpenGL diagnostics.",
                   path.empty() ? std::string("<console>") : path);
    }
    if (!popupKind) {
        ShowWindow(hwnd, options.noActivate ? SW_SHOWNOACTIVATE : SW_SHOW);
        UpdateWindow(hwnd);
    }
    running = true;
    open_.store(true);
}

Win32Window::~Win32Window() {
    // UI Automation calls in progress finish before the window goes; later ones find no window.
    if (automation_)
        automation_->detach();
    if (dispatcher_)
        dispatcher_->shutdown();
    if (hwnd_ && IsWindow(static_cast<HWND>(hwnd_))) {
        if (onUiThread()) {
            DestroyWindow(static_cast<HWND>(hwnd_));
        } else {
            // Only the UI thread may destroy the window; unbind it so no message reaches this object again.
            SetWindowLongPtrW(static_cast<HWND>(hwnd_), GWLP_USERDATA, 0);
            PostMessageW(static_cast<HWND>(hwnd_), WM_CLOSE, 0, 0);
        }
    }
    if (renderThread_) {
        renderThread_->stop();
        renderThread_.reset();
    }
    pendingMove_.reset();
    // The widget tree goes with the Window part. The surface went with the native window (WM_DESTROY) or, when
    // another thread drops the window, goes with this object, after the frames, which have all stopped.
    {
        std::lock_guard<std::recursive_mutex> lock(frameMutex);
        if (root)
            root->attach(nullptr);
    }
    if (automation_)
        automation_->Release();
}

void Win32Window::raiseAutomationEvents() {
    if (automation_)
        automation_->raiseAutomationEvents();
}

bool Win32Window::announce(const std::string& text, const std::string& activityId) {
    return automation_ != nullptr && automation_->announce(text, activityId);
}

bool Win32Window::onUiThread() const {
    return GetCurrentThreadId() == uiThreadId_;
}

bool Win32Window::isOpen() const {
    return hwnd_ && IsWindow(static_cast<HWND>(hwnd_));
}

void Win32Window::close() {
    if (hwnd_)
        PostMessageW(static_cast<HWND>(hwnd_), WM_CLOSE, 0, 0);
}

void Win32Window::run() {
    startRenderThread();
    while (open_.load()) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                open_.store(false);
                running = false;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        if (!isOpen())
            break;
        // Sleep until a message arrives: every way the window can end reaches this thread as one (only this
        // thread can destroy it, and a message sent from elsewhere is taken by the peek above, after which
        // the open check runs), so an idle window never wakes.
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    stopRenderThread();
}

size_t Win32Window::pumpMessagesCounted() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return runUiTasks();
}

void Win32Window::show() {
    if (!onUiThread() || !isOpen())
        return;
    if (!isRenderThreadRunning()) {
        runFrameTasks();
        onRender();
    }
    startRenderThread();
    ShowWindow(static_cast<HWND>(hwnd_), options.noActivate ? SW_SHOWNOACTIVATE : SW_SHOW);
    options.frameRequests->requestFrameFor(this);  // a shown window's per-frame callback paces again
}

void Win32Window::hide() {
    if (!onUiThread() || !isOpen())
        return;
    ShowWindow(static_cast<HWND>(hwnd_), SW_HIDE);
    // A window shown again draws its first frame anew, with a tree of new text layouts: the entries its last
    // first frame left would never be drawn again.
    releaseUiThreadRenderCaches();
}

void Win32Window::releaseUiThreadRenderCaches() {
    // The UI thread lives on: what this window's frames left in its render caches (text bitmaps, glyph
    // outlines and the layouts they hold, shadow rasters) goes with the window. Another window drawing on this
    // thread draws its texts again.
    if (!drewOnUiThread_)
        return;
    resetRenderCaches();
    drewOnUiThread_ = false;
}

bool Win32Window::setPosition(int x, int y) {
    if (!onUiThread() || !isOpen())
        return false;
    return SetWindowPos(static_cast<HWND>(hwnd_), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Win32Window::setBoundsAndRoot(int x, int y, int width, int height, std::shared_ptr<Widget> newRoot) {
    if (!onUiThread() || !isOpen() || width <= 0 || height <= 0 || !newRoot)
        return false;
    const bool wasRunning = isRenderThreadRunning();
    stopRenderThread();
    bool ok = false;
    try {
        swapRoot(std::move(newRoot));
        resizeFailed_ = false;
        synchronousResize_ = true;
        const BOOL moved = SetWindowPos(static_cast<HWND>(hwnd_), nullptr, x, y, width, height,
                                        SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER);
        synchronousResize_ = false;
        if (moved && !resizeFailed_) {
            onRender();
            ok = true;
        }
    } catch (const std::exception& e) {
        synchronousResize_ = false;
        getLogger("window")->error("Bounds/content update failed: {}", e.what());
    } catch (...) {
        synchronousResize_ = false;
        getLogger("window")->error("Bounds/content update failed: unknown exception");
    }
    // The render thread comes back on every path, or the window would freeze.
    if (wasRunning)
        startRenderThread();
    return ok;
}

bool Win32Window::replaceRoot(std::shared_ptr<Widget> newRoot) {
    if (!onUiThread() || !isOpen() || !newRoot || isRenderThreadRunning())
        return false;
    swapRoot(std::move(newRoot));
    options.frameRequests->requestFrameFor(this);
    return true;
}

void Win32Window::swapRoot(std::shared_ptr<Widget> newRoot) {
    // Tasks queued for the old tree reach it before it goes.
    runFrameTasks();
    setRootWidget(nullptr);
    setRootWidget(std::move(newRoot));
}

bool Win32Window::setTopmost(bool on) {
    if (!onUiThread() || !isOpen())
        return false;
    if (!SetWindowPos(static_cast<HWND>(hwnd_), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE))
        return false;
    options.topmost = on;
    return true;
}

namespace {
// Sets or clears extended-style bits; fails only when the call returns 0 with a last error set.
bool changeExStyle(HWND hwnd, LONG_PTR bits, bool on, LONG_PTR* previous = nullptr) {
    const LONG_PTR old = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (previous)
        *previous = old;
    const LONG_PTR next = on ? (old | bits) : (old & ~bits);
    SetLastError(0);
    if (SetWindowLongPtrW(hwnd, GWL_EXSTYLE, next) == 0 && GetLastError() != 0)
        return false;
    return true;
}
}  // namespace

bool Win32Window::setNoActivate(bool on) {
    if (!onUiThread() || !isOpen())
        return false;
    if (!changeExStyle(static_cast<HWND>(hwnd_), WS_EX_NOACTIVATE, on))
        return false;
    options.noActivate = on;
    return true;
}

bool Win32Window::setClickThrough(bool on) {
    if (!onUiThread() || !isOpen())
        return false;
    if (on && !options.transparent)
        return false;
    HWND hwnd = static_cast<HWND>(hwnd_);
    LONG_PTR previous = 0;
    if (!changeExStyle(hwnd, WS_EX_LAYERED | WS_EX_TRANSPARENT, on, &previous))
        return false;
    if (on && !SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA)) {
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, previous);
        return false;
    }
    options.clickThrough = on;
    if (on && GetCapture() == hwnd)
        ReleaseCapture();
    return true;
}

Point Win32Window::screenToLogical(Point p) const {
    POINT origin{0, 0};
    if (!hwnd_ || !ClientToScreen(static_cast<HWND>(hwnd_), &origin))
        return p;
    return {(p.x - static_cast<float>(origin.x)) / scale_, (p.y - static_cast<float>(origin.y)) / scale_};
}

Point Win32Window::logicalToScreen(Point p) const {
    POINT origin{0, 0};
    if (!hwnd_ || !ClientToScreen(static_cast<HWND>(hwnd_), &origin))
        return p;
    return {p.x * scale_ + static_cast<float>(origin.x), p.y * scale_ + static_cast<float>(origin.y)};
}

void Win32Window::setCursor(Cursor kind) {
    cursorKind_.store(kind);
    if (kind == Cursor::hidden) {
        SetCursor(nullptr);
        return;
    }
    SetCursor(LoadCursorW(nullptr, cursorFor(kind)));
}

void Win32Window::startRenderThread() {
    if (renderThread_ && renderThread_->isRunning()) {
        if (renderThread_->isPaused()) {
            if (surface_)
                surface_->endFrame();  // the surface goes back to the render thread
            renderThread_->resume();
        }
        return;
    }
    if (!surface_) {
        getLogger("window")->error("[Win32] Render thread not started because no surface is available.");
        return;
    }
    getLogger("window")->info("[Win32] Starting render thread hwnd={} size={}x{}", hwnd_, clientWidth, clientHeight);
    surface_->endFrame();
    if (!renderThread_)
        renderThread_ = std::make_unique<RenderThread>();
    renderThread_->start(this);
}

void Win32Window::releaseSurface() {
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    surface_.reset();
}

void Win32Window::stopRenderThread() {
    if (renderThread_)
        renderThread_->stop();
}

void Win32Window::pauseRenderThread() {
    if (renderThread_)
        renderThread_->pause();
}

bool Win32Window::isRenderThreadPaused() const {
    return renderThread_ && renderThread_->isRunning() && renderThread_->isPaused();
}

bool Win32Window::isRenderThreadRunning() const {
    return renderThread_ && renderThread_->isRunning() && !renderThread_->isPaused();
}

bool Win32Window::isRenderThread() const {
    const uint32_t id = renderThreadId_.load();
    return id != 0 && id == GetCurrentThreadId();
}

void Win32Window::syncPresentation(int width, int height) {
    std::unique_lock<std::mutex> lock(presentMutex_);
    if (pendingPresentSerial_ != presentedSerial_ && width == pendingPresentWidth_ && height == pendingPresentHeight_) {
        presentedSerial_ = pendingPresentSerial_;
        presentCondition_.notify_all();
        lock.unlock();
        DwmFlush();
    }
}

void Win32Window::postToUiThread(Task task) {
    if (!dispatcher_)
        return;
    dispatcher_->postUiTask(std::move(task));
    if (hwnd_ && IsWindow(static_cast<HWND>(hwnd_)))
        PostMessageW(static_cast<HWND>(hwnd_), kWakeUiTasksMessage, 0, 0);
}

void Win32Window::postToRenderThread(Task task) {
    if (!dispatcher_)
        return;
    dispatcher_->postFrameTask(std::move(task));
    options.frameRequests->requestFrameFor(this);  // posted tasks run at the start of the next frame
}

size_t Win32Window::runUiTasks() {
    return dispatcher_ ? dispatcher_->pollUiTasks() : 0;
}

size_t Win32Window::runFrameTasks() {
    return dispatcher_ ? dispatcher_->pollFrameTasks() : 0;
}

FrameOutcome Win32Window::onRender() {
    if (onUiThread())
        drewOnUiThread_ = true;
    return renderWindowFrame(*this, surface_.get(), damageState_, forcesFullFrames(), tag_);
}

void Win32Window::resizeSurface(int width, int height) {
    if (surface_)
        surface_->resize(width, height);
}

void Win32Window::updateImePosition(float x, float y) {
    const std::optional<ImeCaretPlacement> place = imeCaretPlacement(x, y, scale_);
    if (!place)
        return;
    if (!onUiThread()) {
        postToUiThread([this, x, y] { updateImePosition(x, y); });
        return;
    }
    HWND hwnd = static_cast<HWND>(hwnd_);
    HIMC context = hwnd ? ImmGetContext(hwnd) : nullptr;
    if (!context)
        return;
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = {place->x, place->y};
    composition.rcArea = {place->left, place->top, place->right, place->bottom};
    ImmSetCompositionWindow(context, &composition);
    CANDIDATEFORM candidate{};
    candidate.dwIndex = 0;
    candidate.dwStyle = CFS_CANDIDATEPOS;
    candidate.ptCurrentPos = {place->x, place->y};
    candidate.rcArea = composition.rcArea;
    ImmSetCandidateWindow(context, &candidate);
    ImmReleaseContext(hwnd, context);
}

void Win32Window::cancelImeComposition() {
    if (!onUiThread()) {
        postToUiThread([this] { cancelImeComposition(); });
        return;
    }
    HWND hwnd = static_cast<HWND>(hwnd_);
    if (HIMC context = hwnd ? ImmGetContext(hwnd) : nullptr) {
        ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
        ImmReleaseContext(hwnd, context);
    }
    imeResultChars_.clear();
}

void installPlatformApplication(Application& app) {
    app.setWindowFactory(
        [](const WindowOptions& options) -> std::unique_ptr<Window> { return Win32Window::create(options); });
    app.setLeaseProvider([]() -> std::shared_ptr<void> { return detail::acquireRuntimeLease(); });
    // The thread that initialises the toolkit joins a single-threaded COM apartment.
    app.setThreadSetUp([] {
        auto apartment = std::make_shared<std::optional<base::ScopedComApartment>>();
        apartment->emplace(base::ComApartmentKind::SingleThreaded);
        return std::function<void()>([apartment] { apartment->reset(); });
    });
}

}  // namespace lumo
