#pragma once
// What device sharing asks of the system: the screen, the monitors, the computer's name, the
// wallpaper, the clipboard's sequence number, the user's data protection and the network adapters.
// Each platform has one implementation (the native one is a stand-in with fixed answers); tests put
// their own in place.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/display_info.h"

namespace quorv {

// A BGRA image, rows top-down.
struct BgraImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * 4 bytes per row
};

class DeviceSystem {
public:
    virtual ~DeviceSystem() = default;

    // Width and height of the virtual screen (raw metrics; the caller raises values below 2 to 1).
    virtual int VirtualScreenWidth() = 0;
    virtual int VirtualScreenHeight() = 0;
    // The local monitors, never empty (the virtual screen as one entry when none is reported).
    virtual std::vector<DisplayInfo> EnumerateDisplays() = 0;
    // The computer's name; nothing when it cannot be read.
    virtual std::optional<std::string> ComputerName() = 0;
    // The desktop wallpaper scaled into the thumbnail size (ThumbnailSize); nothing when there is no
    // wallpaper or it does not load.
    virtual std::optional<BgraImage> WallpaperThumbnail() = 0;
    // The system clipboard's sequence number.
    virtual std::uint32_t ClipboardSequenceNumber() = 0;
    // Seals bytes under the current user's data protection, and opens them again; nothing on failure.
    virtual std::optional<std::vector<std::uint8_t>> Protect(const std::vector<std::uint8_t>& plain) = 0;
    virtual std::optional<std::vector<std::uint8_t>> Unprotect(const std::vector<std::uint8_t>& sealed) = 0;
    // Unicast IPv4 addresses (network byte order) of adapters that are up, not loopback and can
    // multicast; 127.0.0.0/8 and duplicates dropped; the system's order.
    virtual std::vector<std::uint32_t> LocalIPv4Addresses() = 0;
    // Calls `changed` (on a system thread, possibly in bursts) whenever a unicast address of this computer
    // comes or goes, until StopWatchingAddresses; false when the system cannot tell (the caller then keeps the
    // addresses it read). One watch at a time.
    virtual bool WatchAddressChanges(std::function<void()> changed) {
        (void)changed;
        return false;
    }
    // Ends the watch; once it returns, `changed` is not running and is not called again.
    virtual void StopWatchingAddresses() {}
};

// The platform's implementation.
DeviceSystem& SystemDeviceSystem();

// The thumbnail size of a wallpaper: fitted into 480 x 270 (enlarged when smaller), each side
// truncated and at least 1.
struct ThumbnailSize {
    int width = 1;
    int height = 1;
};
ThumbnailSize WallpaperThumbnailSize(int imageWidth, int imageHeight);

}  // namespace quorv
