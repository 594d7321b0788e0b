// The system clipboard for clipboard sharing on Windows: the listing of offerable formats and of a
// wide drop list, range reads of a format's global block, registered names, the virtual-file data
// object set through OLE, and the wait of a read made on the UI thread, which keeps running the
// thread's posted tasks.

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

#include "app/desktop/clipboard_owner_win.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/ui_poster.h"
#include "app/util/text_conversion.h"
#include "devices/device_text.h"
#include "devices/shared_clipboard.h"
#include "devices/virtual_file_object_win.h"

namespace quorv {

namespace {

constexpr std::size_t kDropFilesHeader = 20;
constexpr int kFormatNameChars = 256;

// The clipboard opened without an owner window (tried again for a short while when another program
// holds it), closed on every way out.
class OpenedClipboard {
public:
    OpenedClipboard() : open_(Utils::OpenClipboardForReading()) {}
    ~OpenedClipboard() {
        if (open_)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

class LockedBlock {
public:
    explicit LockedBlock(HANDLE block)
        : block_(block), bytes_(block ? static_cast<const std::uint8_t*>(GlobalLock(block)) : nullptr) {}
    ~LockedBlock() {
        if (bytes_)
            GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    const std::uint8_t* Bytes() const { return bytes_; }

private:
    HANDLE block_;
    const std::uint8_t* bytes_;
};

// The paths of a wide drop list; empty when the block is not one or a path is cut off.
std::vector<std::filesystem::path> DroppedPaths() {
    std::vector<std::filesystem::path> paths;
    HANDLE block = GetClipboardData(CF_HDROP);
    if (block == nullptr)
        return paths;
    const SIZE_T size = GlobalSize(block);
    LockedBlock locked(block);
    const std::uint8_t* bytes = locked.Bytes();
    if (bytes == nullptr || size < kDropFilesHeader)
        return paths;
    DROPFILES header{};
    std::memcpy(&header, bytes, sizeof(header));
    if (!header.fWide || header.pFiles >= size || size - header.pFiles < 2)
        return paths;
    std::size_t at = header.pFiles;
    while (paths.size() < kMaxOfferFiles) {
        std::wstring path;
        bool terminated = false;
        while (at + 1 < size) {
            wchar_t c = 0;
            std::memcpy(&c, bytes + at, sizeof(c));
            at += sizeof(c);
            if (c == L'\0') {
                terminated = true;
                break;
            }
            path.push_back(c);
        }
        if (!terminated)
            return {};
        if (path.empty())
            break;
        paths.emplace_back(std::move(path));
    }
    return paths;
}

class WindowsSharedClipboard final : public SharedClipboard {
public:
    explicit WindowsSharedClipboard(const UiPoster& ui) : ui_(ui) {}

    std::optional<ClipboardListing> List() override {
        OpenedClipboard clipboard;
        if (!clipboard.IsOpen())
            return std::nullopt;
        const UINT reserved[] = {RegisterClipboardFormatW(L"FileGroupDescriptorW"),
                                 RegisterClipboardFormatW(L"FileContents"),
                                 RegisterClipboardFormatW(L"Preferred DropEffect")};
        ClipboardListing listing;
        for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
            if (format == CF_HDROP || format == reserved[0] || format == reserved[1] || format == reserved[2] ||
                listing.formats.size() >= kMaxOfferFormats)
                continue;
            if (format < 0xC000 && !IsMemoryClipboardFormat(format))
                continue;
            HANDLE data = GetClipboardData(format);
            const SIZE_T size = data ? GlobalSize(data) : 0;
            if (size == 0)
                continue;
            std::string name;
            if (format >= 0xC000) {
                wchar_t buffer[kFormatNameChars] = {};
                const int length = GetClipboardFormatNameW(format, buffer, kFormatNameChars);
                if (length < 1)
                    continue;
                name = WideToUtf8(std::wstring_view(buffer, static_cast<std::size_t>(length)));
            }
            listing.formats.push_back({format, std::move(name), size});
        }
        listing.dropped = DroppedPaths();
        return listing;
    }

    bool ReadFormatRange(std::uint32_t format, std::uint64_t size, std::uint64_t offset, std::uint8_t* out,
                         std::uint32_t count) override {
        OpenedClipboard clipboard;
        if (!clipboard.IsOpen())
            return false;
        HANDLE data = GetClipboardData(format);
        if (data == nullptr || GlobalSize(data) != size || offset > size || count > size - offset)
            return false;
        LockedBlock locked(data);
        if (locked.Bytes() == nullptr)
            return false;
        std::memcpy(out, locked.Bytes() + offset, count);
        return true;
    }

    std::uint32_t RegisterFormat(const std::string& name) override {
        return RegisterClipboardFormatW(Utf8ToWide(name).c_str());
    }

    bool PlaceRemoteOffer(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                          std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                          std::function<void()> onRelease) override {
        return PlaceVirtualFilesOnClipboard(std::move(files), std::move(fileReader), std::move(formats),
                                            std::move(formatReader), std::move(onRelease));
    }

    bool Clear() override {
        HRESULT result = E_FAIL;
        Utils::RetryClipboardStep([&result] {
            result = OleSetClipboard(nullptr);
            return result != CLIPBRD_E_CANT_OPEN;
        });
        return SUCCEEDED(result);
    }

    bool ServeWhileWaiting(std::chrono::milliseconds slice) override {
        if (!ui_.IsOnUiThread())
            return false;
        // The posted UI tasks are dispatched here (and no other posted message: input stays queued
        // for the message loop); then a COM modal wait on an event nobody sets serves incoming calls,
        // sent messages and painting for the slice. The wait alone does not run posted tasks: an
        // apartment's modal wait dispatches only a few messages of its own (Wine's only those of
        // the apartment window, whatever the flags say).
        RunPostedUiTasks();
        static const HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (never == nullptr)
            return false;
        DWORD index = 0;
        HANDLE handles[] = {never};
        CoWaitForMultipleHandles(COWAIT_DISPATCH_WINDOW_MESSAGES | COWAIT_DISPATCH_CALLS,
                                 static_cast<DWORD>(slice.count()), 1, handles, &index);
        RunPostedUiTasks();
        return true;
    }

private:
    const UiPoster& ui_;

    static void RunPostedUiTasks() {
        MSG message;
        while (PeekMessageW(&message, nullptr, kMsgRunUiTask, kMsgRunUiTask, PM_REMOVE))
            DispatchMessageW(&message);
    }
};

}  // namespace

std::unique_ptr<SharedClipboard> MakeSystemSharedClipboard(const UiPoster& ui) {
    return std::make_unique<WindowsSharedClipboard>(ui);
}

}  // namespace quorv
