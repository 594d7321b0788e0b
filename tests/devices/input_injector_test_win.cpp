// The system injector under the real input stack: low-level hooks of the test's own thread see
// every injected key and mouse event carrying the program's marker, and moving the pointer to the
// park point does not come back as a move anywhere else (a pointer that ran away or jittered would).

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "app/util/utils_input.h"
#include "devices/input_forwarding.h"
#include "devices/input_injector.h"

namespace quorv {
namespace {

struct Seen {
    WPARAM message = 0;
    DWORD vk = 0;
    POINT point{};
    DWORD flags = 0;
    ULONG_PTR extra = 0;
};

std::vector<Seen>* g_keys = nullptr;
std::vector<Seen>* g_mice = nullptr;

LRESULT CALLBACK KeyHook(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && g_keys != nullptr) {
        const auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(data);
        g_keys->push_back({message, info->vkCode, {}, info->flags, info->dwExtraInfo});
    }
    return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && g_mice != nullptr) {
        const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(data);
        g_mice->push_back({message, 0, info->pt, info->flags, info->dwExtraInfo});
    }
    return CallNextHookEx(nullptr, code, message, data);
}

class InjectorWine : public ::testing::Test {
protected:
    void SetUp() override {
        g_keys = &keys;
        g_mice = &mice;
        keyHook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyHook, GetModuleHandleW(nullptr), 0);
        mouseHook = SetWindowsHookExW(WH_MOUSE_LL, &MouseHook, GetModuleHandleW(nullptr), 0);
        ASSERT_NE(keyHook, nullptr);
        ASSERT_NE(mouseHook, nullptr);
    }
    void TearDown() override {
        if (keyHook)
            UnhookWindowsHookEx(keyHook);
        if (mouseHook)
            UnhookWindowsHookEx(mouseHook);
        g_keys = nullptr;
        g_mice = nullptr;
    }

    // Runs the thread's messages (the hooks are called from them) until the condition holds.
    template <typename Condition>
    bool Pump(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }

    InputInjector& injector = SystemInputInjector();
    std::vector<Seen> keys;
    std::vector<Seen> mice;
    HHOOK keyHook = nullptr;
    HHOOK mouseHook = nullptr;
};

// The test's desktop is unlocked and its session at the console: the injector takes input (the checks read
// the real input desktop and sessions, which every scenario of device sharing relies on).
TEST_F(InjectorWine, AnUnlockedDesktopAtTheConsoleTakesInput) {
    EXPECT_EQ(injector.DesktopRefusesInput(), InputRefusal::None);
}

TEST_F(InjectorWine, InjectedKeysAndMouseEventsCarryTheMarker) {
    const InjectionScreen screen = injector.Screen();
    ASSERT_GT(screen.width, 1);
    const ScreenPoint target{screen.x + screen.width / 3, screen.y + screen.height / 3};
    ASSERT_TRUE(injector.Key({VK_F24, 0, false}, false));
    ASSERT_TRUE(injector.Key({VK_F24, 0, false}, true));
    ASSERT_TRUE(injector.Mouse({{MouseInput::Kind::Move, target, 0, 0}, {MouseInput::Kind::Wheel, {}, 0, -120}}));
    ASSERT_TRUE(Pump([&] { return keys.size() >= 2 && mice.size() >= 2; }));
    for (const Seen& key : keys) {
        EXPECT_EQ(key.extra, InjectedInputTag);
        EXPECT_NE(key.flags & LLKHF_INJECTED, 0u);
    }
    for (const Seen& mouse : mice) {
        EXPECT_EQ(mouse.extra, InjectedInputTag);
        EXPECT_NE(mouse.flags & LLMHF_INJECTED, 0u);
    }
    EXPECT_EQ(keys[0].message, static_cast<WPARAM>(WM_KEYDOWN));
    EXPECT_EQ(keys[1].message, static_cast<WPARAM>(WM_KEYUP));
    EXPECT_EQ(mice[0].message, static_cast<WPARAM>(WM_MOUSEMOVE));
    EXPECT_EQ(mice[1].message, static_cast<WPARAM>(WM_MOUSEWHEEL));
    // The absolute move lands where it was aimed, within the rounding of the 0..65535 scale.
    EXPECT_TRUE(Pump([&] {
        const ScreenPoint now = injector.CursorPosition();
        return std::abs(now.x - target.x) <= 1 && std::abs(now.y - target.y) <= 1;
    }));
}

TEST_F(InjectorWine, AKeyInjectedByScanCodeArrivesAsItsVirtualKey) {
    // Left Ctrl and K as a peer's records carry them: virtual key and scan code.
    ASSERT_TRUE(injector.Key({VK_LCONTROL, 0x1D, false}, false));
    ASSERT_TRUE(injector.Key({'K', 0x25, false}, false));
    ASSERT_TRUE(injector.Key({'K', 0x25, false}, true));
    ASSERT_TRUE(injector.Key({VK_LCONTROL, 0x1D, false}, true));
    ASSERT_TRUE(Pump([&] { return keys.size() >= 4; }));
    std::vector<std::pair<WPARAM, DWORD>> seen;
    for (const Seen& key : keys)
        seen.emplace_back(key.message, key.vk);
    EXPECT_EQ(seen, (std::vector<std::pair<WPARAM, DWORD>>{
                        {WM_KEYDOWN, VK_LCONTROL}, {WM_KEYDOWN, 'K'}, {WM_KEYUP, 'K'}, {WM_KEYUP, VK_LCONTROL}}));
}

TEST_F(InjectorWine, ParkingThePointerComesBackAtMostAsAMoveToThePark) {
    const ScreenPoint park = ParkPoint(injector.Screen());
    injector.SetCursorPosition({park.x + 40, park.y + 40});
    Pump([] { return false; }, std::chrono::milliseconds(100));
    mice.clear();
    // While forwarding, every event parks the pointer again at the same point.
    for (int i = 0; i < 5; ++i)
        injector.SetCursorPosition(park);
    Pump([] { return false; }, std::chrono::milliseconds(200));
    // A move the hook sees without the injected flag can only be the park itself, which the
    // forwarding side swallows without sending motion.
    for (const Seen& mouse : mice) {
        if ((mouse.flags & LLMHF_INJECTED) != 0)
            continue;
        EXPECT_EQ(mouse.point.x, park.x);
        EXPECT_EQ(mouse.point.y, park.y);
    }
    EXPECT_EQ(injector.CursorPosition(), park);
}

}  // namespace
}  // namespace quorv
