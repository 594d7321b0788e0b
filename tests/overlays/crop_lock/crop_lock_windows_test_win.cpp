#include "overlays/crop_lock/crop_lock_windows_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/runtime/window_role_win.h"
#include "app/telemetry/crash_dump_win.h"
#include "app/util/utils_window_rescue_win.h"
#include "input/hooks/window_role.h"
#include "overlays/message_pump_win.h"

namespace quorv {
namespace {

// A visible top-level window of the process.
struct FindVisible {
    DWORD pid;
    HWND found = nullptr;
};
BOOL CALLBACK PickVisible(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<FindVisible*>(data);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The target's top-left in its parent's client coordinates.
POINT OffsetInParent(HWND window) {
    RECT r = WindowRect(window);
    POINT p{r.left, r.top};
    ScreenToClient(GetParent(window), &p);
    return p;
}

HWND CropLockOf(HWND target) {
    return GetAncestor(target, GA_ROOT);
}

bool IsCropLockWindow(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return std::wstring(name) == L"Quorv_CropLockFrame";
}

// Windows of a second process (notepad), one per test, and the owner of the crop-locks.
struct CropLockFixture : ::testing::Test {
    CropLockWindows cropLocks;
    PROCESS_INFORMATION process{};
    HWND target = nullptr;

    void SetUp() override {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        wchar_t command[] = L"notepad.exe";
        if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            GTEST_SKIP() << "notepad cannot be started here";
        }
        WaitForInputIdle(process.hProcess, 10000);
        FindVisible search{process.dwProcessId};
        PumpUntil(
            [&] {
                EnumWindows(&PickVisible, reinterpret_cast<LPARAM>(&search));
                return search.found != nullptr;
            },
            15000);
        target = search.found;
        ASSERT_NE(target, nullptr) << "notepad showed no window";
        SetWindowPos(target, nullptr, 120, 90, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpUntil([&] { return SameRect(WindowRect(target), RECT{120, 90, 620, 490}); }, 3000);
    }
    void TearDown() override {
        cropLocks.CloseAll();
        if (process.hProcess != nullptr) {
            TerminateProcess(process.hProcess, 0);
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
        PumpMessages();
    }
    bool Open(HWND window, RECT crop = {40, 30, 240, 180}) {
        const bool opened = cropLocks.OpenCropLock(
            window, crop, RECT{700, 100, 700 + crop.right - crop.left, 100 + crop.bottom - crop.top});
        PumpMessages();
        return opened;
    }
};

TEST_F(CropLockFixture, TheTargetShowsInsideAndComesBackAtItsRectangle) {
    const RECT before = WindowRect(target);
    EXPECT_TRUE(Open(target));
    ASSERT_EQ(cropLocks.Count(), 1u);
    HWND lock = CropLockOf(target);
    EXPECT_TRUE(IsCropLockWindow(lock));
    EXPECT_EQ(OffsetInParent(target).x, -40);
    EXPECT_EQ(OffsetInParent(target).y, -30) << "the chosen rectangle sits at the client origin";
    EXPECT_TRUE((GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD) != 0);
    EXPECT_EQ(Utils::BorrowedWindowCount(), 1);

    // Resizing shows more of the target to the right and below; the offset stays.
    RECT client{};
    GetClientRect(lock, &client);
    SetWindowPos(lock, nullptr, 0, 0, WindowRect(lock).right - WindowRect(lock).left + 100,
                 WindowRect(lock).bottom - WindowRect(lock).top + 80, SWP_NOMOVE | SWP_NOZORDER);
    RECT host{};
    GetClientRect(GetParent(target), &host);
    EXPECT_EQ(host.right, client.right + 100);
    EXPECT_EQ(host.bottom, client.bottom + 80);
    EXPECT_EQ(OffsetInParent(target).x, -40);
    EXPECT_TRUE(SameRect(RECT{0, 0, 500, 400}, RECT{0, 0, WindowRect(target).right - WindowRect(target).left,
                                                    WindowRect(target).bottom - WindowRect(target).top}))
        << "the target's size never changes";

    DestroyWindow(lock);  // as its close box does
    EXPECT_EQ(cropLocks.Count(), 0u) << "the final message took it off the list";
    EXPECT_EQ(GetAncestor(target, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsWindowVisible(target));
    EXPECT_TRUE(SameRect(WindowRect(target), before));
    EXPECT_EQ(GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(Utils::BorrowedWindowCount(), 0);
}

TEST_F(CropLockFixture, MinimisedTargetsAreRestoredFirstAndMaximisedOnesComeBackMaximised) {
    ShowWindow(target, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(target) != FALSE; }, 3000));
    Open(target);
    ASSERT_EQ(cropLocks.Count(), 1u);
    EXPECT_FALSE(IsIconic(target));
    cropLocks.CloseAll();
    EXPECT_FALSE(IsIconic(target)) << "any other show state comes back restored";
    EXPECT_GT(WindowRect(target).left, -1000) << "at its restored rectangle, not its icon's";
    EXPECT_GT(WindowRect(target).right - WindowRect(target).left, 200);

    ShowWindow(target, SW_MAXIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(target) != FALSE; }, 3000));
    Open(target);
    ASSERT_EQ(cropLocks.Count(), 1u);
    cropLocks.CloseAll();
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(target) != FALSE; }, 3000)) << "maximised stays maximised";
}

TEST_F(CropLockFixture, ATopmostTargetLosesTopmostInsideAndRegainsIt) {
    SetWindowPos(target, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return (GetWindowLongPtrW(target, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }, 3000));
    Open(target);
    EXPECT_EQ(GetWindowLongPtrW(target, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    cropLocks.CloseAll();
    EXPECT_NE(GetWindowLongPtrW(target, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(CropLockFixture, ClearCropLocksGivesEveryTargetBack) {
    HWND own = CreateWindowExW(0, L"STATIC", L"own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    const RECT ownBefore = WindowRect(own);
    Open(target);
    Open(own, {10, 10, 110, 90});
    ASSERT_EQ(cropLocks.Count(), 2u);
    cropLocks.CloseAll();
    EXPECT_EQ(cropLocks.Count(), 0u);
    EXPECT_EQ(GetAncestor(target, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetAncestor(own, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(SameRect(WindowRect(own), ownBefore));
    DestroyWindow(own);
}

TEST_F(CropLockFixture, ALostParentSendsTheTargetToTheDesktopAndClicksFocusIt) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"EDIT", L"text", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, parent, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(child, nullptr);
    Open(child, {0, 0, 100, 60});
    ASSERT_EQ(cropLocks.Count(), 1u);
    HWND lock = CropLockOf(child);
    ASSERT_TRUE(IsCropLockWindow(lock));
    SetFocus(nullptr);
    SendMessageW(lock, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(lock), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(GetFocus(), child) << "a click on the crop-lock focuses the target";
    DestroyWindow(parent);  // the child lives on inside the crop-lock
    ASSERT_TRUE(IsWindow(child));
    cropLocks.CloseAll();
    EXPECT_EQ(GetParent(child), nullptr);
    EXPECT_EQ(GetAncestor(child, GA_PARENT), GetDesktopWindow());
    DestroyWindow(child);
}

TEST_F(CropLockFixture, TheCrashPathGivesTheTargetBackVisibleAtItsOldRectangle) {
    const RECT before = WindowRect(target);
    EXPECT_TRUE(Open(target));
    ASSERT_EQ(cropLocks.Count(), 1u);
    Utils::ReturnBorrowedWindowsAtCrash();  // what the crash filter runs
    EXPECT_EQ(GetAncestor(target, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsWindowVisible(target));
    EXPECT_TRUE(SameRect(WindowRect(target), before));
    EXPECT_EQ(GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD, 0);
}

TEST_F(CropLockFixture, TheEndOfTheSessionGivesTheTargetBack) {
    const RECT before = WindowRect(target);
    Open(target);
    HWND lock = CropLockOf(target);
    ASSERT_TRUE(IsCropLockWindow(lock));
    SendMessageW(lock, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(GetAncestor(target, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(SameRect(WindowRect(target), before));
    EXPECT_EQ(Utils::BorrowedWindowCount(), 0);
}

class ListedFrame : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override { return FALSE; }

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo windowClass{L"Quorv_TestCropLock"};
        return windowClass;
    }
};

TEST(CropLockWindowsList, CloseAllEmptiesAListWhoseWindowsAreGone) {
    CropLockWindows cropLocks;
    auto gone = std::make_unique<ListedFrame>();
    ASSERT_NE(gone->Create(nullptr, nullptr, L"", WS_POPUP, 0), nullptr);
    gone->DestroyWindow();
    auto never = std::make_unique<ListedFrame>();
    auto alive = std::make_unique<ListedFrame>();
    HWND aliveWindow = alive->Create(nullptr, nullptr, L"", WS_POPUP, 0);
    ASSERT_NE(aliveWindow, nullptr);
    ListedFrame bystander;
    HWND other = bystander.Create(nullptr, nullptr, L"", WS_POPUP, 0);
    cropLocks.Adopt(std::move(gone));
    cropLocks.Adopt(std::move(alive));
    cropLocks.Adopt(std::move(never));
    ASSERT_EQ(cropLocks.Count(), 3u);
    cropLocks.CloseAll();
    EXPECT_EQ(cropLocks.Count(), 0u);
    EXPECT_FALSE(IsWindow(aliveWindow));
    EXPECT_TRUE(IsWindow(other)) << "other windows are left alone";
    bystander.DestroyWindow();
    cropLocks.CloseAll();  // an empty list stays empty
}

TEST(CropLockOpen, ADeadTargetMakesNoWindow) {
    CropLockWindows cropLocks;
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    EXPECT_FALSE(cropLocks.OpenCropLock(gone, RECT{0, 0, 10, 10}, RECT{0, 0, 100, 100}));
    EXPECT_EQ(cropLocks.Count(), 0u);
}

TEST(CropLockOpen, TheProgramsOwnWindowsAreNeverTakenIn) {
    CropLockWindows cropLocks;
    for (WindowRole role : {WindowRole::Settings, WindowRole::Guide, WindowRole::Pin, WindowRole::ImageEditor,
                            WindowRole::QrCode, WindowRole::ExcludeDialog}) {
        HWND own = CreateWindowExW(0, L"STATIC", L"own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_NE(own, nullptr);
        ASSERT_TRUE(SetWindowRole(own, role));
        const RECT before = WindowRect(own);
        EXPECT_FALSE(cropLocks.OpenCropLock(own, RECT{10, 10, 110, 90}, RECT{700, 100, 800, 180}))
            << "role " << static_cast<int>(role);
        PumpMessages();
        EXPECT_EQ(cropLocks.Count(), 0u);
        EXPECT_EQ(GetAncestor(own, GA_PARENT), GetDesktopWindow());
        EXPECT_TRUE(SameRect(WindowRect(own), before));
        EXPECT_EQ(Utils::BorrowedWindowCount(), 0);
        DestroyWindow(own);
    }
}

TEST(CropLockOpen, AnOwnedWindowComesBackTopLevelWithItsOwnerAndAChildToItsParent) {
    CropLockWindows cropLocks;
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND owned = CreateWindowExW(0, L"STATIC", L"owned", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 70, 360, 240, owner,
                                 nullptr, nullptr, nullptr);
    HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 300, 400, 300,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowExW(0, L"EDIT", L"text", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, parent, nullptr, nullptr,
                                 nullptr);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(GetWindow(owned, GW_OWNER), owner);
    struct Row {
        HWND target;
        HWND parentAfter;
        bool child;
    } rows[] = {{owned, GetDesktopWindow(), false}, {child, parent, true}};
    for (const Row& row : rows) {
        const RECT before = WindowRect(row.target);
        ASSERT_TRUE(cropLocks.OpenCropLock(row.target, RECT{5, 5, 105, 65}, RECT{700, 100, 800, 160}));
        PumpMessages();
        ASSERT_NE(GetAncestor(row.target, GA_PARENT), row.parentAfter) << "taken in";
        cropLocks.CloseAll();
        PumpMessages();
        EXPECT_EQ(GetAncestor(row.target, GA_PARENT), row.parentAfter);
        EXPECT_EQ((GetWindowLongPtrW(row.target, GWL_STYLE) & WS_CHILD) != 0, row.child);
        EXPECT_TRUE(IsWindowVisible(row.target));
        EXPECT_TRUE(SameRect(WindowRect(row.target), before));
    }
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner) << "the owner stays";
    DestroyWindow(parent);
    DestroyWindow(owned);
    DestroyWindow(owner);
}

constexpr char kCrashTargetVariable[] = "QUORV_TEST_CROP_LOCK_CRASH_TARGET";

// Runs only inside the child process the next test starts: takes the target in and crashes.
TEST(CropLockCrashChild, TakesTheTargetInAndCrashes) {
    const char* handle = std::getenv(kCrashTargetVariable);
    if (handle == nullptr) {
        GTEST_SKIP() << "runs in the crash test's child process";
    }
    // The program's crash filter, then the end of the process (no debugger).
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS* pointers) -> LONG {
        CrashFilter(pointers);
        return EXCEPTION_EXECUTE_HANDLER;
    });
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    static CropLockWindows cropLocks;
    auto target = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(handle, nullptr, 16)));
    cropLocks.OpenCropLock(target, RECT{40, 30, 240, 180}, RECT{700, 100, 900, 250});
    PumpMessages();
    ASSERT_EQ(cropLocks.Count(), 1u);
    ASSERT_NE(GetAncestor(target, GA_PARENT), GetDesktopWindow());
    RaiseException(0xE0517001, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

TEST_F(CropLockFixture, ACrashingProcessGivesTheTargetBackVisibleAtItsOldRectangle) {
    const RECT before = WindowRect(target);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    char hex[32];
    snprintf(hex, sizeof(hex), "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(target)));
    SetEnvironmentVariableA(kCrashTargetVariable, hex);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=CropLockCrashChild.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    const BOOL started =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child);
    SetEnvironmentVariableA(kCrashTargetVariable, nullptr);
    ASSERT_TRUE(started);
    const DWORD waited = WaitForSingleObject(child.hProcess, 60000);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
    }
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    EXPECT_EQ(code, 0xE0517001u) << "the child crashed with its own exception";
    EXPECT_EQ(GetAncestor(target, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsWindowVisible(target));
    EXPECT_TRUE(SameRect(WindowRect(target), before));
}

}  // namespace
}  // namespace quorv
