#pragma once
// A crop-lock ("Quorv_CropLockFrame"): a small topmost window that takes another program's window into
// a child host and offsets it so that the chosen rectangle sits at the client origin. The target keeps
// running and gets the focus; closing the crop-lock (or a normal exit, or the end of the session) gives
// it back its parent, owner, styles, placement and rectangle, and a crash gives it back from the crash
// filter. The program's own windows are never taken in, nor a window that does not answer. UI thread.

#include <windows.h>

#include "app/frames/window_impl_win.h"

namespace quorv {

class CropLockWindows;

class CCropLockFrame : public WindowImpl {
public:
    // owner: the list the frame leaves at its final message; target: the window to show; source: the
    // chosen rectangle's top-left relative to the target's origin.
    CCropLockFrame(CropLockWindows& owner, HWND target, const RECT& source);
    ~CCropLockFrame() override;

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;
    void OnFinalMessage(HWND window) override;

    HWND Target() const { return target_; }
    HWND Host() const { return host_; }
    bool Attached() const { return attached_; }

protected:
    const WindowClassInfo& ClassSpec() const override;

private:
    bool AttachTarget();
    void DetachTarget();
    bool GiveBackParent(HWND parent);
    void RestoreTarget(HWND parent, UINT flags, bool answers);
    void SizeHost();
    void PlaceTarget();
    void CopyIcons();
    void DestroyIcons();
    void Paint();

    CropLockWindows& owner_;
    HWND target_;
    RECT sourceRect_;
    HWND host_ = nullptr;
    HWND savedParent_ = nullptr;  // null for a top-level target
    HWND savedOwner_ = nullptr;
    LONG_PTR savedStyle_ = 0;
    LONG_PTR savedExStyle_ = 0;
    RECT savedRect_{};
    WINDOWPLACEMENT savedPlacement_{};
    bool attached_ = false;
    HICON smallIcon_ = nullptr;
    HICON bigIcon_ = nullptr;
};

}  // namespace quorv
