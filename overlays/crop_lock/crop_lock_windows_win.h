#pragma once
// The open crop-locks and their owner: opens one for the capture's selection or a script, keeps every one
// until its window is finally destroyed (the window takes itself off the list then) and closes them all on
// a script's request and in the program's teardown. UI thread.

#include <windows.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "app/frames/window_impl_win.h"
#include "overlays/shared/crop_lock_opener_win.h"

namespace quorv {

struct RuntimeApiServices;

class CropLockWindows final : public CropLockOpener {
public:
    CropLockWindows() = default;
    // Closes every crop-lock that is still open.
    ~CropLockWindows() override;
    CropLockWindows(const CropLockWindows&) = delete;
    CropLockWindows& operator=(const CropLockWindows&) = delete;

    // A crop-lock of the target (crop: the chosen rectangle relative to the target's client area) whose
    // client area covers the frame rectangle (screen pixels); false when no window was made.
    bool OpenCropLock(HWND target, const RECT& crop, RECT frame) override;
    // Destroys every crop-lock window, last first; entries whose window is gone are dropped directly.
    void CloseAll();

    // A crop-lock frame leaves the list when its window is finally destroyed (from its final message).
    void Adopt(std::unique_ptr<WindowImpl> frame);
    std::unique_ptr<WindowImpl> Release(WindowImpl* frame);
    std::size_t Count() const { return frames_.size(); }

private:
    std::vector<std::unique_ptr<WindowImpl>> frames_;
};

// Lets scripts close every crop-lock.
void WireCropLocks(CropLockWindows& cropLocks, RuntimeApiServices& services);

}  // namespace quorv
