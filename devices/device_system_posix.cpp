// Native stand-in of the system's device-sharing services: a 1920 x 1080 screen with one display,
// the host's name, no wallpaper, a clipboard that never changes, and data protection that only
// frames the bytes (there is no per-user key store here). The network adapters are the real ones.

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "devices/device_system.h"

namespace quorv {

namespace {

constexpr std::string_view kFrame = "quorv-native-protect:";

class PosixDeviceSystem final : public DeviceSystem {
public:
    int VirtualScreenWidth() override { return 1920; }
    int VirtualScreenHeight() override { return 1080; }
    std::vector<DisplayInfo> EnumerateDisplays() override { return FallbackDisplays(0, 0, 1920, 1080); }
    std::optional<std::string> ComputerName() override {
        char name[256] = {};
        if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
            return std::nullopt;
        return std::string(name);
    }
    std::optional<BgraImage> WallpaperThumbnail() override { return std::nullopt; }
    std::uint32_t ClipboardSequenceNumber() override { return 0; }
    std::optional<std::vector<std::uint8_t>> Protect(const std::vector<std::uint8_t>& plain) override {
        std::vector<std::uint8_t> sealed(kFrame.begin(), kFrame.end());
        sealed.insert(sealed.end(), plain.begin(), plain.end());
        return sealed;
    }
    std::optional<std::vector<std::uint8_t>> Unprotect(const std::vector<std::uint8_t>& sealed) override {
        if (sealed.size() < kFrame.size() || !std::equal(kFrame.begin(), kFrame.end(), sealed.begin()))
            return std::nullopt;
        return std::vector<std::uint8_t>(sealed.begin() + kFrame.size(), sealed.end());
    }
    std::vector<std::uint32_t> LocalIPv4Addresses() override {
        std::vector<std::uint32_t> addresses;
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0)
            return addresses;
        for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            const unsigned flags = entry->ifa_flags;
            if ((flags & IFF_UP) == 0 || (flags & IFF_LOOPBACK) != 0 || (flags & IFF_MULTICAST) == 0)
                continue;
            const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
            if ((ntohl(address) >> 24) == 127)
                continue;
            if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
                addresses.push_back(address);
        }
        freeifaddrs(list);
        return addresses;
    }
};

}  // namespace

DeviceSystem& SystemDeviceSystem() {
    static PosixDeviceSystem system;
    return system;
}

}  // namespace quorv
