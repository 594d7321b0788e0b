#include <windows.h>

#include <optional>
#include <stdexcept>

#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "lumo/core/batch_update_manager.h"
#include "lumo/core/window_options.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/win32_window.h"
#include "overlays/popup/lumo_popup.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/shared/capture_exclusion_win.h"
#include "overlays/shared/floating_window_rules.h"

namespace quorv {
namespace {

const char* PresenterName(PopupPresenter presenter) {
    return presenter == PopupPresenter::Gpu ? "GPU" : "layered";
}

// A window made where and as large as it shows: its surface is not made twice.
void PlaceAt(lumo::WindowOptions& options, const std::optional<LumoPopup::Bounds>& initial) {
    if (!initial || initial->width <= 0 || initial->height <= 0)
        return;
    options.positioned = true;
    options.x = initial->left;
    options.y = initial->top;
    options.width = initial->width;
    options.height = initial->height;
}

}  // namespace

LumoPopup::LumoPopup(ToolkitApplication& toolkit) : toolkit_(toolkit) {}

LumoPopup::~LumoPopup() {
    Destroy();
}

void* LumoPopup::NativeWindow() const {
    return window_ ? window_->nativeHandle() : nullptr;
}

lumo::Window* LumoPopup::Create(void* owner, WindowRole role, bool noActivate, unsigned int maxFrameRate,
                                std::optional<Bounds> initial) {
    Destroy();
    toolkit_.Require();
    lumo::WindowOptions options;
    options.title = "Quorv";
    options.popup = true;
    options.transparent = true;
    options.topmost = true;
    options.noActivate = noActivate;
    options.clickThrough = noActivate;
    options.maxFrameRate = static_cast<int>(maxFrameRate);
    options.background = {0, 0, 0, 0};
    options.styleFlag1 = false;
    options.keepsScreenBounds = true;
    PlaceAt(options, initial);
    toolkit_.ShareFrames(options);
    window_ = lumo::Win32Window::create(options);
    return Open(owner, Kind::Popup, role, options.title);
}

lumo::Window* LumoPopup::CreateSettings(void* owner, const std::string& title, std::optional<Bounds> initial) {
    Destroy();
    toolkit_.Require();
    lumo::WindowOptions options;
    options.title = title;
    options.width = 1240;
    options.height = 860;
    PlaceAt(options, initial);
    options.minWidth = 1000;
    options.minHeight = 640;
    options.popup = true;
    options.transparent = true;
    options.partialFramesWhenTransparent = true;
    options.maxFrameRate = 60;
    options.background = {0, 0, 0, 0};
    toolkit_.ShareFrames(options);
    window_ = lumo::Win32Window::create(options);
    return Open(owner, Kind::Settings, WindowRole::Settings, title);
}

lumo::Window* LumoPopup::CreateEditor(void* owner, const std::string& title) {
    Destroy();
    toolkit_.Require();
    lumo::WindowOptions options;
    options.title = title;
    options.popup = true;
    options.transparent = true;
    options.maxFrameRate = 60;
    options.background = {0, 0, 0, 0};
    toolkit_.ShareFrames(options);
    window_ = lumo::Win32Window::create(options);
    return Open(owner, Kind::Editor, WindowRole::ImageEditor, title);
}

lumo::Window* LumoPopup::Open(void* owner, Kind kind, WindowRole role, const std::string&) {
    const bool opened = window_ && window_->isOpen() && window_->surface() != nullptr;
    PopupPresenter presenter = opened ? ClassifyPopupSurface(window_->surface()) : PopupPresenter::None;
    if (opened && forcedPresenter_) {
        presenter = *forcedPresenter_;
    }
    if (kind == Kind::Popup) {
        if (!opened) {
            Destroy();
            throw std::runtime_error("LUMO popup surface creation failed");
        }
        if (!PopupPresenterAccepted(presenter)) {
            Log("[LumoPopup] GPU surface required; refusing software rendering");
            Destroy();
            throw std::runtime_error("LUMO popup requires GPU rendering");
        }
    } else if (!opened || !PopupPresenterAccepted(presenter)) {
        Destroy();
        throw std::runtime_error(kind == Kind::Settings ? "Settings requires GPU rendering"
                                                        : "Image editor requires GPU rendering");
    }
    HWND popup = static_cast<HWND>(window_->nativeHandle());
    HWND ownerWindow = static_cast<HWND>(owner);
    if (!SetWindowRole(popup, role) || !SetWindowRole(ownerWindow, role)) {
        Destroy();
        throw std::runtime_error(kind == Kind::Popup      ? "Cannot set Quorv window role"
                                 : kind == Kind::Settings ? "Cannot set settings window role"
                                                          : "Cannot set editor window role");
    }
    presenter_ = presenter;
    window_->setTag(std::string(WindowRoleName(role)));
    const auto handle = reinterpret_cast<std::uintptr_t>(popup);
    const char* prefix = kind == Kind::Popup ? "" : kind == Kind::Settings ? "Settings " : "Editor ";
    LogFormat("[LumoPopup] {}{} rendering enabled hwnd={:#x}", prefix, PresenterName(presenter), handle);
    if (kind == Kind::Popup) {
        SetWindowLongPtrW(popup, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(ownerWindow));
        // A floating window stays out of the screen captures: left out by the system where it can, hidden
        // for each capture otherwise.
        if (IsFloatingRole(role))
            LogFormat("[LumoPopup] {} {}", WindowRoleName(role),
                      ExcludeFromCapture(popup) ? "left out of captures by the system" : "hidden for captures");
    } else {
        LONG_PTR exStyle = GetWindowLongPtrW(popup, GWL_EXSTYLE);
        exStyle = (exStyle & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW)) | WS_EX_APPWINDOW;
        SetWindowLongPtrW(popup, GWL_EXSTYLE, exStyle);
    }
    batchUpdates_ = std::make_shared<lumo::BatchUpdateManager>();
    window_->setBatchUpdateManager(batchUpdates_);
    window_->onClose = [ownerWindow]() {
        try {
            PostMessageW(ownerWindow, WM_CLOSE, 0, 0);
        } catch (...) {
            Log("[LumoPopup] close request failed: unknown exception");
        }
        return false;
    };
    return window_.get();
}

void LumoPopup::Destroy() {
    if (!window_) {
        return;
    }
    // The holder is empty before the render thread is stopped: the stop answers messages sent to this
    // thread meanwhile, and one of them may destroy or create this popup again.
    std::unique_ptr<lumo::Win32Window> window = std::move(window_);
    std::shared_ptr<lumo::BatchUpdateManager> batchUpdates = std::move(batchUpdates_);
    presenter_ = PopupPresenter::None;
    window->stopRenderThread();
    window.reset();
    batchUpdates.reset();
}

void LumoPopup::TrimIdleResources() {
    if (!window_) {
        return;
    }
    window_->hide();
    window_->stopRenderThread();
    while (window_->runUiTasks() > 0) {
    }
    lumo::Surface* surface = window_->surface();
    if (surface == nullptr || !surface->trimResources()) {
        Log("[LumoPopup] Idle GPU resources could not be trimmed");
    }
}

}  // namespace quorv
