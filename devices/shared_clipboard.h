#pragma once
// The system clipboard as clipboard sharing uses it. Every call but RegisterFormat belongs to the
// UI thread. The platform gives one implementation (the native one is a stand-in that never holds
// anything); tests put a fake in its place.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/clipboard_offer.h"

namespace quorv {

class UiPoster;

// What the clipboard holds that can be offered: formats with their sizes (the data is not read) and
// the dropped paths of a wide drop list.
struct ClipboardListing {
    std::vector<LocalFormatEntry> formats;
    std::vector<std::filesystem::path> dropped;
};

class SharedClipboard {
public:
    virtual ~SharedClipboard() = default;

    // Nothing when the clipboard cannot be opened.
    virtual std::optional<ClipboardListing> List() = 0;
    // Copies `count` bytes at `offset` of the format's data while the data still has `size` bytes.
    virtual bool ReadFormatRange(std::uint32_t format, std::uint64_t size, std::uint64_t offset, std::uint8_t* out,
                                 std::uint32_t count) = 0;
    // The id of a registered format name on this device; 0 on failure. Any thread.
    virtual std::uint32_t RegisterFormat(const std::string& name) = 0;
    // Puts a data object that promises the files and formats on the clipboard; true when the
    // clipboard holds it. `onRelease` runs once when nothing holds the data any more.
    virtual bool PlaceRemoteOffer(std::vector<RemoteFileEntry> files, RemoteReader fileReader,
                                  std::vector<RemoteFormatEntry> formats, RemoteReader formatReader,
                                  std::function<void()> onRelease) = 0;
    // Empties the clipboard; true on success.
    virtual bool Clear() = 0;
    // On the UI thread: waits up to `slice` while serving the thread's posted tasks and calls, and
    // returns true. On any other thread: returns false at once.
    virtual bool ServeWhileWaiting(std::chrono::milliseconds slice) = 0;
};

// A clipboard that never holds anything and takes nothing: the native build's system clipboard, and
// the one of an environment that names none.
class EmptySharedClipboard final : public SharedClipboard {
public:
    std::optional<ClipboardListing> List() override { return std::nullopt; }
    bool ReadFormatRange(std::uint32_t, std::uint64_t, std::uint64_t, std::uint8_t*, std::uint32_t) override {
        return false;
    }
    std::uint32_t RegisterFormat(const std::string&) override { return 0; }
    bool PlaceRemoteOffer(std::vector<RemoteFileEntry>, RemoteReader, std::vector<RemoteFormatEntry>, RemoteReader,
                          std::function<void()>) override {
        return false;
    }
    bool Clear() override { return false; }
    bool ServeWhileWaiting(std::chrono::milliseconds) override { return false; }
};

// The platform's clipboard; its waits serve the UI thread `ui` answers for (`ui` outlives it).
std::unique_ptr<SharedClipboard> MakeSystemSharedClipboard(const UiPoster& ui);

}  // namespace quorv
