#include "app/desktop/utils_clipboard_win.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cwchar>

#include "app/desktop/clipboard_owner_win.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_input_win.h"
#include "app/util/virtual_keys.h"

namespace quorv::Utils {

namespace {

// Copies a global memory block; false when it is empty, too large for the budget or cannot be locked.
bool CopyGlobalBlock(HANDLE block, ClipboardBudget& budget, std::vector<std::uint8_t>& bytes) {
    if (block == nullptr) {
        return false;
    }
    SIZE_T size = GlobalSize(block);
    if (size == 0 || !budget.Take(size)) {
        return false;
    }
    const void* data = GlobalLock(block);
    if (data == nullptr) {
        return false;
    }
    bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    GlobalUnlock(block);
    return true;
}

bool CopyEnhancedMetafile(HANDLE handle, ClipboardBudget& budget, std::vector<std::uint8_t>& bytes) {
    auto metafile = static_cast<HENHMETAFILE>(handle);
    UINT size = metafile ? GetEnhMetaFileBits(metafile, 0, nullptr) : 0;
    if (size == 0 || !budget.Take(size)) {
        return false;
    }
    bytes.resize(size);
    return GetEnhMetaFileBits(metafile, size, bytes.data()) == size;
}

bool CopyMetafilePicture(HANDLE block, ClipboardBudget& budget, std::vector<std::uint8_t>& bytes) {
    if (block == nullptr) {
        return false;
    }
    const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(block));
    if (picture == nullptr) {
        return false;
    }
    bool copied = false;
    UINT size = picture->hMF ? GetMetaFileBitsEx(picture->hMF, 0, nullptr) : 0;
    if (size != 0 && budget.Take(sizeof(MetafilePictureHeader) + size)) {
        MetafilePictureHeader header{static_cast<std::int32_t>(picture->mm), static_cast<std::int32_t>(picture->xExt),
                                     static_cast<std::int32_t>(picture->yExt)};
        bytes.resize(sizeof(header) + size);
        std::memcpy(bytes.data(), &header, sizeof(header));
        copied = GetMetaFileBitsEx(picture->hMF, size, bytes.data() + sizeof(header)) == size;
    }
    GlobalUnlock(block);
    return copied;
}

// A bitmap as packed device-independent bytes (header, colour table, pixels), as CF_DIB holds them.
bool CopyBitmapAsDib(HANDLE handle, ClipboardBudget& budget, std::vector<std::uint8_t>& bytes) {
    auto bitmap = static_cast<HBITMAP>(handle);
    BITMAP info{};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0) {
        return false;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const std::uint64_t pixelBytes = static_cast<std::uint64_t>(info.bmWidth) * info.bmHeight * 4;
    if (pixelBytes > kMaxClipboardSnapshotBytes || !budget.Take(sizeof(header) + pixelBytes)) {
        return false;
    }
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    bytes.resize(sizeof(header) + pixelBytes);
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return false;
    }
    auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(bytes.data());
    std::memcpy(bitmapInfo, &header, sizeof(header));
    int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bytes.data() + sizeof(header),
                          bitmapInfo, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return lines == info.bmHeight;
}

HANDLE MakeGlobalBlock(const std::vector<std::uint8_t>& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block == nullptr) {
        return nullptr;
    }
    void* data = GlobalLock(block);
    if (data == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

void PutGlobalBlock(UINT format, const std::vector<std::uint8_t>& bytes) {
    HANDLE block = MakeGlobalBlock(bytes);
    if (block != nullptr && SetClipboardData(format, block) == nullptr) {
        GlobalFree(block);
    }
}

void PutEnhancedMetafile(const std::vector<std::uint8_t>& bytes) {
    HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (metafile != nullptr && SetClipboardData(CF_ENHMETAFILE, metafile) == nullptr) {
        DeleteEnhMetaFile(metafile);
    }
}

void PutMetafilePicture(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() <= sizeof(MetafilePictureHeader)) {
        return;
    }
    MetafilePictureHeader header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    HMETAFILE metafile =
        SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - sizeof(header)), bytes.data() + sizeof(header));
    if (metafile == nullptr) {
        return;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    auto* picture = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
    if (picture == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        DeleteMetaFile(metafile);
        return;
    }
    picture->mm = header.mapMode;
    picture->xExt = header.xExtent;
    picture->yExt = header.yExtent;
    picture->hMF = metafile;
    GlobalUnlock(block);
    if (SetClipboardData(CF_METAFILEPICT, block) == nullptr) {
        GlobalFree(block);
        DeleteMetaFile(metafile);
    }
}

}  // namespace

bool SetClipboardText(ClipboardOwner& owner, const std::wstring& text, const ClipboardFailureReporter& reporter) {
    // The new data is ready before the clipboard is emptied, so a failure leaves the old content.
    const std::size_t length = wcsnlen(text.c_str(), text.size());
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
    if (block == nullptr) {
        ReportClipboardFailure(reporter, kClipboardAllocFailed, GetLastError());
        return false;
    }
    auto* data = static_cast<wchar_t*>(GlobalLock(block));
    if (data == nullptr) {
        ReportClipboardFailure(reporter, kClipboardLockFailed, GetLastError());
        GlobalFree(block);
        return false;
    }
    std::memcpy(data, text.c_str(), length * sizeof(wchar_t));
    data[length] = L'\0';
    GlobalUnlock(block);
    if (!OpenClipboardForWriting(owner)) {
        ReportClipboardFailure(reporter, kClipboardOpenFailed, GetLastError());
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
        ReportClipboardFailure(reporter, kClipboardSetFailed, GetLastError());
        GlobalFree(block);
        CloseClipboard();
        return false;
    }
    CloseClipboard();
    return true;
}

std::wstring GetClipboardText() {
    if (!OpenClipboardForReading()) {
        return {};
    }
    std::wstring text;
    HANDLE block = GetClipboardData(CF_UNICODETEXT);
    if (block != nullptr) {
        if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
            // Never reads past the block, even when its text lacks the terminating NUL.
            const std::size_t capacity = GlobalSize(block) / sizeof(wchar_t);
            text.assign(data, wcsnlen(data, capacity));
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

ClipboardSnapshot SaveClipboard(ClipboardSnapshotScope scope) {
    ClipboardSnapshot snapshot;
    if (!OpenClipboardForReading()) {
        return snapshot;
    }
    ClipboardBudget budget;
    bool hasBitmap = false;
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        if (!KeptInClipboardSnapshot(format, scope))
            continue;
        std::vector<std::uint8_t> bytes;
        bool copied = false;
        switch (ClassifyClipboardFormat(format)) {
            case ClipboardStorage::GlobalMemory:
                copied = CopyGlobalBlock(GetClipboardData(format), budget, bytes);
                break;
            case ClipboardStorage::EnhancedMetafile:
                copied = CopyEnhancedMetafile(GetClipboardData(format), budget, bytes);
                break;
            case ClipboardStorage::MetafilePicture:
                copied = CopyMetafilePicture(GetClipboardData(format), budget, bytes);
                break;
            case ClipboardStorage::Bitmap:
                hasBitmap = true;  // kept below, unless a device-independent copy is there
                break;
            case ClipboardStorage::None:
                break;
        }
        if (copied) {
            snapshot.formats[format] = std::move(bytes);
        }
    }
    if (hasBitmap && !snapshot.formats.contains(CF_DIB) && !snapshot.formats.contains(CF_DIBV5)) {
        std::vector<std::uint8_t> bytes;
        if (CopyBitmapAsDib(GetClipboardData(CF_BITMAP), budget, bytes)) {
            snapshot.formats[CF_DIB] = std::move(bytes);
        }
    }
    snapshot.taken = true;
    CloseClipboard();
    return snapshot;
}

void RestoreClipboard(ClipboardOwner& owner, const ClipboardSnapshot& snapshot) {
    RestoreClipboardWith(owner.Window(), snapshot);
}

void RestoreClipboardWith(void* ownerWindow, const ClipboardSnapshot& snapshot) {
    if (!snapshot.taken || !OpenClipboardForWritingWith(static_cast<HWND>(ownerWindow))) {
        return;
    }
    EmptyClipboard();
    for (const auto& [format, bytes] : snapshot.formats) {
        if (bytes.empty()) {
            continue;
        }
        switch (ClassifyClipboardFormat(format)) {
            case ClipboardStorage::GlobalMemory:
                PutGlobalBlock(format, bytes);
                break;
            case ClipboardStorage::EnhancedMetafile:
                PutEnhancedMetafile(bytes);
                break;
            case ClipboardStorage::MetafilePicture:
                PutMetafilePicture(bytes);
                break;
            case ClipboardStorage::Bitmap:
            case ClipboardStorage::None:
                break;
        }
    }
    for (const wchar_t* name : kClipboardHistoryExclusionFormats) {
        // A DWORD 0 for the two yes/no formats; the first is looked at for being there at all.
        const UINT format = RegisterClipboardFormatW(name);
        if (format != 0)
            PutGlobalBlock(format, std::vector<std::uint8_t>(sizeof(DWORD), 0));
    }
    CloseClipboard();
}

std::string CopySelectedTextUsing(ClipboardOwner& owner, const std::function<void()>& sendCopy,
                                  const std::function<void()>& waitForAnswer) {
    return CopySelectedTextWith(owner.Window(), sendCopy, waitForAnswer);
}

std::string CopySelectedTextWith(void* ownerWindow, const std::function<void()>& sendCopy,
                                 const std::function<void()>& waitForAnswer) {
    ClipboardSnapshot snapshot = SaveClipboard(ClipboardSnapshotScope::Selection);
    if (!snapshot.taken) {
        return std::string(kNoSelectedText);
    }
    const DWORD sequenceBefore = GetClipboardSequenceNumber();
    sendCopy();
    waitForAnswer();
    if (GetClipboardSequenceNumber() == sequenceBefore) {
        // Nothing was copied: the clipboard still holds the user's content, untouched.
        return std::string(kNoSelectedText);
    }
    std::wstring text = GetClipboardText();
    RestoreClipboardWith(ownerWindow, snapshot);
    return TrimSelectedText(WideToUtf8(text));
}

std::string CopySelectedText(ClipboardOwner& owner) {
    wchar_t className[256] = {};
    const HWND foreground = GetForegroundWindow();
    if (foreground != nullptr && GetClassNameW(foreground, className, 256) > 0 && IsConsoleWindowClass(className)) {
        Log("[Clipboard] the foreground window is a console: no Ctrl+C is sent to it");
        return std::string(kNoSelectedText);
    }
    ClipboardUpdateWait update;
    // Off the UI thread the program's owner window may not be made yet: the listener's window, which lives
    // on this thread until the copy is done, owns the restored clipboard then.
    void* ownerWindow = owner.Window();
    if (ownerWindow == nullptr)
        ownerWindow = update.Window();
    DWORD before = 0;
    return CopySelectedTextWith(
        ownerWindow,
        [&before] {
            before = GetClipboardSequenceNumber();
            SendKeyChord({kVkControl, kVkC});
        },
        [&before, &update] { update.For(before, kSelectionCopyLimit); });
}

ClipboardUpdateWait::ClipboardUpdateWait() {
    window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    listening_ = window_ != nullptr && AddClipboardFormatListener(static_cast<HWND>(window_)) != FALSE;
}

ClipboardUpdateWait::~ClipboardUpdateWait() {
    if (listening_)
        RemoveClipboardFormatListener(static_cast<HWND>(window_));
    if (window_ != nullptr)
        DestroyWindow(static_cast<HWND>(window_));
}

bool ClipboardUpdateWait::For(std::uint32_t before, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (GetClipboardSequenceNumber() != before)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                  std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        // The update message wakes the wait; without a listener the sequence number is read again each step.
        const auto wait = listening_ ? left : (std::min)(left, kSelectionCopyStep);
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(wait.count()), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message{};
        while (PeekMessageW(&message, static_cast<HWND>(window_), 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
}

}  // namespace quorv::Utils
