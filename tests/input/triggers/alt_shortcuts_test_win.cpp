#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/ui_dispatch.h"
#include "app/runtime/workers.h"
#include "app/util/rescue_record.h"
#include "input/hooks/alt_shortcut_system_win.h"
#include "input/hooks/input_manager_win.h"
#include "input/hooks/test_input_manager_win.h"
#include "input/triggers/action_text.h"
#include "input/triggers/monitor_queries.h"

namespace quorv {
namespace {

constexpr wchar_t kDragTestClass[] = L"QuorvAltDragTestWindow";

class DragTestWindow {
public:
    DragTestWindow(int x, int y, int width, int height) {
        static const ATOM registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = &DefWindowProcW;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            windowClass.lpszClassName = kDragTestClass;
            return RegisterClassExW(&windowClass);
        }();
        (void)registered;
        window_ = CreateWindowExW(WS_EX_TOPMOST, kDragTestClass, L"drag", WS_POPUP | WS_VISIBLE, x, y, width, height,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        Pump();
    }
    ~DragTestWindow() {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }
    HWND Handle() const { return window_; }
    RECT Rect() const {
        RECT rect{};
        GetWindowRect(window_, &rect);
        return rect;
    }
    static void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

private:
    HWND window_ = nullptr;
};

MouseEvent WinEv(MouseMessage message, int x, int y) {
    return {message, {x, y}, 0, GetTickCount64()};
}

struct AltDragWine : ::testing::Test, testing::TestInputManager {
    void TearDown() override { manager.Cursor().Restore(); }
    int InstalledDragCursor() { return manager.Cursor().Installed(); }
    bool CursorInRecord() const { return rescue.Current().systemCursorChanged; }

    HookState state;
    std::unique_ptr<AltShortcutSystem> hookSystem = MakeHookAltShortcutSystem(manager, manager.Cursor());
    AltShortcutSystem& system = *hookSystem;
};

TEST_F(AltDragWine, AltLeftDragMovesTheWindow) {
    DragTestWindow window(200, 150, 300, 200);
    ASSERT_NE(window.Handle(), nullptr);
    state.altDown = true;

    ASSERT_EQ(RunAltShortcutsSecond(state, WinEv(MouseMessage::LeftDown, 350, 250), system), MouseStepResult::Swallow);
    ASSERT_EQ(state.moveWindow, window.Handle());
    EXPECT_EQ(state.dragStartRect.left, 200);
    EXPECT_EQ(state.dragStartRect.bottom, 350);

    EXPECT_EQ(RunAltShortcutsFirst(state, WinEv(MouseMessage::Move, 380, 290), system), MouseStepResult::Continue);
    EXPECT_TRUE(state.moving);
    EXPECT_EQ(InstalledDragCursor(), kMoveCursor);
    EXPECT_TRUE(CursorInRecord()) << "a kill mid-drag must leave the replaced cursor on record";
    DragTestWindow::Pump();
    RECT moved = window.Rect();
    EXPECT_EQ(moved.left, 230);
    EXPECT_EQ(moved.top, 190);
    EXPECT_EQ(moved.right - moved.left, 300);

    RunAltShortcutsFirst(state, WinEv(MouseMessage::Move, 400, 300), system);
    EXPECT_EQ(RunAltShortcutsFirst(state, WinEv(MouseMessage::LeftUp, 400, 300), system), MouseStepResult::Swallow);
    DragTestWindow::Pump();
    moved = window.Rect();
    EXPECT_EQ(moved.left, 250);
    EXPECT_EQ(moved.top, 200);
    EXPECT_FALSE(AnyAltDrag(state));
    EXPECT_EQ(InstalledDragCursor(), kNormalCursor);
    EXPECT_FALSE(CursorInRecord());
}

TEST_F(AltDragWine, AltRightDragResizesTheWindow) {
    DragTestWindow window(200, 150, 300, 200);
    ASSERT_NE(window.Handle(), nullptr);
    state.altDown = true;

    // Lower-right quarter: the top-left corner stays.
    ASSERT_EQ(RunAltShortcutsSecond(state, WinEv(MouseMessage::RightDown, 450, 320), system), MouseStepResult::Swallow);
    RunAltShortcutsFirst(state, WinEv(MouseMessage::Move, 480, 340), system);
    EXPECT_TRUE(state.resizing);
    DragTestWindow::Pump();
    RECT resized = window.Rect();
    EXPECT_EQ(resized.left, 200);
    EXPECT_EQ(resized.top, 150);
    EXPECT_EQ(resized.right, 530);
    EXPECT_EQ(resized.bottom, 370);
    EXPECT_EQ(RunAltShortcutsFirst(state, WinEv(MouseMessage::RightUp, 480, 340), system), MouseStepResult::Swallow);
    EXPECT_EQ(InstalledDragCursor(), kNormalCursor);
}

TEST_F(AltDragWine, ClosedWindowEndsTheMove) {
    auto window = std::make_unique<DragTestWindow>(200, 150, 300, 200);
    state.altDown = true;
    ASSERT_EQ(RunAltShortcutsSecond(state, WinEv(MouseMessage::LeftDown, 350, 250), system), MouseStepResult::Swallow);
    RunAltShortcutsFirst(state, WinEv(MouseMessage::Move, 380, 290), system);
    ASSERT_TRUE(state.moving);
    window.reset();
    RunAltShortcutsFirst(state, WinEv(MouseMessage::Move, 390, 300), system);
    EXPECT_FALSE(state.moving);
    EXPECT_EQ(state.moveWindow, nullptr);
    EXPECT_EQ(InstalledDragCursor(), kNormalCursor);
}

TEST(EdgeMonitorsWine, NearestMonitorRectangle) {
    const ScreenPoint origin{10, 10};
    void* monitor = NearestMonitorHandle(origin);
    ASSERT_NE(monitor, nullptr);
    std::optional<ScreenRect> rect = MonitorFullRect(monitor);
    ASSERT_TRUE(rect.has_value());
    EXPECT_LT(rect->left, rect->right);
    EXPECT_LT(rect->top, rect->bottom);
    const ScreenRect at = MonitorRectAt({-100000, -100000});  // the nearest monitor, far away
    EXPECT_EQ(at.left, rect->left);
    EXPECT_EQ(at.right, rect->right);
    EXPECT_FALSE(MonitorFullRect(nullptr).has_value());
}

}  // namespace
}  // namespace quorv
