// QR code windows under Wine: one window per request, each closed on its own, stale commands dropped,
// rebuilds in place, and the text cut at its limit.

#include "capture/qr/qr_code_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/runtime/window_role_win.h"
#include "capture/image/image_codecs_win.h"
#include "capture/qr/qr_codec.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "input/hooks/window_role.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/ui_dispatch_window_win.h"

namespace quorv {
namespace {

struct QrWindows : ::testing::Test {
    void SetUp() override { config.Set("", {{"general", {{"theme", "light"}}}}); }
    void TearDown() override {
        for (HWND window : Frames())
            DestroyWindow(window);
        PumpMessages();
    }
    // The host windows of this thread, newest first.
    static std::vector<HWND> Frames() {
        std::vector<HWND> found;
        for (HWND window = FindWindowExW(nullptr, nullptr, L"Quorv_QrCodeFrame", nullptr); window != nullptr;
             window = FindWindowExW(nullptr, window, L"Quorv_QrCodeFrame", nullptr))
            found.push_back(window);
        return found;
    }
    // The window whose host is that window.
    QrCodeController* Frame(HWND window) {
        for (std::size_t i = 0; i < windows.Count(); ++i) {
            if (windows.At(i).Window().Handle() == window)
                return &windows.At(i);
        }
        return nullptr;
    }
    // Opens a window; false when this machine gives the toolkit no popup.
    bool Open(const std::string& text) {
        const std::size_t before = windows.Count();
        windows.Show(text);
        PumpMessages();
        return windows.Count() == before + 1;
    }

    ToolkitApplication toolkit;  // makes the windows' lumo windows
    // The main window's part: the posted calls run from the pump.
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    QrCodeWindows windows{config, FallbackTexts(), dispatch.ui(), toolkit};
};

TEST_F(QrWindows, TwoRequestsOpenTwoWindowsThatCloseIndependently) {
    if (!Open("first"))
        GTEST_SKIP() << "no toolkit popup on this machine";
    ASSERT_TRUE(Open("second"));
    std::vector<HWND> frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    QrCodeController* first = Frame(frames[0]);
    QrCodeController* second = Frame(frames[1]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->Text(), second->Text());
    HWND popup = static_cast<HWND>(first->Popup().NativeWindow());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetWindowRole(popup), WindowRole::QrCode);

    const std::string kept = second->Text();
    first->OnClose(first->Generation());
    PumpMessages();
    EXPECT_FALSE(IsWindow(frames[0]));
    EXPECT_EQ(windows.Count(), 1u);
    ASSERT_TRUE(IsWindow(frames[1]));
    EXPECT_EQ(second->Text(), kept);

    SendMessageW(frames[1], WM_CLOSE, 0, 0);  // the toolkit window's close request
    PumpMessages();
    EXPECT_EQ(windows.Count(), 0u);
}

TEST_F(QrWindows, CloseCommandOfAnOlderBuildIsIgnored) {
    if (!Open("rebuilt"))
        GTEST_SKIP() << "no toolkit popup on this machine";
    HWND window = Frames().at(0);
    QrCodeController* frame = Frame(window);
    const std::uint64_t old = frame->Generation();
    RECT before{};
    GetWindowRect(static_cast<HWND>(frame->Popup().NativeWindow()), &before);

    windows.RefreshAll();  // a settings change: rebuilt in place
    ASSERT_TRUE(PumpUntil([&] { return frame->Generation() > old; }));
    RECT after{};
    GetWindowRect(static_cast<HWND>(frame->Popup().NativeWindow()), &after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);

    frame->OnClose(old);
    PumpMessages();
    EXPECT_TRUE(IsWindow(window));
    frame->OnClose(frame->Generation());
    PumpMessages();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(QrWindows, TheTitleIsReadFromTheLanguagesHandedOver) {
    class KeyNames final : public Translator {
    public:
        std::string Translate(const std::string& key, const std::string&) const override { return "<" + key + ">"; }
    };
    const KeyNames texts;
    QrCodeWindows named{config, texts, dispatch.ui(), toolkit};
    named.Show("titled");
    PumpMessages();
    if (named.Count() != 1)
        GTEST_SKIP() << "no toolkit popup on this machine";
    QrCodeController* frame = &named.At(0);
    wchar_t title[64] = {};
    GetWindowTextW(static_cast<HWND>(frame->Popup().NativeWindow()), title, 64);
    EXPECT_STREQ(title, L"<qrcode.title>");
    named.DestroyAll();
    EXPECT_EQ(named.Count(), 0u);
}

// The window as drawn on screen, captured and decoded: light and dark theme alike.
TEST_F(QrWindows, ShownCodeReadsBackFromTheScreen) {
    for (const char* theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        config.Set("", {{"general", {{"theme", theme}}}});
        const std::string text = std::string("Quorv ") + theme + " 中文 https://127.0.0.1/q";
        if (!Open(text))
            GTEST_SKIP() << "no toolkit popup on this machine";
        QrCodeController* frame = Frame(Frames().at(0));
        RECT bounds{};
        ASSERT_TRUE(GetWindowRect(static_cast<HWND>(frame->Popup().NativeWindow()), &bounds));
        std::string read;
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::optional<PixelImage> shot = Utils::CaptureScreenRect(bounds);
                read = shot ? DecodeQrCode(*shot) : std::string();
                return read == text;
            },
            10000))
            << "read: " << read;
        DestroyWindow(Frames().at(0));
        PumpMessages();
    }
}

TEST_F(QrWindows, ThemeChangeRebuildsAndLongTextIsCut) {
    std::string text(508, 'q');
    text += "ж漢";  // byte 512 falls inside the ideograph
    if (!Open(text))
        GTEST_SKIP() << "no toolkit popup on this machine";
    QrCodeController* frame = Frame(Frames().at(0));
    EXPECT_EQ(frame->Text(), std::string(508, 'q') + "ж");
    const std::uint64_t old = frame->Generation();
    config.Set("", {{"general", {{"theme", "dark"}}}});
    EXPECT_TRUE(PumpUntil([&] { return frame->Generation() > old; }));
}

}  // namespace
}  // namespace quorv
