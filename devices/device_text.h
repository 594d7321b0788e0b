#pragma once
// Small text and geometry helpers shared by the device-sharing code: hexadecimal text, strict
// decimal integers, the screen edge an offset lies on, the byte-wise order of device ids and the
// compact JSON form that every signed or hashed message uses.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

// Edge bits: 1 left, 2 right, 4 top, 8 bottom.
inline constexpr int kEdgeLeft = 1;
inline constexpr int kEdgeRight = 2;
inline constexpr int kEdgeTop = 4;
inline constexpr int kEdgeBottom = 8;

// Lower-case hexadecimal, two digits per byte.
std::string HexEncode(const std::uint8_t* bytes, std::size_t length);
std::string HexEncode(const std::vector<std::uint8_t>& bytes);
// Digits 0-9, a-f and A-F; an odd length or any other character gives an empty result.
std::vector<std::uint8_t> HexDecode(std::string_view text);

// The whole text as a decimal signed 32-bit integer (optional leading minus); false for empty text,
// any character left over, or a value out of range.
bool ParseInt(std::string_view text, std::int32_t& out);

// The edge a device at layout offset (x, y) lies on: 0 within 0.001 of the origin; otherwise the
// larger magnitude decides (ties horizontal).
int EdgeOfOffset(double x, double y);

// The standard clipboard formats whose data is one global memory block.
bool IsMemoryClipboardFormat(unsigned format);

// A device id in its one accepted form: exactly 32 lower-case hexadecimal digits.
bool IsCanonicalDeviceId(std::string_view text);

// Byte-wise order of device ids (on an equal prefix the shorter is smaller).
bool DeviceIdLess(std::string_view a, std::string_view b);

// Whether the JSON text opens more than `limit` nested arrays or objects at once (brackets inside
// strings do not count). Lets a received message be refused before it is built.
bool JsonNestingExceeds(std::string_view text, std::size_t limit);

// Compact serialisation with members sorted by name: the one form of every signed or hashed JSON.
std::string CanonicalDump(const nlohmann::json& value);

// Parses a received message as nlohmann::json::parse does (and throws as it does). A long text
// whose top-level "data" member is a string of printable ASCII without escapes (the Base64 of a
// clipboard range) is parsed without that string, which is then put back whole: the parser would
// build it one character at a time. With `longData`, such a string is not put back: the member
// stays empty and `longData` views its characters in the text (otherwise it is left empty).
nlohmann::json ParseMessage(std::string_view text, std::string_view* longData = nullptr);

}  // namespace quorv
