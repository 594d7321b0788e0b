#include "overlays/crop_lock/crop_lock_frame_win.h"

#include <memory>

#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_rescue_win.h"
#include "input/hooks/window_role.h"
#include "overlays/crop_lock/crop_lock_windows_win.h"

namespace quorv {
namespace {

constexpr UINT kPlaceFlags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
constexpr COLORREF kEmptyColor = RGB(24, 24, 27);

bool IsLive(HWND window) {
    return window != nullptr && ::IsWindow(window);
}

// Whether the window's thread takes a message within a second: the window calls below wait for it.
bool Answers(HWND window) {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer) != 0;
}

bool IsChildOf(HWND window, HWND parent) {
    return parent != nullptr && GetAncestor(window, GA_PARENT) == parent;
}

bool HasSize(const RECT& r) {
    return r.right > r.left && r.bottom > r.top;
}

HICON WindowIcon(HWND window, bool small) {
    if (!IsLive(window)) {
        return nullptr;
    }
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_GETICON, small ? ICON_SMALL : ICON_BIG, 0, SMTO_ABORTIFHUNG, 500, &answer);
    auto icon = reinterpret_cast<HICON>(answer);
    if (icon == nullptr && small) {
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
    }
    if (icon == nullptr) {
        icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    }
    return icon;
}

// The plain child window that holds the target.
const wchar_t* HostClass() {
    static const WindowClassInfo windowClass{L"Quorv_CropLockHost", 0, IDC_ARROW, -1, nullptr};
    return RegisterWindowClassOnce(windowClass, &DefWindowProcW) ? windowClass.name : nullptr;
}

}  // namespace

CCropLockFrame::CCropLockFrame(CropLockWindows& owner, HWND target, const RECT& source)
    : owner_(owner), target_(target), sourceRect_(source) {
    savedPlacement_.length = sizeof(WINDOWPLACEMENT);
}

CCropLockFrame::~CCropLockFrame() {
    DestroyIcons();
}

QUORV_WINDOW_CLASS(CCropLockFrame, L"Quorv_CropLockFrame", 0, IDC_ARROW, -1, nullptr)

BOOL CCropLockFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            if (!SetWindowRole(window, WindowRole::CropLock) || !AttachTarget()) {
                result = -1;
                return TRUE;
            }
            CopyIcons();
            return TRUE;
        case WM_DESTROY:
            DetachTarget();
            return TRUE;
        case WM_ENDSESSION:
            if (wParam != FALSE) {
                DetachTarget();
            }
            return TRUE;
        case WM_SIZE:
            SizeHost();
            PlaceTarget();
            return TRUE;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && IsLive(target_)) {
                SetFocus(target_);
            }
            return TRUE;
        case WM_SETFOCUS:
            if (IsLive(target_)) {
                SetFocus(target_);
            }
            return TRUE;
        case WM_MOUSEACTIVATE:
            if (IsLive(target_)) {
                SetFocus(target_);
            }
            result = MA_ACTIVATE;
            return TRUE;
        case WM_PAINT:
            Paint();
            return TRUE;
        default:
            return FALSE;
    }
}

void CCropLockFrame::OnFinalMessage(HWND) {
    // Leaving its owner's list deletes this frame as the last thing it does; a frame whose creation
    // failed was never listed and belongs to its creator.
    std::unique_ptr<WindowImpl> self = owner_.Release(this);
}

bool CCropLockFrame::AttachTarget() {
    if (!IsLive(target_)) {
        return false;
    }
    if (GetWindowRole(GetAncestor(target_, GA_ROOT)) != WindowRole::None) {
        Log("[CropLock] the program's own windows are not crop-locked");
        return false;
    }
    if (!Answers(target_)) {
        Log("[CropLock] the target does not answer; it is not taken in");
        return false;
    }
    savedStyle_ = GetWindowLongPtrW(target_, GWL_STYLE);
    // GetParent answers a top-level window's owner: a top-level target goes back to the desktop and
    // keeps its owner.
    savedParent_ = (savedStyle_ & WS_CHILD) != 0 ? GetAncestor(target_, GA_PARENT) : nullptr;
    savedOwner_ = GetWindow(target_, GW_OWNER);
    savedExStyle_ = GetWindowLongPtrW(target_, GWL_EXSTYLE);
    GetWindowPlacement(target_, &savedPlacement_);
    GetWindowRect(target_, &savedRect_);
    RECT client{};
    GetClientRect(Handle(), &client);
    const wchar_t* hostClass = HostClass();
    host_ = hostClass == nullptr
                ? nullptr
                : CreateWindowExW(0, hostClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                  client.right, client.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (host_ == nullptr) {
        LogFormat("[CropLock] the host window could not be created: {}", GetLastError());
        return false;
    }
    if (IsIconic(target_)) {
        ::ShowWindow(target_, SW_RESTORE);
        // The rectangle and style of a minimised window are its icon's: give it back where it is
        // restored to, and never carry the minimised state into the host.
        RECT restored{};
        if (!IsIconic(target_) && GetWindowRect(target_, &restored) && HasSize(restored)) {
            savedRect_ = restored;
        } else {
            savedRect_ = savedPlacement_.rcNormalPosition;
        }
        savedStyle_ &= ~static_cast<LONG_PTR>(WS_MINIMIZE);
    }
    // What a crash must give back, recorded before the target moves.
    Utils::BorrowedWindow record;
    record.window = target_;
    record.parent = savedParent_;
    record.style = savedStyle_;
    record.exStyle = savedExStyle_;
    record.rect = savedRect_;
    record.maximized = savedPlacement_.showCmd == SW_SHOWMAXIMIZED;
    Utils::RememberBorrowedWindow(record);
    if ((savedExStyle_ & WS_EX_TOPMOST) != 0) {
        SetWindowPos(target_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    SetLastError(0);
    SetParent(target_, host_);
    if (const DWORD error = GetLastError(); error != 0) {
        LogFormat("[CropLock] the target could not be taken in: {}", error);
        Utils::ForgetBorrowedWindow(target_);
        ::DestroyWindow(host_);
        host_ = nullptr;
        return false;
    }
    const LONG_PTR childStyle =
        (savedStyle_ & ~static_cast<LONG_PTR>(WS_POPUP | WS_CHILD | WS_VISIBLE)) | WS_CHILD | WS_VISIBLE;
    SetWindowLongPtrW(target_, GWL_STYLE, static_cast<LONG_PTR>(static_cast<DWORD>(childStyle)));
    SetWindowLongPtrW(target_, GWL_EXSTYLE, savedExStyle_ & ~static_cast<LONG_PTR>(WS_EX_TOPMOST));
    attached_ = true;
    SizeHost();
    SetWindowPos(target_, nullptr, 0, 0, 0, 0, kPlaceFlags | SWP_NOMOVE | SWP_NOSIZE);
    PlaceTarget();
    return true;
}

void CCropLockFrame::SizeHost() {
    if (!IsLive(host_)) {
        return;
    }
    RECT client{};
    GetClientRect(Handle(), &client);
    SetWindowPos(host_, nullptr, 0, 0, client.right, client.bottom, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CCropLockFrame::PlaceTarget() {
    if (!IsLive(target_)) {
        return;
    }
    RECT rect{};
    if (!GetWindowRect(target_, &rect) || !HasSize(rect)) {
        rect = savedRect_;
    }
    if (!HasSize(rect)) {
        return;
    }
    SetWindowPos(target_, nullptr, -sourceRect_.left, -sourceRect_.top, rect.right - rect.left, rect.bottom - rect.top,
                 kPlaceFlags);
    RedrawWindow(target_, nullptr, nullptr, RDW_ALLCHILDREN | RDW_INVALIDATE);
}

bool CCropLockFrame::GiveBackParent(HWND parent) {
    // Twice to the parent it had, then to the desktop: a target left inside the host would be destroyed
    // with it.
    HWND tries[] = {parent, parent, nullptr};
    for (HWND to : tries) {
        SetLastError(0);
        SetParent(target_, to);
        const DWORD error = GetLastError();
        if (!IsChildOf(target_, host_)) {
            return true;
        }
        LogFormat("[CropLock] the target could not be given back its parent: {}", error);
    }
    return false;
}

void CCropLockFrame::DetachTarget() {
    if (attached_ && IsLive(target_)) {
        HWND parent = savedParent_ != nullptr && ::IsWindow(savedParent_) ? savedParent_ : nullptr;
        const bool answers = Answers(target_);
        if (!answers) {
            Log("[CropLock] the target does not answer; it is given back without waiting for it");
        }
        // A window of a thread that does not answer is moved without waiting for it.
        const UINT flags = answers ? kPlaceFlags : kPlaceFlags | SWP_ASYNCWINDOWPOS;
        const int width = savedRect_.right - savedRect_.left;
        const int height = savedRect_.bottom - savedRect_.top;
        SetWindowPos(target_, nullptr, savedRect_.left, savedRect_.top, width, height, flags);
        if (GiveBackParent(parent)) {
            RestoreTarget(parent, flags, answers);
        } else {
            // The host is kept as a plain top-level window that holds the whole target, so that the
            // target is not destroyed with the crop-lock.
            Log("[CropLock] the target stays in a window of its own");
            SetParent(host_, nullptr);
            SetWindowLongPtrW(host_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
            RECT frame{0, 0, width, height};
            AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
            SetWindowPos(host_, HWND_TOP, savedRect_.left, savedRect_.top, frame.right - frame.left,
                         frame.bottom - frame.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
            SetWindowPos(target_, nullptr, 0, 0, width, height, flags);
            host_ = nullptr;
        }
    }
    if (attached_) {
        Utils::ForgetBorrowedWindow(target_);
    }
    attached_ = false;
    target_ = nullptr;
    DestroyIcons();
    if (IsLive(host_)) {
        ::DestroyWindow(host_);
    }
    host_ = nullptr;
}

void CCropLockFrame::RestoreTarget(HWND parent, UINT flags, bool answers) {
    if (parent == nullptr && savedOwner_ != nullptr && ::IsWindow(savedOwner_)) {
        SetWindowLongPtrW(target_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(savedOwner_));
    }
    WINDOWPLACEMENT placement = savedPlacement_;
    placement.showCmd = savedPlacement_.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_RESTORE;
    if (answers) {
        SetWindowPlacement(target_, &placement);
    }
    SetWindowLongPtrW(target_, GWL_EXSTYLE, savedExStyle_);
    // The minimised and maximised bits are the restored placement's, not the saved style's; a child
    // stays a child only inside the parent it had.
    constexpr LONG_PTR kShowBits = WS_MINIMIZE | WS_MAXIMIZE;
    const LONG_PTR shown = GetWindowLongPtrW(target_, GWL_STYLE) & kShowBits;
    LONG_PTR style = (savedStyle_ & ~(static_cast<LONG_PTR>(WS_CHILD) | kShowBits)) | shown | WS_VISIBLE;
    if (parent != nullptr) {
        style |= WS_CHILD;
    }
    SetWindowLongPtrW(target_, GWL_STYLE, style);
    RECT at = savedRect_;
    if (parent != nullptr) {
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&at), 2);
    }
    const bool topmost = (savedExStyle_ & WS_EX_TOPMOST) != 0;
    SetWindowPos(target_, topmost ? HWND_TOPMOST : nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 topmost ? flags & ~SWP_NOZORDER : flags);
    // Invalidated only: painting another program's window now would wait for it.
    RedrawWindow(target_, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_ERASE);
}

void CCropLockFrame::CopyIcons() {
    DestroyIcons();
    if (HICON small = WindowIcon(target_, true)) {
        smallIcon_ = CopyIcon(small);
    }
    if (HICON big = WindowIcon(target_, false)) {
        bigIcon_ = CopyIcon(big);
    }
    if (smallIcon_ != nullptr) {
        ::SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    }
    if (bigIcon_ != nullptr) {
        ::SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    }
}

void CCropLockFrame::DestroyIcons() {
    if (smallIcon_ != nullptr) {
        DestroyIcon(smallIcon_);
        smallIcon_ = nullptr;
    }
    if (bigIcon_ != nullptr) {
        DestroyIcon(bigIcon_);
        bigIcon_ = nullptr;
    }
}

void CCropLockFrame::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Handle(), &paint);
    if (dc != nullptr) {
        SetBkColor(dc, kEmptyColor);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &paint.rcPaint, nullptr, 0, nullptr);
    }
    EndPaint(Handle(), &paint);
}

}  // namespace quorv
