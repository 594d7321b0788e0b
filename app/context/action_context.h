#pragma once
// The record every action runs against: the target window, the process behind it, where the
// pointer was when the trigger began and ended, and what was selected.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "app/util/screen_geometry.h"

namespace quorv {

// A native window handle (HWND on Windows), kept opaque so portable code can carry it.
using WindowHandle = void*;

class WindowSystem;

struct ActionContext {
    WindowHandle window = nullptr;
    std::uint32_t processId = 0;
    std::wstring windowTitle;
    std::wstring windowClass;
    std::wstring processName;
    std::wstring processPath;
    ScreenRect windowRect;
    ScreenPoint pointerStart;
    ScreenPoint pointerEnd;
    ScreenRect selectionRect;
    std::wstring selectedText;

    // Rewrites the window-derived group (window, process id, the four strings, the window
    // rectangle) from a live window, read through `windows`; a null handle or one that is not a
    // window leaves it empty. Pointer, selection and selected text are never touched.
    void FromWindow(WindowHandle target, WindowSystem& windows);
    static void FromWindow(ActionContext& context, WindowHandle target, WindowSystem& windows) {
        context.FromWindow(target, windows);
    }

    // Fills the record from the foreground window and the cursor position that `windows` reads. A
    // pointer start that is already set is kept; the end always moves to the cursor.
    void CaptureForeground(WindowSystem& windows);

    bool HasSelection() const { return selectionRect.HasArea(); }

    // {"hwnd", "start_x", "start_y", "end_x", "end_y", "snapshot_rect" (only with a selection),
    // "tempstr"}: the form in which a context is handed to the action runner.
    nlohmann::json ToJson() const;
    static nlohmann::json ToJson(const ActionContext& context) { return context.ToJson(); }
};

// The file name part of an image path: what follows the last "\" or "/".
std::wstring ProcessNameFromPath(const std::wstring& path);

}  // namespace quorv
