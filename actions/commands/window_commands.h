#pragma once
// Window commands of actions: close, close similar windows, minimise, toggle maximised, topmost,
// hide to and restore from the tray, crop lock, and posting a message to a window. The decisions
// are here; the system calls are behind WindowControl (window_commands_win.cpp, with a native
// stand-in that controls nothing). UI thread, inside the native action dispatcher.

#include <cstdint>
#include <string>

#include "actions/commands/desktop_system.h"
#include "actions/commands/screenshot_start.h"
#include "actions/native/native_calls.h"
#include "actions/native/native_services.h"
#include "app/context/action_context.h"

namespace quorv {

// Messages from this value on are private to the program that defines them (WM_USER).
inline constexpr std::uint32_t kFirstPrivateMessage = 0x0400;

// The window-menu commands the window commands post.
enum class WindowMenuCommand { Close, Minimize, Maximize, Restore };

class WindowControl {
public:
    virtual ~WindowControl() = default;
    // The window's class is on the list of system windows that actions never touch.
    virtual bool IsProtected(WindowHandle window) = 0;
    virtual bool IsMaximized(WindowHandle window) = 0;
    virtual bool IsTopmost(WindowHandle window) = 0;
    virtual bool IsVisible(WindowHandle window) = 0;
    // Posts WM_SYSCOMMAND with the command (lParam 0); true when posted.
    virtual bool PostMenuCommand(WindowHandle window, WindowMenuCommand command) = 0;
    // Moves the window into or out of the topmost band without moving or sizing it; true on success.
    virtual bool SetTopmost(WindowHandle window, bool topmost, bool activate) = 0;
    // Closes every visible top-level window of the same class and program image.
    virtual void CloseSimilar(WindowHandle window) = 0;
    virtual bool PostToWindow(WindowHandle window, std::uint32_t message, std::uint64_t wParam,
                              std::int64_t lParam) = 0;
    virtual std::uint32_t CurrentProcessId() = 0;
};

// The platform's window control, which start-up hands to the window commands.
WindowControl& PlatformWindowControl();

// The name the crop-lock capture is started with.
inline constexpr wchar_t kCropLockCaptureName[] = L"crop_lock";

// Runs a command line ("close", "closeSimilar", "minimize", "maximize", "setTopmost [true|false]",
// "toggleTopmost", "hideToTray", "restoreFromTray", "toggleTray"; the command word in any case) on
// the working record's window (refreshed first), through the desktop's windows, control and tray list.
// Unknown words and a missing or protected target do nothing; a command whose system call fails, or that
// needs the tray while there is none, gives a negative status.
NativeHandlerResult RunWindowCommand(const std::wstring& line, ActionContext& context, const DesktopSystem& desktop);

// Starts the screenshot overlay in crop-lock mode on the refreshed record; its status.
NativeHandlerResult CropLock(ActionContext& context, ScreenshotOverlay& overlay, WindowSystem& windows);

// A script's window command: checks the window (raising "invalid_window"), re-targets the working
// record on it and runs the command line (the command word, then " true" or " false" for a value), or
// crop lock.
NativeHandlerResult RunWindowCommandCall(const WindowCommandCall& call, ActionContext& context,
                                         ScreenshotOverlay& overlay, const DesktopSystem& desktop);

// A script's message post: checks the window and posts the message, raising "post_message_failed" when
// it cannot be posted or when it is a private message (kFirstPrivateMessage and above) aimed at one of
// this program's own windows.
NativeHandlerResult PostWindowMessageCall(const PostMessageCall& call, ActionContext& context,
                                          const DesktopSystem& desktop);

}  // namespace quorv
