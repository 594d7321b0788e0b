// The system's device-sharing services on Windows: screen metrics, monitors, the computer name,
// the wallpaper through GDI+ (which start-up has initialised), the clipboard sequence number, the
// user's data protection (DPAPI, user scope) and the adapter addresses.

// Order matters: Winsock before windows.h, the adapter and crypto headers after it.
#include <winsock2.h>

#include <ws2tcpip.h>

#include <windows.h>

#include <iphlpapi.h>
#include <wincrypt.h>

#include <objidl.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <memory>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "devices/device_system.h"

namespace quorv {

namespace {

constexpr DWORD kWallpaperPathChars = 32768;
constexpr ULONG kAdapterBufferBytes = 16 * 1024;
constexpr DWORD kSoftwareLoopback = 24;

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
    auto* displays = reinterpret_cast<std::vector<DisplayInfo>*>(context);
    try {
        MONITORINFOEXW info{};
        info.cbSize = sizeof(info);
        if (!GetMonitorInfoW(monitor, &info))
            return TRUE;
        DisplayInfo display;
        display.id = WideToUtf8(info.szDevice);
        display.x = info.rcMonitor.left;
        display.y = info.rcMonitor.top;
        display.width = std::max<LONG>(1, info.rcMonitor.right - info.rcMonitor.left);
        display.height = std::max<LONG>(1, info.rcMonitor.bottom - info.rcMonitor.top);
        display.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        displays->push_back(std::move(display));
    } catch (const std::exception& e) {
        LogFormat("[Devices] a monitor could not be recorded: {}", e.what());
    } catch (...) {
        Log("[Devices] a monitor could not be recorded: unknown exception");
    }
    return TRUE;
}

std::optional<BgraImage> DrawThumbnail(const std::wstring& path) {
    Gdiplus::Bitmap source(path.c_str());
    if (source.GetLastStatus() != Gdiplus::Ok)
        return std::nullopt;
    const int width = static_cast<int>(source.GetWidth());
    const int height = static_cast<int>(source.GetHeight());
    if (width < 1 || height < 1)
        return std::nullopt;
    const ThumbnailSize size = WallpaperThumbnailSize(width, height);
    Gdiplus::Bitmap target(size.width, size.height, PixelFormat32bppARGB);
    if (target.GetLastStatus() != Gdiplus::Ok)
        return std::nullopt;
    {
        Gdiplus::Graphics graphics(&target);
        if (graphics.GetLastStatus() != Gdiplus::Ok)
            return std::nullopt;
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        if (graphics.DrawImage(&source, 0, 0, size.width, size.height) != Gdiplus::Ok)
            return std::nullopt;
    }
    Gdiplus::Rect rect(0, 0, size.width, size.height);
    Gdiplus::BitmapData data{};
    if (target.LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return std::nullopt;
    BgraImage image;
    image.width = size.width;
    image.height = size.height;
    image.pixels.resize(static_cast<std::size_t>(size.width) * size.height * 4);
    const auto* base = static_cast<const std::uint8_t*>(data.Scan0);
    for (int row = 0; row < size.height; ++row) {
        const std::uint8_t* from = base + static_cast<std::ptrdiff_t>(row) * data.Stride;
        std::copy(from, from + size.width * 4, image.pixels.begin() + static_cast<std::size_t>(row) * size.width * 4);
    }
    target.UnlockBits(&data);
    return image;
}

std::optional<std::vector<std::uint8_t>> RunDpapi(const std::vector<std::uint8_t>& input, bool protect) {
    DATA_BLOB in{static_cast<DWORD>(input.size()), const_cast<BYTE*>(input.data())};
    DATA_BLOB out{};
    const BOOL ok =
        protect ? CryptProtectData(&in, L"Quorv device key", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)
                : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    if (!ok)
        return std::nullopt;
    std::vector<std::uint8_t> result(out.pbData, out.pbData + out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

class WindowsDeviceSystem final : public DeviceSystem {
public:
    int VirtualScreenWidth() override { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
    int VirtualScreenHeight() override { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }

    std::vector<DisplayInfo> EnumerateDisplays() override {
        std::vector<DisplayInfo> displays;
        EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&displays));
        if (displays.empty()) {
            displays = FallbackDisplays(GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                                        GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
        }
        return displays;
    }

    std::optional<std::string> ComputerName() override {
        wchar_t name[16] = {};
        DWORD length = 16;
        if (!GetComputerNameW(name, &length) || length == 0)
            return std::nullopt;
        return WideToUtf8(std::wstring_view(name, length));
    }

    std::optional<BgraImage> WallpaperThumbnail() override {
        auto path = std::make_unique<wchar_t[]>(kWallpaperPathChars);
        if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, kWallpaperPathChars, path.get(), 0) || path[0] == L'\0')
            return std::nullopt;
        return DrawThumbnail(path.get());
    }

    std::uint32_t ClipboardSequenceNumber() override { return GetClipboardSequenceNumber(); }

    std::optional<std::vector<std::uint8_t>> Protect(const std::vector<std::uint8_t>& plain) override {
        return RunDpapi(plain, true);
    }
    std::optional<std::vector<std::uint8_t>> Unprotect(const std::vector<std::uint8_t>& sealed) override {
        return RunDpapi(sealed, false);
    }

    std::vector<std::uint32_t> LocalIPv4Addresses() override {
        std::vector<std::uint32_t> addresses;
        const ULONG flags = GAA_FLAG_SKIP_DNS_SERVER | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_ANYCAST;
        ULONG size = kAdapterBufferBytes;
        std::vector<std::uint8_t> buffer(size);
        ULONG result = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                            reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        if (result == ERROR_BUFFER_OVERFLOW) {
            buffer.resize(size);
            result = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                          reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
        }
        if (result != NO_ERROR)
            return addresses;
        for (auto* adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
             adapter = adapter->Next) {
            if (adapter->OperStatus != IfOperStatusUp || adapter->IfType == kSoftwareLoopback ||
                (adapter->Flags & IP_ADAPTER_NO_MULTICAST) != 0) {
                continue;
            }
            for (auto* unicast = adapter->FirstUnicastAddress; unicast != nullptr; unicast = unicast->Next) {
                const sockaddr* address = unicast->Address.lpSockaddr;
                if (address == nullptr || address->sa_family != AF_INET)
                    continue;
                const std::uint32_t value = reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr;
                if ((ntohl(value) >> 24) == 127)
                    continue;
                if (std::find(addresses.begin(), addresses.end(), value) == addresses.end())
                    addresses.push_back(value);
            }
        }
        return addresses;
    }

    bool WatchAddressChanges(std::function<void()> changed) override {
        StopWatchingAddresses();
        changed_ = std::move(changed);
        const NETIO_STATUS status =
            NotifyUnicastIpAddressChange(AF_INET, &OnAddressChange, this, FALSE, &notification_);
        if (status != NO_ERROR) {
            LogFormat("[Devices] address changes cannot be watched (error {})", static_cast<unsigned long>(status));
            notification_ = nullptr;
            changed_ = nullptr;
            return false;
        }
        return true;
    }

    void StopWatchingAddresses() override {
        // Returns once a callback under way has ended.
        if (notification_ != nullptr)
            CancelMibChangeNotify2(notification_);
        notification_ = nullptr;
        changed_ = nullptr;
    }

private:
    static VOID NETIOAPI_API_ OnAddressChange(PVOID context, PMIB_UNICASTIPADDRESS_ROW, MIB_NOTIFICATION_TYPE) {
        auto* system = static_cast<WindowsDeviceSystem*>(context);
        if (system->changed_)
            system->changed_();
    }

    HANDLE notification_ = nullptr;
    std::function<void()> changed_;
};

}  // namespace

DeviceSystem& SystemDeviceSystem() {
    static WindowsDeviceSystem system;
    return system;
}

}  // namespace quorv
