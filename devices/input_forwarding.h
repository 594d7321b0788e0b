#pragma once
// The plain pieces of input forwarding between devices: key ids, edges and ratios along them, the
// absolute coordinates of an injected move, and the "mouse" record and key lists that travel in
// the "enter", "mouse" and "leave" messages.

#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "app/util/utils_input.h"
#include "devices/display_info.h"
#include "devices/input_injector.h"
#include "input/events/mouse_event.h"

namespace quorv {

// The key messages of the hook and of "key" records.
inline constexpr std::uint32_t kKeyDownMessage = 256;
inline constexpr std::uint32_t kKeyUpMessage = 257;
inline constexpr std::uint32_t kSysKeyDownMessage = 260;
inline constexpr std::uint32_t kSysKeyUpMessage = 261;

// Held keys by key id: (extended << 16) | scan when the key has a scan code, else vk + 0x20000.
using HeldKeys = std::map<std::uint32_t, HeldKey>;
std::uint32_t KeyIdOf(const HeldKey& key);

// 1 <-> 2, 4 <-> 8; anything else gives 4.
int OppositeEdge(int edge);
// A coordinate's place along a side of `size` pixels starting at `origin`: 0..65535.
std::int32_t EdgeRatio(std::int32_t coordinate, std::int32_t origin, std::int32_t size);
// The ratio of a point along `edge` of the screen: of x for the top and bottom edges, of y otherwise.
std::int32_t RatioAlongEdge(int edge, ScreenPoint point, const InjectionScreen& screen);
using Utils::AbsoluteMouseCoordinate;
// Whether the pointer must be placed again after an injected move: where the display pointer does not
// follow injected moves (Wine, which reports the target nonetheless), or when the system reports the
// pointer somewhere else than the move's target. Not on Windows otherwise.
bool PointerNeedsPlacing(bool displayLagsInjectedMoves, ScreenPoint reported, ScreenPoint target);
// The centre of the virtual screen, where the pointer is held while forwarding.
ScreenPoint ParkPoint(const InjectionScreen& screen);
// Where the pointer is held again after a move from `current`: the centre and the pixel beside it
// by turns, so every re-park is a real move of the system's pointer (one to where it already is
// may not reach the display's pointer at all).
ScreenPoint NextParkPoint(const InjectionScreen& screen, ScreenPoint current);

// The pointer positions the forwarding side has already taken into account: the park points it moved
// the pointer to and the moves it sent on. A move reported at one of them again within a second
// carries no new motion: the system can report one position more than once and the echo of a park
// late, after the next park (under Wine every position comes twice), and counting those as motion
// makes the peer's pointer run ahead or jitter without end. The motion of a real move that lands
// on such a position is not lost: the next move is measured from the same park point.
class SeenPointerPositions {
public:
    static constexpr std::uint64_t kWindowMs = 1000;

    void Clear() { count_ = 0; }
    void Note(ScreenPoint point, std::uint64_t timeMs);
    bool Contains(ScreenPoint point, std::uint64_t timeMs) const;

private:
    struct Entry {
        ScreenPoint point;
        std::uint64_t timeMs = 0;
    };
    std::array<Entry, 8> entries_{};
    std::size_t next_ = 0;
    std::size_t count_ = 0;
};

// A point in one 64-bit value (for an atomic).
constexpr std::uint64_t PackedPoint(ScreenPoint point) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(point.x)) << 32) |
           static_cast<std::uint32_t>(point.y);
}

// [{"vk", "scan", "extended"}, ...] in key-id order.
nlohmann::json KeysToJson(const HeldKeys& keys);
// One key of a received message: "vk" and "scan" (16 bits each) and "extended"; nothing when both
// codes are 0 or a member is not of its type.
std::optional<HeldKey> KeyFromJson(const nlohmann::json& value);
// A received key list; anything but an array counts as none, entries that are no key are skipped.
HeldKeys KeysFromJson(const nlohmann::json& value);
// A member that is a non-negative integer of at most `limit`, else `fallback`.
std::uint32_t UnsignedMember(const nlohmann::json& message, const char* name, std::uint32_t fallback,
                             std::uint32_t limit = 0xFFFFFFFFu);
// A member that is an integer (clamped to the 32-bit range), else `fallback`.
std::int32_t SignedMember(const nlohmann::json& message, const char* name, std::int32_t fallback);

// The "mouse" record of one local event while forwarding: the hook's message; for a move the
// motion from the park point, for the wheels the signed delta, for the X buttons the button number.
nlohmann::json MouseRecord(const MouseEvent& event, ScreenPoint park);

// The button a received button message presses or releases: {bit, down}; nothing for any other
// message or an X button number other than 1 and 2.
struct ButtonChange {
    std::uint32_t bit = 0;
    bool down = false;
};
std::optional<ButtonChange> RemoteButton(std::uint32_t message, std::int64_t data);

}  // namespace quorv
