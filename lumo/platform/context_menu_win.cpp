// The pop-up menu's window: a topmost transparent toolkit window owned by the calling window, placed at the
// pointer inside the monitor's work area. The choice reaches the calling window's render thread.

#include <windows.h>

#include <memory>

#include "base/monitor_work_area_win.h"
#include "lumo/core/application.h"
#include "lumo/core/logging.h"
#include "lumo/core/theme.h"
#include "lumo/platform/context_menu.h"
#include "lumo/platform/win32_window.h"

namespace lumo {

namespace {

PixelRect workAreaNear(POINT p) {
    RECT work{};
    if (!base::UsableWorkAreaNear(p, &work))
        return {};
    return {work.left, work.top, work.right, work.bottom};
}

}  // namespace

void Win32Window::showContextMenuAtCursor(const std::vector<ContextMenuItem>& items,
                                          std::function<void(uint64_t)> onSelect) {
    if (!onUiThread()) {
        postToUiThread([this, items, onSelect = std::move(onSelect)]() mutable {
            showContextMenuAtCursor(items, std::move(onSelect));
        });
        return;
    }
    HWND owner = static_cast<HWND>(hwnd_);
    POINT pointer{};
    Application* app = options.application;
    if (!app || !owner || !IsWindow(owner) || items.empty() || !GetCursorPos(&pointer))
        return;
    if (HWND previous = static_cast<HWND>(app->openContextMenu.load()); previous && IsWindow(previous))
        PostMessageW(previous, WM_CLOSE, 0, 0);

    const PixelSize size = contextMenuWindowSize(contextMenuCardSize(items), scale_);
    WindowOptions menuOptions;
    menuOptions.title = "LUMO Context Menu";
    menuOptions.width = size.width;
    menuOptions.height = size.height;
    menuOptions.transparent = true;
    menuOptions.topmost = true;
    menuOptions.background = {0, 0, 0, 0};
    menuOptions.styleFlag1 = false;
    menuOptions.theme = options.theme;
    auto* menu = static_cast<Win32Window*>(app->createWindow(menuOptions));
    if (!menu)
        return;
    if (!menu->isOpen() || !menu->surface()) {
        getLogger("window")->error("[ContextMenu] the menu window could not be created");
        app->releaseWindow(menu);
        return;
    }
    HWND menuHwnd = static_cast<HWND>(menu->nativeHandle());
    app->openContextMenu.store(menuHwnd);
    SetWindowLongPtrW(menuHwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));

    // The calling window may be gone by the time the menu closes: it is reached through its dispatcher only.
    std::weak_ptr<Win32MessageDispatcher> caller = dispatcher_;
    menu->onClose = [app, menu, menuHwnd, owner, caller] {
        void* expected = menuHwnd;
        app->openContextMenu.compare_exchange_strong(expected, nullptr);
        if (GetForegroundWindow() == menuHwnd && IsWindow(owner))
            SetForegroundWindow(owner);
        // Free the window object once it is destroyed, from the caller's queue after this message.
        if (auto d = caller.lock()) {
            d->postUiTask([app, menu] { app->releaseWindow(menu); });
            PostMessageW(owner, kWakeUiTasksMessage, 0, 0);
        }
        return true;
    };
    menu->onActivate = [menu](bool active) {
        if (!active)
            menu->close();
    };

    auto result = std::make_shared<std::function<void(uint64_t)>>(std::move(onSelect));
    ContextMenuActions actions;
    actions.choose = [menu, caller, result](size_t index) {
        menu->close();
        if (auto d = caller.lock()) {
            d->postFrameTask([result, index] {
                if (*result)
                    (*result)(static_cast<uint64_t>(index));
            });
        }
    };
    actions.dismiss = [menu] { menu->close(); };
    std::shared_ptr<Widget> tree =
        buildContextMenuTree(items, ContextMenuColors::forMode(theme().mode), std::move(actions));
    menu->setRootWidget(tree);
    menu->focusManager.moveFocus(tree.get(), true);

    const PixelPoint at = placeContextMenu({pointer.x, pointer.y}, size, workAreaNear(pointer), scale_);
    menu->setPosition(at.x, at.y);
    menu->show();
    SetForegroundWindow(menuHwnd);
    SetFocus(menuHwnd);
}

}  // namespace lumo
