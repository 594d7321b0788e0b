#include "capture/editor/image_editor_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/resources/local_resource_url.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/window_role_win.h"
#include "app/util/startup_log_capture.h"
#include "app/util/utils_window_win.h"
#include "capture/editor/image_editor_geometry.h"
#include "capture/editor/image_editors_win.h"
#include "capture/image/image_codecs.h"
#include "capture/image/png_data_url.h"
#include "capture/image_test_support_win.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/platform/frame_count_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/recorded_tips.h"
#include "overlays/ui_dispatch_window_win.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

std::vector<std::uint8_t> EditorPatternPng() {
    return Utils::EncodePng(OpaquePattern(), NoErrorReports());
}

PixelImage EditorPatternPixels() {
    return OpaquePattern();
}

void PutTextOnClipboard(const wchar_t* text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text, bytes);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

NativeImageResult EditorOutput(ImageResultKind kind, PixelImage image) {
    NativeImageResult result;
    result.kind = kind;
    result.right = 200;
    result.bottom = 100;
    result.image = std::move(image);
    return result;
}

class ImageEditorControllerTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (controller_ && controller_->IsOpen())
            controller_->Close();
        controller_.reset();
        editors_.DestroyAll();
        PumpMessages();
    }

    // An editor of its own (not in the list) whose saves go to the test.
    bool OpenOwn() {
        controller_ = std::make_unique<ImageEditorController>(
            config_, tips_, FallbackTexts(), NoErrorReports(), resources_, ui_, toolkit_, clipboard_,
            [this](PixelImage image, std::wstring name, std::string category, SaveDialog::Completion completion) {
                saves_.push_back({std::move(image), std::move(name), std::move(category)});
                completion_ = std::move(completion);
                return acceptSaves_;
            });
        EXPECT_NE(controller_->CreateFrameWindow(), nullptr);
        return controller_->InitWithImage(MakePngDataUrl(EditorPatternPng()), 200, 100, "", 0, 0, L"capture name");
    }

    struct SaveRequest {
        PixelImage image;
        std::wstring name;
        std::string category;
    };
    ConfigManager config_;
    RecordedTips tips_;
    test_support::LoadedResources resources_;  // the toolbar's icons
    ToolkitApplication toolkit_;               // makes the windows' lumo windows
    TestUiDispatchWindow dispatch_;            // the main window's part: the posted calls run from the pump
    UiDispatcher& ui_ = dispatch_.ui();
    Utils::ClipboardOwner clipboard_{ui_};
    // The list's editors save through a dialog whose pool takes no job.
    SaveDialog refusingDialog_{{.postToPool = [](std::function<void()>) { return false; }}};
    ImageEditors editors_{{.resources = resources_,
                           .saves = refusingDialog_,
                           .config = config_,
                           .texts = FallbackTexts(),
                           .reports = NoErrorReports(),
                           .tips = tips_,
                           .ui = ui_,
                           .toolkit = toolkit_,
                           .clipboard = clipboard_}};
    std::unique_ptr<ImageEditorController> controller_;
    std::vector<SaveRequest> saves_;
    SaveDialog::Completion completion_;
    bool acceptSaves_ = true;
    testing_support::StartupLogCapture log_;
};

#define REQUIRE_EDITOR(opened)                                                     \
    if (!(opened)) {                                                               \
        GTEST_SKIP() << "no toolkit window for the editor here:\n" << log_.Text(); \
    }

TEST_F(ImageEditorControllerTest, OpensCentredAtItsDefaultSizeAsATaskbarWindowWithoutAnIcon) {
    REQUIRE_EDITOR(editors_.Open(MakePngDataUrl(EditorPatternPng()), 200, 100, 0, 0, L""));
    ASSERT_EQ(editors_.Count(), 1u);
    ImageEditorController& controller = *editors_.At(0);
    HWND editor = controller.EditorWindow();
    ASSERT_NE(editor, nullptr);

    wchar_t className[64] = {};
    GetClassNameW(controller.HostWindow(), className, 64);
    EXPECT_STREQ(className, L"Quorv_ImageEditorFrame");
    EXPECT_FALSE(IsWindowVisible(controller.HostWindow())) << "the controller window is never shown";
    EXPECT_TRUE(IsWindowVisible(editor));
    EXPECT_EQ(GetWindowRole(editor), WindowRole::ImageEditor);
    EXPECT_EQ(GetWindowRole(controller.HostWindow()), WindowRole::ImageEditor);
    const LONG_PTR exStyle = GetWindowLongPtrW(editor, GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(GetWindowLongPtrW(editor, GWL_STYLE) & WS_THICKFRAME, 0);
    wchar_t title[64] = {};
    GetWindowTextW(editor, title, 64);
    EXPECT_STREQ(title, L"Edit Image");

    const RECT work = Utils::GetCursorWorkArea();
    lumo::Win32Window* window = controller.Popup().Window();
    const ScreenRect expected =
        EditorOpeningRect(200, 100, window->scaleFactor(), {work.left, work.top, work.right, work.bottom});
    RECT bounds{};
    GetWindowRect(editor, &bounds);
    EXPECT_EQ(bounds.left, expected.left);
    EXPECT_EQ(bounds.top, expected.top);
    EXPECT_EQ(bounds.right, expected.right);
    EXPECT_EQ(bounds.bottom, expected.bottom);
    RECT client{};
    GetClientRect(editor, &client);
    EXPECT_EQ(client.right, expected.right - expected.left) << "no system-drawn controller";
    EXPECT_EQ(client.bottom, expected.bottom - expected.top);
    if (window->scaleFactor() == 1.0f) {
        EXPECT_EQ(bounds.right - bounds.left, 680);
        EXPECT_EQ(bounds.bottom - bounds.top, 440);
    }

    // The test program has no icon 101: the editor opens without one.
    EXPECT_EQ(SendMessageW(editor, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_TRUE(log_.Contains("[ImageEditor] the window icon could not be loaded"));

    SendMessageW(controller.HostWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(editor));
    EXPECT_TRUE(PumpUntil([&] { return editors_.Count() == 0u; })) << "a closed editor leaves the list";
}

TEST_F(ImageEditorControllerTest, HitTestOfTheRealWindow) {
    REQUIRE_EDITOR(OpenOwn());
    HWND editor = controller_->EditorWindow();
    POINT origin{0, 0};
    ClientToScreen(editor, &origin);
    const double unit = Utils::GetWindowDpi(editor) / 96.0;
    RECT client{};
    GetClientRect(editor, &client);
    const double w = client.right / unit;
    const double h = client.bottom / unit;
    auto hit = [&](double x, double y) {
        return SendMessageW(editor, WM_NCHITTEST, 0,
                            MAKELPARAM(origin.x + static_cast<int>(x * unit), origin.y + static_cast<int>(y * unit)));
    };
    EXPECT_EQ(hit(5, 5), HTTOPLEFT);
    EXPECT_EQ(hit(w - 5, 5), HTTOPRIGHT);
    EXPECT_EQ(hit(5, h - 5), HTBOTTOMLEFT);
    EXPECT_EQ(hit(w - 5, h - 5), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(5, 200), HTLEFT);
    EXPECT_EQ(hit(300, h - 5), HTBOTTOM);
    EXPECT_EQ(hit(300, 30), HTCAPTION);
    EXPECT_EQ(hit(w - 16 - 60, 30), HTCLIENT) << "the title buttons";
    EXPECT_EQ(hit(300, 200), HTCLIENT);
}

TEST_F(ImageEditorControllerTest, MinimumSizeHoldsAndMaximisedCoversTheWorkAreaWithoutBorders) {
    REQUIRE_EDITOR(OpenOwn());
    HWND editor = controller_->EditorWindow();
    const UINT dpi = Utils::GetWindowDpi(editor);
    RECT minimum{0, 0, MulDiv(640, static_cast<int>(dpi), 96), MulDiv(400, static_cast<int>(dpi), 96)};
    Utils::AdjustWindowRectForDpi(&minimum, static_cast<DWORD>(GetWindowLongPtrW(editor, GWL_STYLE)),
                                  static_cast<DWORD>(GetWindowLongPtrW(editor, GWL_EXSTYLE)), dpi);
    MINMAXINFO info{};
    SendMessageW(editor, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, minimum.right - minimum.left);
    EXPECT_EQ(info.ptMinTrackSize.y, minimum.bottom - minimum.top);
    EXPECT_GE(info.ptMinTrackSize.x, 640);
    EXPECT_GE(info.ptMinTrackSize.y, 400);

    SetWindowPos(editor, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT bounds{};
    GetWindowRect(editor, &bounds);
    EXPECT_EQ(bounds.right - bounds.left, info.ptMinTrackSize.x) << "a smaller size is refused";
    EXPECT_EQ(bounds.bottom - bounds.top, info.ptMinTrackSize.y);

    ::ShowWindow(editor, SW_MAXIMIZE);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(editor, MONITOR_DEFAULTTONEAREST), &monitor));
    ASSERT_TRUE(PumpUntil([&] {
        GetWindowRect(editor, &bounds);
        return EqualRect(&bounds, &monitor.rcWork) != FALSE;
    })) << bounds.left
        << "," << bounds.top << "," << bounds.right << "," << bounds.bottom;
    std::shared_ptr<NativeImageSurface> surface = controller_->Surface();
    EXPECT_TRUE(PumpUntil([&] { return surface->Maximized(); })) << "the surface drops its margin";
    POINT origin{0, 0};
    ClientToScreen(editor, &origin);
    EXPECT_EQ(SendMessageW(editor, WM_NCHITTEST, 0, MAKELPARAM(origin.x + 3, origin.y + 3)), HTCAPTION)
        << "no resize border when maximised";
    EXPECT_EQ(SendMessageW(editor, WM_NCHITTEST, 0, MAKELPARAM(origin.x + 3, origin.y + 300)), HTCLIENT);

    ::ShowWindow(editor, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return !surface->Maximized(); }));
}

TEST_F(ImageEditorControllerTest, TheMaximiseResultMaximisesAndTheMaximisedEditorKeepsDrawing) {
    REQUIRE_EDITOR(OpenOwn());
    HWND editor = controller_->EditorWindow();
    controller_->HandleResult(EditorOutput(ImageResultKind::MaximizeRestore, {}));
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(editor) != FALSE; }));
    std::shared_ptr<NativeImageSurface> surface = controller_->Surface();
    ASSERT_TRUE(PumpUntil([&] { return surface->Maximized(); }));
    // Frames at the maximised size draw the image smaller than its viewport.
    lumo::Win32Window* window = controller_->Popup().Window();
    ASSERT_NE(window, nullptr);
    const std::shared_ptr<std::atomic<int>> frames = lumo::test::CountFramesFromNow(*window);
    ASSERT_TRUE(PumpUntil([&] { return frames->load() > 0 || !controller_->IsOpen(); }, 30000)) << "no frame drawn";
    EXPECT_TRUE(controller_->IsOpen());

    controller_->HandleResult(EditorOutput(ImageResultKind::MaximizeRestore, {}));
    EXPECT_TRUE(PumpUntil([&] { return IsZoomed(editor) == FALSE && !surface->Maximized(); }));
    controller_->HandleResult(EditorOutput(ImageResultKind::Minimize, {}));
    EXPECT_TRUE(PumpUntil([&] { return IsIconic(editor) != FALSE; }));
}

TEST_F(ImageEditorControllerTest, AThemeSwitchRestylesTheOpenEditorOnItsTimer) {
    config_.Set("", {{"screenshot", {{"theme", "light"}}}});
    REQUIRE_EDITOR(OpenOwn());
    ASSERT_FALSE(controller_->Dark());
    std::shared_ptr<NativeImageSurface> surface = controller_->Surface();
    config_.Set("", {{"screenshot", {{"theme", "dark"}}}});
    EXPECT_TRUE(PumpUntil([&] { return controller_->Dark(); }, 3000)) << "the 500 ms check sees the dark theme";
    EXPECT_TRUE(PumpUntil([&] { return surface->ToolbarModel().dark; }, 3000)) << "the surface got the model";
    EXPECT_TRUE(controller_->Window().timerRunning("theme"));
    controller_->Close();
    EXPECT_FALSE(controller_->Window().timerRunning("theme")) << "the check ends with the window";
    config_.Set("", {{"screenshot", {{"theme", "auto"}}}});
}

TEST_F(ImageEditorControllerTest, SavingHidesTheEditorACancelBringsItBackAndASaveClosesIt) {
    REQUIRE_EDITOR(OpenOwn());
    HWND editor = controller_->EditorWindow();
    PutTextOnClipboard(L"untouched");

    controller_->HandleResult(EditorOutput(ImageResultKind::File, EditorPatternPixels()));
    ASSERT_EQ(saves_.size(), 1u);
    EXPECT_EQ(saves_[0].name, L"capture name");
    EXPECT_EQ(saves_[0].category, "ImageEditor");
    EXPECT_EQ(saves_[0].image.width, 200);
    EXPECT_EQ(saves_[0].image.height, 100);
    EXPECT_EQ(saves_[0].image.pixels, EditorPatternPixels().pixels) << "the surface's pixels, as they came";
    EXPECT_TRUE(controller_->SavePending());
    EXPECT_FALSE(IsWindowVisible(editor));

    // While the dialog is open a second copy or save does nothing.
    controller_->HandleResult(EditorOutput(ImageResultKind::Done, EditorPatternPixels()));
    controller_->HandleResult(EditorOutput(ImageResultKind::File, EditorPatternPixels()));
    EXPECT_EQ(saves_.size(), 1u);
    EXPECT_TRUE(controller_->IsOpen());
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));

    completion_(SaveDialog::Result::Cancelled);
    EXPECT_FALSE(controller_->SavePending());
    EXPECT_TRUE(IsWindowVisible(editor));

    controller_->HandleResult(EditorOutput(ImageResultKind::File, EditorPatternPixels()));
    ASSERT_EQ(saves_.size(), 2u);
    completion_(SaveDialog::Result::Saved);
    EXPECT_TRUE(PumpUntil([&] { return !controller_->IsOpen(); }));
}

TEST_F(ImageEditorControllerTest, AQueueRefusalShowsTheEditorAgain) {
    acceptSaves_ = false;
    REQUIRE_EDITOR(OpenOwn());
    controller_->HandleResult(EditorOutput(ImageResultKind::File, EditorPatternPixels()));
    EXPECT_FALSE(controller_->SavePending());
    EXPECT_TRUE(IsWindowVisible(controller_->EditorWindow()));
    EXPECT_TRUE(log_.Contains("[ImageEditor] could not queue save dialog"));
}

TEST_F(ImageEditorControllerTest, AnEditorClosedWhileItsSaveDialogIsOpenIgnoresTheCompletion) {
    REQUIRE_EDITOR(OpenOwn());
    controller_->HandleResult(EditorOutput(ImageResultKind::File, EditorPatternPixels()));
    ASSERT_TRUE(completion_);
    SendMessageW(controller_->HostWindow(), WM_CLOSE, 0, 0);
    ASSERT_FALSE(controller_->IsOpen());
    EXPECT_EQ(controller_->Popup().Window(), nullptr);
    completion_(SaveDialog::Result::Cancelled);
    completion_(SaveDialog::Result::Saved);
    PumpMessages();
    EXPECT_TRUE(controller_->SavePending()) << "the late completion touched nothing";
    EXPECT_FALSE(log_.Contains("[ImageEditor] save finished"));
}

TEST_F(ImageEditorControllerTest, CopyPutsTheAnnotatedImageOnTheClipboardAndCloses) {
    REQUIRE_EDITOR(OpenOwn());
    controller_->HandleResult(EditorOutput(ImageResultKind::Done, EditorPatternPixels()));
    EXPECT_FALSE(controller_->IsOpen());
    std::optional<PixelImage> copied = ClipboardDib();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->width, 200);
    EXPECT_EQ(copied->height, 100);
    EXPECT_TRUE(SameColours(*copied, OpaquePattern()));
}

TEST_F(ImageEditorControllerTest, OutputThatDoesNotDecodeKeepsTheEditorAndSaysSo) {
    REQUIRE_EDITOR(OpenOwn());
    controller_->HandleResult(EditorOutput(ImageResultKind::Done, PixelImage{2, 2, {1, 2, 3}}));
    EXPECT_TRUE(controller_->IsOpen());
    EXPECT_TRUE(log_.Contains("[ImageEditor] output failed: Invalid editor output"));
    controller_->HandleResult(EditorOutput(ImageResultKind::Pin, EditorPatternPixels()));
    EXPECT_TRUE(controller_->IsOpen()) << "kinds the editor has no use for are ignored";
    controller_->HandleResult(EditorOutput(ImageResultKind::Cancel, {}));
    EXPECT_FALSE(controller_->IsOpen());
}

TEST_F(ImageEditorControllerTest, ASurfaceResultRunsAsAPostedCallAndOneLeftWhenTheEditorClosesIsDropped) {
    REQUIRE_EDITOR(OpenOwn());
    PutTextOnClipboard(L"untouched");
    ASSERT_TRUE(controller_->Window().post(&ImageEditorController::HandleResult,
                                           EditorOutput(ImageResultKind::Done, EditorPatternPixels())));
    controller_->Close();
    PumpMessages();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "the closed editor copied nothing";
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(log_.Contains("[ImageEditor] copied"));

    REQUIRE_EDITOR(OpenOwn());
    ASSERT_TRUE(controller_->Window().post(&ImageEditorController::HandleResult,
                                           EditorOutput(ImageResultKind::Done, EditorPatternPixels())));
    EXPECT_TRUE(controller_->IsOpen()) << "the call waits for the UI thread's loop";
    ASSERT_TRUE(PumpUntil([&] { return !controller_->IsOpen(); }));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(log_.Contains("[ImageEditor] copied 200 x 100 to the clipboard"));
}

TEST_F(ImageEditorControllerTest, AFailingWindowMessageIsLoggedAndLeavesTheEditorOpen) {
    REQUIRE_EDITOR(OpenOwn());
    // The guard of the window's own procedure: what throws there is logged under the editor's name.
    EXPECT_FALSE(controller_->Window().guard("window message", [] { throw std::runtime_error("probe"); }));
    EXPECT_TRUE(log_.Contains("[ImageEditor] window message failed: probe"));
    EXPECT_TRUE(controller_->IsOpen());
    EXPECT_TRUE(IsWindowVisible(controller_->EditorWindow()));
}

TEST_F(ImageEditorControllerTest, ALocalResourceIsCopiedAndOnlyTheCopyGoesWithTheEditor) {
    const std::string original = "editor-test-source.png";
    resources_.SetDynamic(original, EditorPatternPng());
    REQUIRE_EDITOR(editors_.Open(std::string(kLocalResourceUrlPrefix) + original + "?v=1", 200, 100, 0, 0, L""));
    ASSERT_EQ(editors_.Count(), 1u);
    const std::string copy = editors_.At(0)->ResourceKey();
    EXPECT_TRUE(copy.starts_with("image-editor-")) << copy;
    EXPECT_TRUE(copy.ends_with(".png")) << copy;
    EXPECT_TRUE(resources_.Get(copy).has_value());
    editors_.DestroyAll();
    EXPECT_EQ(editors_.Count(), 0u);
    EXPECT_FALSE(resources_.Get(copy).has_value());
    EXPECT_TRUE(resources_.Get(original).has_value()) << "the original stays with its owner";
    resources_.RemoveDynamic(original);
}

TEST_F(ImageEditorControllerTest, AnImageThatDoesNotDecodeOpensNothing) {
    EXPECT_FALSE(editors_.Open("data:image/png;base64,AAAA", 200, 100, 0, 0, L""));
    EXPECT_EQ(editors_.Count(), 0u);
    const bool noToolkit = log_.Contains("[ImageEditor] initialization failed: Image editor requires");
    EXPECT_TRUE(noToolkit || log_.Contains("[ImageEditor] initialization failed: Cannot decode native image"));
}

}  // namespace
}  // namespace quorv
