#include "app/desktop/clipboard_owner.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "app/runtime/ui_dispatch.h"

namespace quorv::Utils {
namespace {

void* WindowSeenFromAWorker(ClipboardOwner& owner) {
    void* seen = reinterpret_cast<void*>(1);
    std::thread([&] { seen = owner.Window(); }).join();
    return seen;
}

// The owner window belongs to the UI thread its dispatch names: only that thread makes it, and the other
// threads' writes open the clipboard with it once it exists.
TEST(ClipboardOwnerWin, IsMadeOnTheUiThreadAndServesTheOtherThreads) {
    HWND mainWindow =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(mainWindow, nullptr);
    UiDispatcher ui;
    ClipboardOwner owner{ui};
    EXPECT_EQ(owner.Window(), nullptr) << "no UI thread while no main window is attached";

    ui.Attach(mainWindow);
    EXPECT_EQ(WindowSeenFromAWorker(owner), nullptr) << "a worker makes no window";
    void* made = owner.Window();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, static_cast<void*>(mainWindow));
    EXPECT_EQ(owner.Window(), made);
    EXPECT_EQ(WindowSeenFromAWorker(owner), made);

    ui.Attach(nullptr);
    DestroyWindow(static_cast<HWND>(made));
    DestroyWindow(mainWindow);
}

}  // namespace
}  // namespace quorv::Utils
