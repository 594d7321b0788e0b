#include "overlays/host/feature_window_win.h"

#include <algorithm>

#include "app/util/debug_log.h"
#include "lumo/platform/win32_window.h"

namespace quorv {

FeatureHostWindow::FeatureHostWindow(FeatureWindowOptions options, FeatureController& controller, UiPoster& ui,
                                     ToolkitApplication& toolkit)
    : options_(std::move(options)),
      classInfo_{options_.windowClass},
      controller_(controller),
      logGuard_(options_.name),
      uiGuard_(logGuard_.withFailureAction([this] {
          if (options_.destroyOnFailure) {
              DestroyWindowIfValid(*this);
          }
      })),
      renderGuard_(logGuard_),
      gate_(uiGuard_, ui),
      timers_(*this) {
    for (std::size_t i = 0; i < std::max<std::size_t>(options_.lumoWindows, 1); ++i) {
        popups_.push_back(std::make_unique<LumoPopup>(toolkit));
    }
}

FeatureHostWindow::~FeatureHostWindow() {
    // The controller is being destroyed around this object: the teardown leaves it alone.
    controllerGone_ = true;
    if (IsWindow()) {
        DestroyWindow();
    }
    destroyLumoWindows();
}

HWND FeatureHostWindow::ensureWindow() {
    if (IsWindow()) {
        return Handle();
    }
    HWND window = Create(nullptr, nullptr, L"");
    if (window == nullptr) {
        LogFormat("[{}] host creation failed: {}", options_.name, GetLastError());
        return nullptr;
    }
    renderGuard_ = logGuard_.withFailureAction([window] { ::PostMessageW(window, WM_CLOSE, 0, 0); });
    return window;
}

lumo::Win32Window* FeatureHostWindow::lumoWindow(std::size_t index) const {
    return popups_.at(index)->Window();
}

void FeatureHostWindow::destroyLumoWindows() {
    for (auto popup = popups_.rbegin(); popup != popups_.rend(); ++popup) {
        (*popup)->Destroy();
    }
}

BOOL FeatureHostWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            return TRUE;
        case WM_DESTROY:
            logGuard_.run("teardown", [&] { teardown(); });
            return TRUE;
        case WM_CLOSE: {
            // A request that failed has been acted on as the feature chose (its window destroyed or left).
            bool taken = false;
            const bool ran =
                controllerGone_ || uiGuard_.run("close request", [&] { taken = controller_.OnCloseRequest(); });
            if (ran && !taken) {
                DestroyWindowIfValid(*this);
            }
            return TRUE;
        }
        case WM_TIMER:
            uiGuard_.run("timer", [&] { timers_.fire(static_cast<std::uintptr_t>(wParam)); });
            return TRUE;
        default: {
            if (controllerGone_) {
                return FALSE;
            }
            bool handled = false;
            const bool ran = uiGuard_.run(
                "message handling", [&] { handled = controller_.OnWindowMessage(message, wParam, lParam, result); });
            return !ran || handled ? TRUE : FALSE;  // a failed message is over
        }
    }
}

void FeatureHostWindow::teardown() {
    timers_.stopAll();
    gate_.dropPending();
    for (const auto& popup : popups_) {
        if (lumo::Win32Window* window = popup->Window()) {
            window->stopRenderThread();
        }
    }
    if (!controllerGone_) {
        controller_.OnWindowGone();
    }
    destroyLumoWindows();
}

bool FeatureHostWindow::postToRender(std::size_t index, const char* what, std::function<void()> task) {
    lumo::Win32Window* window = lumoWindow(index);
    if (window == nullptr || !task) {
        return false;
    }
    window->postToRenderThread([guard = renderGuard_, what, task = std::move(task)] { guard.run(what, task); });
    return true;
}

bool FeatureHostWindow::startTimer(std::string_view name, unsigned milliseconds, FeatureTimers::Tick tick) {
    return timers_.start(name, milliseconds, std::move(tick));
}

void FeatureHostWindow::stopTimer(std::string_view name) {
    timers_.stop(name);
}

bool FeatureHostWindow::arm(std::uintptr_t id, unsigned milliseconds) {
    return IsWindow() && SetTimer(Handle(), static_cast<UINT_PTR>(id), milliseconds, nullptr) != 0;
}

void FeatureHostWindow::kill(std::uintptr_t id) {
    if (IsWindow()) {
        KillTimer(Handle(), static_cast<UINT_PTR>(id));
    }
}

}  // namespace quorv
