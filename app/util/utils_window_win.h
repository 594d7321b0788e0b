#pragma once
// Queries about other programs' windows, the monitors and the pointer's work area. Every function
// takes plain window handles, never throws for a bad one and answers a neutral value when the system
// refuses (empty, false, 96 DPI, a system rectangle).

#include <windows.h>

#include <string>

#include "app/util/utils_window.h"

namespace quorv::Utils {

// File name of the executable of the window's process ("explorer.exe"); empty when unknown.
std::wstring GetProcessImageName(HWND window);
bool IsProtectedWindowClass(HWND window);
// Whether the window counts as full screen (IsFullscreenWindowRule): it covers its monitor, or it is the
// foreground window while the session reports a full-screen program.
bool IsFullscreenWindow(HWND window);
// Whether the pointer is held inside a part of the virtual screen (IsPointerConfined over GetClipCursor).
bool IsPointerConfinedNow();
// Loads what IsFullscreenWindow asks the shell, so that its first use on a hook thread loads no library.
void LoadFullscreenQueries();
// Posts SC_CLOSE to every visible top-level window of the same class and process image (the given
// window included).
void CloseSimilarWindows(HWND window);
// The window's DPI (the screen's for a null handle); never 0.
UINT GetWindowDpi(HWND window);
void AdjustWindowRectForDpi(RECT* rect, DWORD style, DWORD exStyle, UINT dpi);
// Work area of the monitor nearest to the pointer.
RECT GetCursorWorkArea();
// DPI of the monitor nearest to the pointer: what a window created there gets, before there is one.
UINT GetCursorMonitorDpi();
// Moves the window, keeping its size, to the centre of GetCursorWorkArea.
void CenterOnCursorMonitor(HWND window);
// Puts a window of this thread in front and gives it the keyboard: a program that does not own the
// foreground may not take it, so the input of the foreground window's thread is shared for the call.
// True when the window is the foreground window afterwards.
bool BringToFront(HWND window);
// Gives the window the module's icon resource as its big and small icon; false (the window keeps what
// it had) when the module has no such icon. The icons are loaded once per size and shared by every window
// for the process's lifetime: opening a window again costs none.
bool SetWindowIconsFromResource(HWND window, int resourceId);

// Borderless windows that draw their own frame (their WM_NCCALCSIZE leaves the whole rectangle to the
// client) yet are sized, minimised and maximised by the system like framed ones.
// Adds the frame styles (system menu, sizing border, minimise and maximise boxes) and has the frame
// recomputed.
void AddSystemFrameStyles(HWND window);
// For their WM_GETMINMAXINFO: maximised, the window covers its monitor's work area (not the monitor).
void MaximizeToWorkArea(HWND window, MINMAXINFO* info);
// Maximises a window that is not maximised and restores one that is.
void ToggleMaximized(HWND window);

}  // namespace quorv::Utils
