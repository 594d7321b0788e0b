#include "pixel_support.h"

#include "tests/support/source_dir.h"

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <png.h>

namespace lumo::test {
namespace {

std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

SurfaceSnapshot renderOffscreen(int width, int height, const std::function<void(Canvas&)>& paint) {
    auto surface = Surface::createOffscreen(width, height);
    if (!surface || !surface->beginFrame())
        return {};
    Canvas* canvas = surface->canvas();
    canvas->beginFrame(width, height, 1.0f);
    canvas->clear(Color{0, 0, 0, 0});
    paint(*canvas);
    if (!surface->present())
        return {};
    return surface->snapshot();
}

Rgba pixelAt(const SurfaceSnapshot& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height || s.pixels.empty())
        return {-1, -1, -1, -1};
    const std::uint32_t p = s.pixels[std::size_t(y) * s.width + x];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
}

std::uint32_t premultipliedArgb(int r, int g, int b, int a) {
    auto pm = [a](int c) { return std::uint32_t((c * a + 127) / 255); };
    return (std::uint32_t(a) << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

std::vector<std::uint8_t> encodePng(const SurfaceSnapshot& s) {
    if (s.pixels.empty())
        return {};
    std::vector<std::uint8_t> rgba(s.pixels.size() * 4);
    for (std::size_t i = 0; i < s.pixels.size(); ++i) {
        const std::uint32_t p = s.pixels[i];
        const int a = int(p >> 24);
        auto straight = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
        rgba[i * 4 + 0] = std::uint8_t(straight(int((p >> 16) & 0xFF)));
        rgba[i * 4 + 1] = std::uint8_t(straight(int((p >> 8) & 0xFF)));
        rgba[i * 4 + 2] = std::uint8_t(straight(int(p & 0xFF)));
        rgba[i * 4 + 3] = std::uint8_t(a);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(s.width);
    image.height = static_cast<png_uint_32>(s.height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

bool decodePng(const std::vector<std::uint8_t>& bytes, SurfaceSnapshot& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return false;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(std::size_t(out.width) * out.height);
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        out.pixels[i] = premultipliedArgb(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]);
    }
    return true;
}

namespace {

// One folder per run, so two checkouts testing on one machine do not write each other's files. Removed at
// exit unless a golden comparison saved its actual picture there.
struct ScratchFolder {
    ScratchFolder() {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path = std::filesystem::temp_directory_path() / ("lumo_platform_tests-" + std::to_string(stamp));
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!keep)
            std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
    bool keep = false;
};

ScratchFolder& scratchFolder() {
    static ScratchFolder folder;
    return folder;
}

}  // namespace

std::string scratchDir() {
    const auto text = scratchFolder().path.u8string();
    return std::string(text.begin(), text.end());
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(fromUtf8(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writeFile(const std::string& path, const std::string& text) {
    return writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

int maxChannelDifference(const SurfaceSnapshot& a, const SurfaceSnapshot& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size())
        return -1;
    int worst = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int da = int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF);
            worst = std::max(worst, std::abs(da));
        }
    }
    return worst;
}

::testing::AssertionResult matchesGolden(const SurfaceSnapshot& actual, const std::string& name, int tolerance) {
    if (actual.pixels.empty())
        return ::testing::AssertionFailure() << name << ": nothing was rendered";
    const auto goldenPath =
        fromUtf8(quorv::test_support::SourceDir()) / "tests" / "lumo" / "platform" / "goldens" / (name + ".png");
    const char* update = std::getenv("QUORV_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::ofstream out(goldenPath, std::ios::binary);
        const auto png = encodePng(actual);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return ::testing::AssertionSuccess() << "golden written";
    }
    SurfaceSnapshot golden;
    if (!decodePng(readFile(goldenPath), golden)) {
        return ::testing::AssertionFailure() << "cannot read golden " << goldenPath.string();
    }
    // Compare after the same straight-alpha round trip the golden went through.
    SurfaceSnapshot roundTrip;
    decodePng(encodePng(actual), roundTrip);
    const int difference = maxChannelDifference(roundTrip, golden);
    if (difference >= 0 && difference <= tolerance)
        return ::testing::AssertionSuccess();
    const std::string saved = scratchDir() + "/" + name + ".actual.png";
    writeFile(saved, encodePng(actual));
    scratchFolder().keep = true;
    return ::testing::AssertionFailure() << name << ": differs from its golden by " << difference << " (tolerance "
                                         << tolerance << "); actual saved to " << saved;
}

}  // namespace lumo::test
