#pragma once
// The native window layer of the program's frames: a C++ object bound to one window at a time, a
// message map (ProcessWindowMessage) per class, and window classes registered on first use.

#include <windows.h>

namespace quorv {

// How a frame's window class is registered. The name is the class name other code looks up.
struct WindowClassInfo {
    const wchar_t* name = nullptr;
    UINT style = 0;
    const wchar_t* cursor = IDC_ARROW;   // a system cursor id, or null for none
    int backgroundColor = COLOR_WINDOW;  // system colour index; -1 for no background brush
    HICON icon = nullptr;
};

// Styles a frame's window gets when its creator passes none.
struct WindowTraits {
    DWORD style = 0;
    DWORD exStyle = 0;
};

class WindowImpl {
public:
    WindowImpl() = default;
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    // The message map. True when the message was handled; result is then the message result.
    // Messages not handled go to the default window procedure.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                      DWORD mapId = 0) = 0;
    // Never destroys a live window: it only detaches from it (windows are destroyed by their
    // owners' teardown).
    virtual ~WindowImpl();
    // The window procedure the frame runs under once its window exists.
    virtual WNDPROC GetWindowProc();
    // Called after the window's last message (WM_NCDESTROY); the object may delete itself here.
    virtual void OnFinalMessage(HWND window);

    // Registers the class when needed and creates the window. A zero style or extended style takes
    // the frame's traits; a null rectangle takes the default position and size. Null on failure
    // (GetLastError tells why).
    HWND Create(HWND parent, const RECT* rect = nullptr, const wchar_t* title = L"", DWORD style = 0, DWORD exStyle = 0,
                HMENU menuOrId = nullptr, void* createParam = nullptr);

    HWND Handle() const { return window_; }
    bool IsWindow() const;
    BOOL DestroyWindow();
    BOOL ShowWindow(int command);
    BOOL UpdateWindow();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The object a window of one of our classes is bound to, or null.
    static WindowImpl* FromHandle(HWND window);

protected:
    virtual const WindowClassInfo& ClassSpec() const = 0;
    virtual WindowTraits Traits() const { return {}; }

private:
    static LRESULT CALLBACK StartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

// Defines Frame::ClassSpec(): the window class the frame registers, given by its fields (name first;
// the rest default).
#define QUORV_WINDOW_CLASS(Frame, ...)                                \
    const ::quorv::WindowClassInfo& Frame::ClassSpec() const {        \
        static const ::quorv::WindowClassInfo classInfo{__VA_ARGS__}; \
        return classInfo;                                             \
    }

// Registers the class once per process. True when it is (or already was) registered.
bool RegisterWindowClassOnce(const WindowClassInfo& classInfo, WNDPROC startProc);

// Frame window: an overlapped top-level window with the main frame's default traits.
class FrameWindowImpl : public WindowImpl {
protected:
    WindowTraits Traits() const override {
        return {WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_APPWINDOW | WS_EX_WINDOWEDGE};
    }
};

}  // namespace quorv

namespace quorv {

// DestroyWindow on the frame's window when it is a live window, else FALSE.
BOOL DestroyWindowIfValid(WindowImpl& frame);

}  // namespace quorv
