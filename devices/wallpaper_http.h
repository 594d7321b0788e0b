#pragma once
// The small HTTP exchange through which devices hand each other their wallpaper thumbnails: the
// server's reading of a request head and its response head, and the client's URL check, request
// text and response check.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorv {

inline constexpr std::size_t kWallpaperRequestLimit = 4096;
inline constexpr std::size_t kWallpaperResponseLimit = 524288;
inline constexpr std::string_view kWallpaperPath = "/wallpaper.png";

// The head the server writes: 200 OK or 404 Not Found with the body length.
std::string WallpaperResponseHead(bool found, std::size_t bodyLength);
// Whether the request head (text up to its blank line) asks for the picture: method exactly "GET"
// and a target beginning with the wallpaper path; the rest of the target and the version are not
// examined.
bool IsWallpaperRequest(std::string_view head);

struct WallpaperTarget {
    std::uint16_t port = 0;
    std::string path;  // path and query
};
// An "http" URL with a port of 1..65535 and a path beginning with the wallpaper path, holding no
// line break. The host is not used: the client connects to the address the announcement came from.
bool ParseWallpaperUrl(std::string_view url, WallpaperTarget& out);
std::string WallpaperRequestText(std::string_view path);
// The body of a complete response when its status is 200 and the body begins with the PNG
// signature; false otherwise.
bool WallpaperResponseBody(const std::vector<std::uint8_t>& response, std::vector<std::uint8_t>& body);

// The largest wallpaper thumbnail a device serves (WallpaperThumbnailSize fits into this box).
inline constexpr std::uint32_t kMaxThumbnailWidth = 480;
inline constexpr std::uint32_t kMaxThumbnailHeight = 270;

// Width and height from a PNG's header (the signature and the IHDR chunk that must follow it),
// without decoding anything; false when the bytes do not begin that way.
bool PngHeaderSize(const std::vector<std::uint8_t>& png, std::uint32_t& width, std::uint32_t& height);
// A PNG whose header gives a size of at least 1 x 1 that fits the thumbnail box.
bool IsThumbnailSizedPng(const std::vector<std::uint8_t>& png);

}  // namespace quorv
