#include "app/frames/window_impl_win.h"

#include <exception>
#include <mutex>
#include <set>
#include <string>

#include "app/util/debug_log.h"

namespace quorv {
namespace {

// The frame whose window is being created on this thread: bound to the window at its first message.
thread_local WindowImpl* t_creating = nullptr;

std::mutex& ClassLock() {
    static std::mutex lock;
    return lock;
}

std::set<std::wstring>& RegisteredClasses() {
    static std::set<std::wstring> classes;
    return classes;
}

}  // namespace

bool RegisterWindowClassOnce(const WindowClassInfo& classInfo, WNDPROC startProc) {
    if (classInfo.name == nullptr || *classInfo.name == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::lock_guard guard(ClassLock());
    if (RegisteredClasses().count(classInfo.name) != 0) {
        return true;
    }
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.style = classInfo.style;
    cls.lpfnWndProc = startProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.hCursor = classInfo.cursor != nullptr ? LoadCursorW(nullptr, classInfo.cursor) : nullptr;
    cls.hbrBackground =
        classInfo.backgroundColor >= 0 ? reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(classInfo.backgroundColor + 1)) : nullptr;
    cls.hIcon = classInfo.icon;
    cls.lpszClassName = classInfo.name;
    if (RegisterClassExW(&cls) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    RegisteredClasses().insert(classInfo.name);
    return true;
}

WindowImpl::~WindowImpl() {
    if (window_ != nullptr && ::IsWindow(window_) && FromHandle(window_) == this) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    }
    window_ = nullptr;
}

WNDPROC WindowImpl::GetWindowProc() {
    return &WindowImpl::WindowProc;
}

void WindowImpl::OnFinalMessage(HWND) {}

HWND WindowImpl::Create(HWND parent, const RECT* rect, const wchar_t* title, DWORD style, DWORD exStyle, HMENU menuOrId,
                        void* createParam) {
    if (window_ != nullptr) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return nullptr;
    }
    const WindowClassInfo& classInfo = ClassSpec();
    if (!RegisterWindowClassOnce(classInfo, &WindowImpl::StartWindowProc)) {
        return nullptr;
    }
    const WindowTraits traits = Traits();
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    if (rect != nullptr) {
        x = rect->left;
        y = rect->top;
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    t_creating = this;
    HWND created = CreateWindowExW(exStyle != 0 ? exStyle : traits.exStyle, classInfo.name,
                                   title != nullptr ? title : L"", style != 0 ? style : traits.style, x, y, width,
                                   height, parent, menuOrId, GetModuleHandleW(nullptr), createParam);
    const DWORD error = GetLastError();
    if (t_creating == this) {
        t_creating = nullptr;
    }
    if (created == nullptr) {
        window_ = nullptr;
        SetLastError(error);
    }
    return created;
}

bool WindowImpl::IsWindow() const {
    return window_ != nullptr && ::IsWindow(window_) != FALSE;
}

BOOL WindowImpl::DestroyWindow() {
    return window_ != nullptr ? ::DestroyWindow(window_) : FALSE;
}

BOOL WindowImpl::ShowWindow(int command) {
    return ::ShowWindow(window_, command);
}

BOOL WindowImpl::UpdateWindow() {
    return ::UpdateWindow(window_);
}

LRESULT WindowImpl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(window_, message, wParam, lParam);
}

BOOL WindowImpl::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(window_, message, wParam, lParam);
}

WindowImpl* WindowImpl::FromHandle(HWND window) {
    if (window == nullptr ||
        reinterpret_cast<WNDPROC>(GetClassLongPtrW(window, GCLP_WNDPROC)) != &WindowImpl::StartWindowProc) {
        return nullptr;
    }
    return reinterpret_cast<WindowImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK WindowImpl::StartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowImpl* self = t_creating;
    if (self == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    t_creating = nullptr;
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    WNDPROC proc = self->GetWindowProc();
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    return proc(window, message, wParam, lParam);
}

LRESULT CALLBACK WindowImpl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<WindowImpl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr || self->window_ != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    BOOL handled = FALSE;
    try {
        handled = self->ProcessWindowMessage(window, message, wParam, lParam, result, 0);
    } catch (const std::exception& e) {
        LogFormat("[Frames] message 0x{:x} failed: {}", message, e.what());
        handled = TRUE;
        result = message == WM_CREATE ? -1 : 0;
    } catch (...) {
        LogFormat("[Frames] message 0x{:x} failed: unknown exception", message);
        handled = TRUE;
        result = message == WM_CREATE ? -1 : 0;
    }
    if (!handled) {
        result = DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        self->OnFinalMessage(window);  // may delete the object
    }
    return result;
}

}  // namespace quorv

namespace quorv {

BOOL DestroyWindowIfValid(WindowImpl& frame) {
    return frame.IsWindow() ? frame.DestroyWindow() : FALSE;
}

}  // namespace quorv
