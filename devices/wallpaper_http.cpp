#include "devices/wallpaper_http.h"

#include <algorithm>
#include <sstream>

#include "devices/device_text.h"

namespace quorv {

std::string WallpaperResponseHead(bool found, std::size_t bodyLength) {
    return std::string("HTTP/1.1 ") + (found ? "200 OK" : "404 Not Found") +
           "\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(bodyLength) +
           "\r\nCache-Control: public, max-age=3600\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
}

bool IsWallpaperRequest(std::string_view head) {
    std::istringstream words{std::string(head)};
    std::string method, target, version;
    words >> method >> target >> version;
    return method == "GET" && target.size() >= kWallpaperPath.size() && target.starts_with(kWallpaperPath);
}

bool ParseWallpaperUrl(std::string_view url, WallpaperTarget& out) {
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || url.substr(0, schemeEnd) != "http")
        return false;
    const std::size_t slash = url.find('/', schemeEnd + 3);
    if (slash == std::string_view::npos)
        return false;
    const std::size_t colon = url.rfind(':', slash);
    if (colon == std::string_view::npos || colon <= schemeEnd)
        return false;
    std::int32_t port = 0;
    if (!ParseInt(url.substr(colon + 1, slash - colon - 1), port) || port < 1 || port > 65535)
        return false;
    const std::string_view path = url.substr(slash);
    if (!path.starts_with(kWallpaperPath) || path.find("\r\n") != std::string_view::npos)
        return false;
    out.port = static_cast<std::uint16_t>(port);
    out.path = path;
    return true;
}

std::string WallpaperRequestText(std::string_view path) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: quorv-peer\r\nConnection: close\r\n\r\n";
}

bool WallpaperResponseBody(const std::vector<std::uint8_t>& response, std::vector<std::uint8_t>& body) {
    static constexpr std::uint8_t kBlankLine[] = {'\r', '\n', '\r', '\n'};
    static constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    const auto end = std::search(response.begin(), response.end(), std::begin(kBlankLine), std::end(kBlankLine));
    if (end == response.end())
        return false;
    const std::string_view head(reinterpret_cast<const char*>(response.data()),
                                static_cast<std::size_t>(end - response.begin()));
    if (head.size() < 12 || !head.starts_with("HTTP/1.1 200"))
        return false;
    const auto bodyBegin = end + 4;
    if (response.end() - bodyBegin < 4 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bodyBegin))
        return false;
    body.assign(bodyBegin, response.end());
    return true;
}

bool PngHeaderSize(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height) {
    static constexpr std::uint8_t kHead[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                             0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (png.size() < sizeof(kHead) + 8 || !std::equal(std::begin(kHead), std::end(kHead), png.begin()))
        return false;
    const auto word = [&](std::size_t at) {
        return (std::uint32_t{png[at]} << 24) | (std::uint32_t{png[at + 1]} << 16) | (std::uint32_t{png[at + 2]} << 8) |
               std::uint32_t{png[at + 3]};
    };
    width = word(sizeof(kHead));
    height = word(sizeof(kHead) + 4);
    return true;
}

bool IsThumbnailSizedPng(const std::vector<std::uint8_t>& png) {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    return PngHeaderSize(png, width, height) && width >= 1 && height >= 1 && width <= kMaxThumbnailWidth &&
           height <= kMaxThumbnailHeight;
}

}  // namespace quorv
