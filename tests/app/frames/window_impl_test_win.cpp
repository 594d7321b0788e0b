#include "app/frames/window_impl_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/frames/app_module_win.h"
#include "app/frames/message_loop_win.h"
#include "app/util/startup_log_capture.h"

namespace quorv {
namespace {

constexpr UINT kPing = WM_APP + 1;   // handled: result wParam * 2
constexpr UINT kThrow = WM_APP + 2;  // the handler throws
constexpr UINT kQuitWith = WM_APP + 3;

class TestFrame : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) override {
        messages.push_back(message);
        switch (message) {
            case WM_CREATE:
                if (failCreate) {
                    throw std::runtime_error("create refused");
                }
                result = 0;
                return TRUE;
            case kPing:
                result = static_cast<LRESULT>(wParam * 2);
                return TRUE;
            case kThrow:
                throw std::runtime_error("handler broke");
            case kQuitWith:
                PostQuitMessage(static_cast<int>(wParam));
                result = 0;
                return TRUE;
            default:
                return FALSE;
        }
    }
    void OnFinalMessage(HWND window) override { finalWindow = window; }

    std::vector<UINT> messages;
    HWND finalWindow = nullptr;
    bool failCreate = false;

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo classInfo{L"Quorv_TestFrame", 0, IDC_ARROW, COLOR_WINDOW, nullptr};
        return classInfo;
    }
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
};

class TestMainStyleFrame : public FrameWindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override { return FALSE; }

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo classInfo{L"Quorv_TestMainStyleFrame"};
        return classInfo;
    }
};

void DrainQueue() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            DispatchMessageW(&message);
        }
    }
}

TEST(WindowImplTest, MessageMapHandlesItsMessagesAndTheRestGoesToTheDefaultProcedure) {
    TestFrame frame;
    HWND window = frame.Create(nullptr, nullptr, L"first");
    ASSERT_NE(window, nullptr) << GetLastError();
    EXPECT_EQ(frame.Handle(), window);
    EXPECT_EQ(WindowImpl::FromHandle(window), &frame);
    ASSERT_FALSE(frame.messages.empty());
    EXPECT_NE(frame.messages.front(), static_cast<UINT>(WM_CREATE)) << "bound before WM_CREATE";
    EXPECT_NE(std::find(frame.messages.begin(), frame.messages.end(), WM_CREATE), frame.messages.end());

    EXPECT_EQ(frame.SendMessage(kPing, 21), 42);
    SetWindowTextW(window, L"renamed");  // not in the map: the default procedure stores it
    wchar_t title[32] = {};
    GetWindowTextW(window, title, 32);
    EXPECT_STREQ(title, L"renamed");

    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & WS_POPUP, static_cast<DWORD>(WS_POPUP));
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"Quorv_TestFrame");

    EXPECT_EQ(frame.Create(nullptr), nullptr) << "one window per frame object";
    ASSERT_TRUE(frame.DestroyWindow());
    EXPECT_EQ(frame.finalWindow, window);
    EXPECT_EQ(frame.Handle(), nullptr);
    EXPECT_FALSE(frame.IsWindow());
    EXPECT_EQ(WindowImpl::FromHandle(window), nullptr);
    EXPECT_EQ(WindowImpl::FromHandle(GetDesktopWindow()), nullptr) << "not one of our windows";

    ASSERT_NE(frame.Create(nullptr), nullptr) << "the class stays registered and the frame is reusable";
    frame.DestroyWindow();
}

TEST(WindowImplTest, ExceptionsInHandlersAreLoggedAndAFailedCreateGivesNoWindow) {
    testing_support::StartupLogCapture log;
    TestFrame frame;
    ASSERT_NE(frame.Create(nullptr), nullptr);
    EXPECT_EQ(frame.SendMessage(kThrow), 0);
    EXPECT_TRUE(log.Contains("handler broke"));
    EXPECT_EQ(frame.SendMessage(kPing, 2), 4) << "the window carries on";
    frame.DestroyWindow();

    TestFrame refusing;
    refusing.failCreate = true;
    EXPECT_EQ(refusing.Create(nullptr), nullptr);
    EXPECT_EQ(refusing.Handle(), nullptr);
    EXPECT_TRUE(log.Contains("create refused"));
}

TEST(WindowImplTest, FrameWindowDefaultsToTheMainFrameStyles) {
    TestMainStyleFrame frame;
    HWND window = frame.Create(nullptr);
    ASSERT_NE(window, nullptr);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    EXPECT_FALSE(IsWindowVisible(window));
    frame.DestroyWindow();
}

TEST(MessageLoopTest, RunDispatchesUntilQuitAndReturnsItsCode) {
    DrainQueue();
    TestFrame frame;
    ASSERT_NE(frame.Create(nullptr), nullptr);
    frame.PostMessage(kPing, 1);
    frame.PostMessage(kQuitWith, 7);
    MessageLoop loop;
    EXPECT_EQ(loop.Run(), 7);
    EXPECT_NE(std::find(frame.messages.begin(), frame.messages.end(), static_cast<UINT>(kPing)), frame.messages.end());
    frame.DestroyWindow();
}

TEST(AppModuleTest, LoopsAreRegisteredPerThreadWhileTheModuleIsInitialised) {
    AppModule module;
    MessageLoop loop;
    EXPECT_FALSE(module.AddMessageLoop(&loop));
    ASSERT_EQ(module.Init(GetModuleHandleW(nullptr)), S_OK);
    EXPECT_EQ(module.Init(GetModuleHandleW(nullptr)), S_FALSE);
    ASSERT_TRUE(module.AddMessageLoop(&loop));
    EXPECT_EQ(module.GetMessageLoop(), &loop);
    MessageLoop* seenElsewhere = &loop;
    std::thread([&] { seenElsewhere = module.GetMessageLoop(); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);
    EXPECT_TRUE(module.RemoveMessageLoop());
    EXPECT_EQ(module.GetMessageLoop(), nullptr);
    module.Term();
    EXPECT_EQ(module.Instance(), GetModuleHandleW(nullptr));
}

}  // namespace
}  // namespace quorv
