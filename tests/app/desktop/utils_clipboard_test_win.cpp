#include "app/desktop/utils_clipboard_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace quorv::Utils {
namespace {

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

// Holds the clipboard open from another thread, as a busy program does.
class ClipboardHolder {
public:
    ClipboardHolder() {
        thread_ = std::thread([this] {
            // A window of its own: the clipboard is held by that window, not by the process.
            HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            std::unique_lock lock(mutex_);
            opened_ = owner != nullptr && OpenClipboard(owner) != FALSE;
            ready_ = true;
            changed_.notify_all();
            changed_.wait(lock, [this] { return release_; });
            if (opened_) {
                CloseClipboard();
            }
            if (owner != nullptr) {
                DestroyWindow(owner);
            }
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_; });
    }
    ~ClipboardHolder() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
            changed_.notify_all();
        }
        thread_.join();
    }
    bool opened() const { return opened_; }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool opened_ = false;
    bool ready_ = false;
    bool release_ = false;
};

std::vector<std::string> g_winReports;
void CaptureWinReport(std::string_view category, std::string_view name, std::string_view) {
    g_winReports.push_back(std::string(category) + "|" + std::string(name));
}

TEST(UtilsClipboardTextWin, RoundTripsTextUpToItsFirstNul) {
    SetClipboardText(L"h\x00e9llo \x4e2d\xd83d\xde00");
    EXPECT_EQ(GetClipboardText(), L"h\x00e9llo \x4e2d\xd83d\xde00");

    SetClipboardText(std::wstring(L"ab\0cd", 5));
    EXPECT_EQ(GetClipboardText(), L"ab");

    SetClipboardText(L"");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_EQ(GetClipboardText(), L"");
}

TEST(UtilsClipboardTextWin, AClipboardHeldByAnotherProgramKeepsItsContentAndTheFailureIsReported) {
    SetClipboardText(L"before");
    g_winReports.clear();
    SetClipboardFailureReporter(CaptureWinReport);
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        SetClipboardText(L"after");
        EXPECT_EQ(GetClipboardText(), L"");  // cannot be read while held either
    }
    SetClipboardFailureReporter(nullptr);
    EXPECT_EQ(g_winReports, (std::vector<std::string>{"clipboard|set_text_open_failed"}));
    EXPECT_EQ(GetClipboardText(), L"before");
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

    SetClipboardText(L"something else");
    RestoreClipboard(snapshot);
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
    SetClipboardText(L"replaced");
    RestoreClipboard(snapshot);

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
    RestoreClipboard(snapshot);  // does nothing
}

TEST(UtilsCopySelectedTextWin, ReturnsTheCopiedTextTrimmedAndPutsTheImageBack) {
    PutBitmapAndText(L"old text");
    const std::vector<std::uint32_t> pixels = ClipboardPixels();
    int copies = 0;
    std::string selected = CopySelectedTextUsing(
        [&] {
            ++copies;
            SetClipboardText(L"  the selection \r\n");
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
    std::string selected = CopySelectedTextUsing([] {}, [] {});
    EXPECT_EQ(selected, kNoSelectedText);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    EXPECT_EQ(ClipboardPixels(), pixels);

    PutBitmapAndText(L"previous text");
    EXPECT_EQ(CopySelectedTextUsing([] {}, [] {}), kNoSelectedText) << "the old text is not a selection";
}

TEST(UtilsCopySelectedTextWin, ABusyClipboardGivesNothingWithoutSendingTheCopy) {
    SetClipboardText(L"kept");
    int copies = 0;
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.opened());
        EXPECT_EQ(CopySelectedTextUsing([&] { ++copies; }, [] {}), kNoSelectedText);
    }
    EXPECT_EQ(copies, 0);
    EXPECT_EQ(GetClipboardText(), L"kept");
}

}  // namespace
}  // namespace quorv::Utils
