#pragma once
// The Windows shell and per-user system settings: autostart, opening folders, starting programs,
// the light or dark theme and the desktop icons. The COM-based functions need COM on the calling
// thread.

#include <shobjidl.h>
#include <windows.h>
#include <wrl/client.h>

#include <functional>
#include <string>

#include "app/util/utils_shell.h"

namespace quorv::Utils {

// Writes (or deletes) the program's autostart value; false only when the key cannot be opened.
bool SetAutostart(bool enable);
// Whether the program's autostart value exists and names this executable.
bool IsAutostartEnabled();
// Creates the folder (with its parents) when missing and opens it in the shell.
bool OpenWithShell(const std::wstring& folder);
// Called once the started program has ended (true), or when waitLimitMs passed first (false); on a thread of
// the system's pool, never on the thread that started it.
using ProgramEnded = std::function<void(bool ended)>;
// Starts a program through the shell, optionally elevated and hidden; returns at once. With whenEnded the
// program is watched off the calling thread (a system pool wait, at most waitLimitMs), so a UI thread that
// started it goes on answering its windows. True when the shell started it.
bool ShellExecuteWait(const std::wstring& file, const std::wstring& parameters, bool elevated, bool hidden,
                      ProgramEnded whenEnded, DWORD waitLimitMs = kShellWaitLimitMs);
// The process counts as elevated only when its token can be opened and queried and says so.
bool IsProcessElevated();
bool IsDarkTheme();
// Writes both theme values and tells running programs; true when both were written.
bool SetDarkTheme(bool dark);
// Flips the desktop view's no-icons flag.
bool ToggleDesktopIcons();
// The shell view of the desktop (through the shell's window list and the desktop's top-level browser):
// S_OK and the view, or the failure of the first step that failed (E_FAIL when the shell has no desktop
// window) and view left empty.
HRESULT GetDesktopShellView(Microsoft::WRL::ComPtr<IShellView>& view);
// The desktop's folder view, or null.
Microsoft::WRL::ComPtr<IFolderView2> GetDesktopFolderView();

}  // namespace quorv::Utils
