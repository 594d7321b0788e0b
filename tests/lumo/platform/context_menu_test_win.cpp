#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lumo/core/application.h"
#include "lumo/core/event.h"
#include "lumo/platform/context_menu.h"
#include "lumo/platform/win32_window.h"
#include "tests/support/queued_messages_win.h"

namespace lumo {
namespace {

// The application with one plain calling window; the windows it made are dropped at the end.
struct MenuHost {
    Application app;
    Win32Window* caller = nullptr;

    MenuHost() {
        installPlatformApplication(app);
        if (!app.init())
            return;
        caller = static_cast<Win32Window*>(app.createWindow({}));
    }
    ~MenuHost() {
        app.windows.clear();
        app.batchUpdateManagers.clear();
        app.rendererLease.reset();  // other tests count the renderer's initialisations
    }
    // Pumps the UI thread until the application holds `count` windows or a few seconds pass.
    bool pumpUntilWindows(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            caller->pumpMessagesCounted();
            if (app.windows.size() == count)
                return true;
            Sleep(5);
        }
        return false;
    }
    Win32Window* menu(size_t i) const { return static_cast<Win32Window*>(app.windows.at(i).get()); }
};

std::vector<ContextMenuItem> threeEntries() {
    return {{"Cut", "", "", true}, {"Copy", "", "", true}, {"Paste", "", "", true}};
}

TEST(ContextMenuWindow, OneMenuAtATimeOwnedByTheCallerAndFreedAfterClosing) {
    MenuHost host;
    if (!host.caller || !host.caller->isOpen())
        GTEST_SKIP() << "no display";
    std::vector<uint64_t> chosen;
    auto record = [&](uint64_t i) { chosen.push_back(i); };

    host.caller->showContextMenuAtCursor({}, record);
    EXPECT_EQ(host.app.windows.size(), 1u) << "an empty list shows nothing";

    host.caller->showContextMenuAtCursor(threeEntries(), record);
    ASSERT_EQ(host.app.windows.size(), 2u);
    Win32Window* first = host.menu(1);
    HWND firstHwnd = static_cast<HWND>(first->nativeHandle());
    EXPECT_EQ(first->options.title, "LUMO Context Menu");
    EXPECT_TRUE(first->options.transparent);
    EXPECT_EQ(GetWindow(firstHwnd, GW_OWNER), static_cast<HWND>(host.caller->nativeHandle()));
    EXPECT_NE(GetWindowLongPtrW(firstHwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    const float scale = host.caller->scaleFactor();
    EXPECT_EQ(first->options.width, static_cast<int>(std::ceil(272 * scale)));
    EXPECT_EQ(first->options.height, static_cast<int>(std::ceil(184 * scale)));

    // A newer menu closes the first, which then leaves the application's window list.
    host.caller->showContextMenuAtCursor(threeEntries(), record);
    ASSERT_TRUE(host.pumpUntilWindows(2)) << host.app.windows.size() << " windows";
    EXPECT_FALSE(IsWindow(firstHwnd));
    Win32Window* second = host.menu(1);

    // Down, Enter: the second entry reaches the caller's frame queue once, and the menu goes.
    second->dispatchKey(kKeyDown, 0, true);
    second->dispatchKey(kKeyEnter, 0, true);
    second->dispatchKey(kKeyEnter, 0, true);
    ASSERT_TRUE(host.pumpUntilWindows(1));
    host.caller->runFrameTasks();
    EXPECT_EQ(chosen, (std::vector<uint64_t>{1}));
}

// A program's windows share the application's frames without being in its window list (the application
// makes only their context menus): such a window's menu is then the application's first window, and closing
// it must not end the program's message loop, as closing an application's main window does.
TEST(ContextMenuWindow, ClosingTheMenuOfAWindowMadeApartLeavesTheMessageLoopRunning) {
    Application app;
    installPlatformApplication(app);
    if (!app.init())
        GTEST_SKIP() << "no display";
    WindowOptions options;
    app.shareFrames(options);
    std::unique_ptr<Win32Window> caller = Win32Window::create(options);
    if (!caller || !caller->isOpen())
        GTEST_SKIP() << "no display";
    bool quit = false;
    // Pumps the UI thread, noting a request to end the loop, until the application holds `count` windows.
    auto pumpUntilWindows = [&](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            quit = quorv::test_support::DispatchQueuedNotingQuit() || quit;
            caller->runUiTasks();
            if (app.windows.size() == count)
                return true;
            Sleep(5);
        }
        return false;
    };

    ASSERT_TRUE(pumpUntilWindows(0));
    quit = false;  // an earlier test's main window, closed on this thread, asked for it
    caller->showContextMenuAtCursor(threeEntries(), [](uint64_t) {});
    ASSERT_EQ(app.windows.size(), 1u) << "the menu is the application's only window";
    HWND menu = static_cast<HWND>(app.windows.front()->nativeHandle());
    app.windows.front()->close();
    ASSERT_TRUE(pumpUntilWindows(0)) << app.windows.size() << " windows";
    EXPECT_FALSE(IsWindow(menu));
    EXPECT_FALSE(quit) << "closing the menu ended the message loop";
    EXPECT_TRUE(caller->isOpen());

    caller.reset();
    app.rendererLease.reset();  // other tests count the renderer's initialisations
}

}  // namespace
}  // namespace lumo
