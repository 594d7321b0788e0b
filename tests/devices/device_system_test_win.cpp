#include <windows.h>

#include <objidl.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <fstream>

#include <gtest/gtest.h>

#include "device_test_support.h"
#include "devices/device_system.h"
#include "devices/service_impl.h"

namespace quorv {
namespace {

// A 24-bit bottom-up BMP of one colour.
void WriteBmp(const std::filesystem::path& path, int width, int height) {
    const int rowBytes = (width * 3 + 3) & ~3;
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(rowBytes * height);
    std::vector<std::uint8_t> file(54 + imageBytes, 0);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    put32(34, imageBytes);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &file[54 + row * rowBytes + x * 3];
            pixel[0] = 200;  // blue
            pixel[1] = 100;
            pixel[2] = 50;
        }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok_)
            Gdiplus::GdiplusShutdown(token_);
    }
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

TEST(WindowsDeviceSystem, DeviceKeyGoesThroughDataProtectionAndBack) {
    DeviceSystem& system = SystemDeviceSystem();
    const std::vector<std::uint8_t> key = {0x30, 0x77, 0x02, 0x01, 0x01, 0x04, 0x20, 0xaa, 0xbb, 0xcc};
    const auto sealed = system.Protect(key);
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(std::search(sealed->begin(), sealed->end(), key.begin(), key.end()), sealed->end());
    const auto opened = system.Unprotect(*sealed);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(*opened, key);
    auto damaged = *sealed;
    damaged[damaged.size() / 2] ^= 0xff;
    EXPECT_FALSE(system.Unprotect(damaged).has_value());
}

TEST(WindowsDeviceSystem, DesktopMonitorIsListed) {
    DeviceSystem& system = SystemDeviceSystem();
    const auto displays = system.EnumerateDisplays();
    ASSERT_FALSE(displays.empty());
    EXPECT_EQ(std::count_if(displays.begin(), displays.end(), [](const DisplayInfo& d) { return d.primary; }), 1);
    for (const DisplayInfo& display : displays) {
        EXPECT_FALSE(display.id.empty());
        EXPECT_GE(display.width, 1);
        EXPECT_GE(display.height, 1);
    }
    EXPECT_GE(system.VirtualScreenWidth(), 1);
    EXPECT_TRUE(system.ComputerName().has_value());
}

TEST(WindowsDeviceSystem, WallpaperBecomesAThumbnailWithin480By270) {
    GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.ok());
    test::TempFolder folder;
    const auto bmp = folder.path() / "wallpaper.bmp";
    WriteBmp(bmp, 960, 540);

    wchar_t previous[MAX_PATH] = {};
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, previous, 0);
    std::wstring path = bmp.wstring();
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_UPDATEINIFILE));

    int encodedWidth = 0;
    int encodedHeight = 0;
    std::uint8_t firstBlue = 0;
    const PngEncoder encoder = [&](const std::uint8_t* pixels, int width, int height, int stride) {
        encodedWidth = width;
        encodedHeight = height;
        firstBlue = pixels[0];
        EXPECT_EQ(stride, width * 4);
        return std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'};
    };
    const auto png = WallpaperThumbnailPng(SystemDeviceSystem(), encoder);
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, previous, SPIF_UPDATEINIFILE);

    EXPECT_EQ(png.size(), 4u);
    EXPECT_EQ(encodedWidth, 480);
    EXPECT_EQ(encodedHeight, 270);
    EXPECT_NEAR(firstBlue, 200, 2);
}

TEST(WindowsDeviceSystem, NoWallpaperGivesNoThumbnail) {
    GdiplusSession gdiplus;
    wchar_t previous[MAX_PATH] = {};
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, previous, 0);
    wchar_t none[] = L"";
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, none, SPIF_UPDATEINIFILE);
    bool called = false;
    const auto png = WallpaperThumbnailPng(SystemDeviceSystem(), [&](const std::uint8_t*, int, int, int) {
        called = true;
        return std::vector<std::uint8_t>{1};
    });
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, previous, SPIF_UPDATEINIFILE);
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quorv
