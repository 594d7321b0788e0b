#pragma once
// What the "open" handler asks of the system shell, behind one interface so that its routing can be
// tested without starting programs. The real calls are in shell_launcher_win.cpp; the native build's
// stand-in (shell_launcher_posix.cpp) starts nothing and reports every start as failed.

#include <optional>
#include <string>
#include <vector>

#include "app/context/action_context.h"

namespace quorv {

class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;

    // ShellExecuteExW without error dialogs: the elevation verb or the plain open verb, no
    // parameters when they are empty, hidden or shown normally; with wait, the process is watched off
    // the calling thread until it ends. True when the shell started the target.
    virtual bool Execute(const std::wstring& file, const std::wstring& parameters, bool elevated, bool hidden,
                         bool wait) = 0;
    // Hands a whole line (an address or shell location) to the shell's open verb; true when the
    // shell accepted it.
    virtual bool OpenWhole(const std::wstring& line) = 0;
    // Starts the target through the desktop shell, with the desktop's rights rather than this
    // process's, hidden or shown normally; true when the desktop shell took the request.
    virtual bool LaunchThroughDesktop(const std::wstring& file, const std::wstring& parameters, bool hidden) = 0;
    // Whether this process runs elevated: every program it starts directly inherits its token.
    virtual bool ProcessElevated() = 0;
    // Opens the folder of the path with the item selected; true when the shell did.
    virtual bool ShowSelectedInFolder(const std::wstring& path) = 0;
    // The elements of a command line as the system splits it; nothing when it cannot.
    virtual std::optional<std::vector<std::wstring>> SplitCommandLine(const std::wstring& line) = 0;
    // Default file name of a capture of the window (null: none), with the fallback word.
    virtual std::wstring MakeCaptureFileName(WindowHandle window, const std::wstring& fallback) = 0;
    // The clipboard's text, empty without one.
    virtual std::wstring ClipboardText() = 0;
    // An environment variable's value; nothing when it is not defined.
    virtual std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) = 0;
};

// The platform's shell, which start-up hands to the open command.
ShellLauncher& PlatformShellLauncher();

}  // namespace quorv
