#include "overlays/crop_lock/crop_lock_frame_win.h"

#include <memory>

#include "app/util/debug_log.h"
#include "app/util/utils_window_rescue_win.h"
#include "input/hooks/window_probes_win.h"
#include "overlays/hub/interaction_frame_win.h"

namespace quorv {
namespace {

constexpr UINT kPlaceFlags = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
constexpr COLORREF kEmptyColor = RGB(24, 24, 27);

bool IsLive(HWND window) {
    return window != nullptr && ::IsWindow(window);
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

CCropLockFrame::CCropLockFrame(CInteractionFrame& hub, HWND target, const RECT& source)
    : hub_(hub), target_(target), sourceRect_(source) {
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
    // Leaving the hub's list deletes this frame as the last thing it does; a frame whose creation
    // failed was never listed and belongs to its creator.
    std::unique_ptr<WindowImpl> self = hub_.ReleaseCropLock(this);
}

bool CCropLockFrame::AttachTarget() {
    if (!IsLive(target_)) {
        return false;
    }
    savedParent_ = GetParent(target_);
    savedStyle_ = GetWindowLongPtrW(target_, GWL_STYLE);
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
    RedrawWindow(target_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
}

void CCropLockFrame::DetachTarget() {
    if (attached_ && IsLive(target_)) {
        HWND parent = savedParent_ == nullptr || ::IsWindow(savedParent_) ? savedParent_ : nullptr;
        const int width = savedRect_.right - savedRect_.left;
        const int height = savedRect_.bottom - savedRect_.top;
        SetWindowPos(target_, nullptr, savedRect_.left, savedRect_.top, width, height, kPlaceFlags);
        SetLastError(0);
        SetParent(target_, parent);
        if (const DWORD error = GetLastError(); error != 0) {
            LogFormat("[CropLock] the target could not be given back its parent: {}", error);
        }
        WINDOWPLACEMENT placement = savedPlacement_;
        placement.showCmd = savedPlacement_.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_RESTORE;
        SetWindowPlacement(target_, &placement);
        SetWindowLongPtrW(target_, GWL_EXSTYLE, savedExStyle_);
        // The minimised and maximised bits are the restored placement's, not the saved style's.
        constexpr LONG_PTR kShowBits = WS_MINIMIZE | WS_MAXIMIZE;
        const LONG_PTR shown = GetWindowLongPtrW(target_, GWL_STYLE) & kShowBits;
        SetWindowLongPtrW(target_, GWL_STYLE, (savedStyle_ & ~(static_cast<LONG_PTR>(WS_CHILD) | kShowBits)) | shown);
        SetWindowPos(target_, (savedExStyle_ & WS_EX_TOPMOST) != 0 ? HWND_TOPMOST : nullptr, savedRect_.left,
                     savedRect_.top, width, height,
                     (savedExStyle_ & WS_EX_TOPMOST) != 0 ? kPlaceFlags & ~SWP_NOZORDER : kPlaceFlags);
        RedrawWindow(target_, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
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

void InstallCropLock(CInteractionFrame& hub) {
    hub.SetCropLockFactory([&hub](HWND target, const RECT& crop) -> std::unique_ptr<WindowImpl> {
        return std::make_unique<CCropLockFrame>(hub, target, crop);
    });
}

}  // namespace quorv
