#include "app/desktop/utils_clipboard_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <chrono>
#include <thread>
#include <vector>

#include "app/desktop/clipboard_owner.h"
#include "app/runtime/ui_dispatch.h"
#include "tests/support/clipboard_holder_win.h"

namespace quorv::Utils {
namespace {

// The owner the writes open the clipboard with: no main window is attached to its dispatch, so the
// clipboard is opened without an owner window.
ClipboardOwner& Owner() {
    static UiDispatcher noUiWindow;
    static ClipboardOwner owner{noUiWindow};
    return owner;
}

// Puts a 2 x 2 bitmap (and optionally text) on the clipboard, as an image program would.
void PutBitmapAndText(const wchar_t* text) {
    const std::uint32_t pixels[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, pixels);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap), nullptr);
    if (text != nullptr) {
        std::size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(block), text, bytes);
        GlobalUnlock(block);
        SetClipboardData(CF_UNICODETEXT, block);
    }
    CloseClipboard();
}

// The clipboard's bitmap as 32-bit pixels, top-down; empty when there is none.
std::vector<std::uint32_t> ClipboardPixels() {
    std::vector<std::uint32_t> pixels;
    if (!OpenClipboard(nullptr)) {
        return pixels;
    }
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    if (bitmap != nullptr && GetObjectW(bitmap, sizeof(info), &info) != 0) {
        BITMAPINFO header{};
        header.bmiHeader.biSize = sizeof(header.bmiHeader);
        header.bmiHeader.biWidth = info.bmWidth;
        header.bmiHeader.biHeight = -info.bmHeight;
        header.bmiHeader.biPlanes = 1;
        header.bmiHeader.biBitCount = 32;
        header.bmiHeader.biCompression = BI_RGB;
        pixels.resize(static_cast<std::size_t>(info.bmWidth) * info.bmHeight);
        HDC screen = GetDC(nullptr);
        if (GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &header, DIB_RGB_COLORS) != info.bmHeight) {
            pixels.clear();
        }
        ReleaseDC(nullptr, screen);
    }
    CloseClipboard();
    for (auto& p : pixels) {
        p &= 0x00FFFFFF;
    }
    return pixels;
}

void PutRegisteredFormat(UINT format, const std::vector<std::uint8_t>& bytes, bool emptyFirst) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    if (emptyFirst) {
        EmptyClipboard();
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    SetClipboardData(format, block);
    CloseClipboard();
}

std::vector<std::uint8_t> ReadFormat(UINT format) {
    std::vector<std::uint8_t> bytes;
    if (!OpenClipboard(nullptr)) {
        return bytes;
    }
    if (HANDLE block = GetClipboardData(format)) {
        const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
        if (data != nullptr) {
            bytes.assign(data, data + GlobalSize(block));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return bytes;
}

using test_support::ClipboardHolder;

TEST(UtilsClipboardTextWin, RoundTripsTextUpToItsFirstNul) {
    SetClipboardText(Owner(), L"h\x00e9llo \x4e2d\xd83d\xde00");
    EXPECT_EQ(GetClipboardText(), L"h\x00e9llo \x4e2d\xd83d\xde00");

    SetClipboardText(Owner(), std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(GetClipboardText(), L"ab");

    SetClipboardText(Owner(), L"");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardText(), L"");
}

TEST(UtilsClipboardTextWin, AClipboardHeldByAnotherProgramKeepsItsContentAndTheFailureIsReported) {
    SetClipboardText(Owner(), L"before");
    std::vector<std::string> reports;
    const ClipboardFailureReporter reporter = [&reports](std::string_view category, std::string_view name,
                                                         std::string_view) {
        reports.push_back(std::string(category) + "|" + std::string(name));
    };
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        EXPECT_FALSE(SetClipboardText(Owner(), L"after", reporter));
        EXPECT_EQ(GetClipboardText(), L"");  // cannot be read while held either
    }
    EXPECT_EQ(reports, (std::vector<std::string>{"clipboard|set_text_open_failed"}));
    EXPECT_EQ(GetClipboardText(), L"before");
}

TEST(UtilsClipboardTextWin, WaitsForAProgramThatHoldsTheClipboardForAMoment) {
    ASSERT_TRUE(SetClipboardText(Owner(), L"before"));
    for (int holdMs : {30, 100}) {
        ClipboardHolder holder(std::chrono::milliseconds{holdMs});
        ASSERT_TRUE(holder.opened());
        EXPECT_TRUE(SetClipboardText(Owner(), L"after " + std::to_wstring(holdMs))) << holdMs;
        EXPECT_EQ(GetClipboardText(), L"after " + std::to_wstring(holdMs));
    }
}

TEST(UtilsClipboardTextWin, ReadsAClipboardThatAProgramHoldsForAMoment) {
    ASSERT_TRUE(SetClipboardText(Owner(), L"held text"));
    ClipboardHolder holder(std::chrono::milliseconds{60});
    ASSERT_TRUE(holder.opened());
    EXPECT_EQ(GetClipboardText(), L"held text");
}

TEST(UtilsClipboardSnapshotWin, KeepsTextRegisteredFormatsAndTheImageButNoHandles) {
    const UINT custom = RegisterClipboardFormatW(L"Quorv Test Format");
    const std::vector<std::uint8_t> customBytes = {1, 2, 3, 0, 250};
    PutBitmapAndText(L"user text");
    PutRegisteredFormat(custom, customBytes, false);
    const std::vector<std::uint32_t> pixels = ClipboardPixels();
    ASSERT_EQ(pixels.size(), 4u);

    ClipboardSnapshot snapshot = SaveClipboard();
    ASSERT_TRUE(snapshot.taken);
    EXPECT_TRUE(snapshot.formats.contains(CF_UNICODETEXT));
    EXPECT_TRUE(snapshot.formats.contains(custom));
    EXPECT_TRUE(snapshot.formats.contains(CF_DIB) || snapshot.formats.contains(CF_DIBV5));
    EXPECT_FALSE(snapshot.formats.contains(CF_BITMAP));

    SetClipboardText(Owner(), L"something else");
    RestoreClipboard(Owner(), snapshot);
    EXPECT_EQ(GetClipboardText(), L"user text");
    EXPECT_EQ(ReadFormat(custom), customBytes);
    EXPECT_EQ(ClipboardPixels(), pixels);
}

TEST(UtilsClipboardSnapshotWin, KeepsAnEnhancedMetafile) {
    HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    Rectangle(recorder, 1, 1, 20, 10);
    HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
    const UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
    std::vector<std::uint8_t> bits(size);
    GetEnhMetaFileBits(metafile, size, bits.data());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_ENHMETAFILE, metafile);
    CloseClipboard();

    ClipboardSnapshot snapshot = SaveClipboard();
    SetClipboardText(Owner(), L"replaced");
    RestoreClipboard(Owner(), snapshot);

    ASSERT_TRUE(OpenClipboard(nullptr));
    auto restored = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    std::vector<std::uint8_t> restoredBits;
    if (restored != nullptr) {
        restoredBits.resize(GetEnhMetaFileBits(restored, 0, nullptr));
        GetEnhMetaFileBits(restored, static_cast<UINT>(restoredBits.size()), restoredBits.data());
    }
    CloseClipboard();
    EXPECT_EQ(restoredBits, bits);
}

TEST(UtilsClipboardSnapshotWin, NothingIsTakenWhileAnotherProgramHoldsTheClipboard) {
    ClipboardHolder holder;
    ASSERT_TRUE(holder.opened());
    ClipboardSnapshot snapshot = SaveClipboard();
    EXPECT_FALSE(snapshot.taken);
    RestoreClipboard(Owner(), snapshot);  // does nothing
}

TEST(UtilsCopySelectedTextWin, ReturnsTheCopiedTextTrimmedAndPutsTheImageBack) {
    PutBitmapAndText(L"old text");
    const std::vector<std::uint32_t> pixels = ClipboardPixels();
    int copies = 0;
    std::string selected = CopySelectedTextUsing(
        Owner(),
        [&] {
            ++copies;
            SetClipboardText(Owner(), L"  the selection \r\n");
        },
        [] {});
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(selected, "the selection");
    EXPECT_EQ(GetClipboardText(), L"old text");
    EXPECT_EQ(ClipboardPixels(), pixels);
}

TEST(UtilsCopySelectedTextWin, NothingSelectedGivesNothingAndLeavesTheClipboardAlone) {
    PutBitmapAndText(nullptr);
    const std::vector<std::uint32_t> pixels = ClipboardPixels();
    const DWORD sequence = GetClipboardSequenceNumber();
    std::string selected = CopySelectedTextUsing(
        Owner(), [] {}, [] {});
    EXPECT_EQ(selected, kNoSelectedText);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    EXPECT_EQ(ClipboardPixels(), pixels);

    PutBitmapAndText(L"previous text");
    EXPECT_EQ(CopySelectedTextUsing(
                  Owner(), [] {}, [] {}),
              kNoSelectedText)
        << "the old text is not a selection";
}

TEST(UtilsCopySelectedTextWin, ABusyClipboardGivesNothingWithoutSendingTheCopy) {
    SetClipboardText(Owner(), L"kept");
    int copies = 0;
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        EXPECT_EQ(CopySelectedTextUsing(
                      Owner(), [&] { ++copies; }, [] {}),
                  kNoSelectedText);
    }
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(GetClipboardText(), L"kept");
}

// A program that offers a registered format rendered only when asked, and counts the requests.
int g_renderRequests = 0;
LRESULT CALLBACK DelayedRenderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RENDERFORMAT) {
        ++g_renderRequests;
        if (wParam == CF_ENHMETAFILE) {
            HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
            Rectangle(recorder, 0, 0, 10, 10);
            SetClipboardData(CF_ENHMETAFILE, CloseEnhMetaFile(recorder));
            return 0;
        }
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
        std::memset(GlobalLock(block), 0x5A, 4);
        GlobalUnlock(block);
        SetClipboardData(static_cast<UINT>(wParam), block);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(UtilsCopySelectedTextWin, AsksNoProgramToRenderAndMarksTheRestoreForClipboardHistory) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &DelayedRenderProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorvDelayedRenderer";
    RegisterClassW(&windowClass);
    HWND renderer = CreateWindowExW(0, L"QuorvDelayedRenderer", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(renderer, nullptr);
    const UINT rich = RegisterClipboardFormatW(L"Quorv Test Rich Text");
    ASSERT_TRUE(OpenClipboard(renderer));
    EmptyClipboard();
    const std::wstring text = L"user text";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    SetClipboardData(rich, nullptr);            // rendered on request
    SetClipboardData(CF_ENHMETAFILE, nullptr);  // drawn on request, as office programs offer their pictures
    CloseClipboard();
    g_renderRequests = 0;

    const std::string selected = CopySelectedTextUsing(
        Owner(), [] { SetClipboardText(Owner(), L"selected words"); }, [] {});
    EXPECT_EQ(selected, "selected words");
    EXPECT_EQ(g_renderRequests, 0) << "the selection copy asked the program to render its format";
    EXPECT_EQ(GetClipboardText(), L"user text");
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")));
    const std::vector<std::uint8_t> allowed = ReadFormat(RegisterClipboardFormatW(L"CanIncludeInClipboardHistory"));
    EXPECT_EQ(allowed, std::vector<std::uint8_t>(4, 0));
    DestroyWindow(renderer);
}

TEST(UtilsCopySelectedTextWin, TheWaitForTheCopyEndsWithTheClipboardsUpdate) {
    ClipboardUpdateWait update;
    EXPECT_TRUE(update.Listening()) << "no clipboard listener: the wait reads the clipboard again every step";
    const DWORD before = GetClipboardSequenceNumber();
    // Another thread copies, as the program answering Ctrl+C does.
    std::thread program([] {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    });
    EXPECT_TRUE(update.For(before, std::chrono::seconds(30)));
    program.join();
    EXPECT_NE(GetClipboardSequenceNumber(), before);
    // Nothing copied: it gives up at the limit.
    const DWORD now = GetClipboardSequenceNumber();
    EXPECT_FALSE(update.For(now, std::chrono::milliseconds(20)));
}

}  // namespace
}  // namespace quorv::Utils
