#pragma once
// What a feature is handed to open a crop-lock (overlays/crop_lock): a window that shows part of another
// program's window.

#include <windows.h>

namespace quorv {

class CropLockOpener {
public:
    virtual ~CropLockOpener() = default;
    // A crop-lock of the target (crop: the chosen rectangle relative to the target's client area) whose
    // client area covers the frame rectangle (screen pixels); false when no window was made. UI thread.
    virtual bool OpenCropLock(HWND target, const RECT& crop, RECT frame) = 0;
};

}  // namespace quorv
