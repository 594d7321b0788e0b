// Native stand-in of the system clipboard: it never holds anything and takes nothing.

#include "devices/shared_clipboard.h"

namespace quorv {

namespace {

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

}  // namespace

SharedClipboard& SystemSharedClipboard() {
    static EmptySharedClipboard clipboard;
    return clipboard;
}

}  // namespace quorv
