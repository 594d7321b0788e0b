#include "overlays/crop_lock/crop_lock_windows_win.h"

#include <string>
#include <utility>

#include "actions/runtime/runtime_api_services.h"
#include "app/util/debug_log.h"
#include "app/util/utils_window_win.h"
#include "overlays/crop_lock/crop_lock_frame_win.h"

namespace quorv {
namespace {

constexpr DWORD kCropLockStyle =
    WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
constexpr DWORD kCropLockExStyle = WS_EX_TOPMOST;
constexpr wchar_t kCropLockTitlePrefix[] = L"Quorv crop lock - ";

}  // namespace

CropLockWindows::~CropLockWindows() {
    CloseAll();
}

bool CropLockWindows::OpenCropLock(HWND target, const RECT& crop, RECT frame) {
    Utils::AdjustWindowRectForDpi(&frame, kCropLockStyle, kCropLockExStyle, Utils::GetWindowDpi(target));
    auto lock = std::make_unique<CCropLockFrame>(*this, target, crop);
    std::wstring title = kCropLockTitlePrefix;
    if (target != nullptr) {
        wchar_t text[256] = {};
        InternalGetWindowText(target, text, 256);
        title += text;
    }
    if (lock->Create(nullptr, &frame, title.c_str(), kCropLockStyle, kCropLockExStyle) == nullptr) {
        LogFormat("[CropLock] the crop-lock window could not be created: {}", GetLastError());
        return false;
    }
    lock->ShowWindow(SW_SHOW);
    Adopt(std::move(lock));
    return true;
}

void CropLockWindows::Adopt(std::unique_ptr<WindowImpl> frame) {
    if (frame) {
        frames_.push_back(std::move(frame));
    }
}

std::unique_ptr<WindowImpl> CropLockWindows::Release(WindowImpl* frame) {
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
        if (it->get() == frame) {
            std::unique_ptr<WindowImpl> owned = std::move(*it);
            frames_.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void CropLockWindows::CloseAll() {
    while (!frames_.empty()) {
        WindowImpl* last = frames_.back().get();
        if (last->IsWindow()) {
            last->DestroyWindow();  // a frame that removes itself leaves the list here
        }
        if (!frames_.empty() && frames_.back().get() == last) {
            frames_.pop_back();
        }
    }
}

void WireCropLocks(CropLockWindows& cropLocks, RuntimeApiServices& services) {
    services.clearCropLocks = [&cropLocks] { cropLocks.CloseAll(); };
}

}  // namespace quorv
