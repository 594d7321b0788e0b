#pragma once
// Input that device sharing injects on this machine on a peer's behalf. A session remembers what it
// pressed and releases it through this interface when it closes. Every injected event carries the
// program's injected-input marker.

#include <cstdint>

namespace quorv {

// Mouse button bits: 1 left, 2 right, 4 middle, 8 first X button, 16 second X button.
inline constexpr std::uint32_t kButtonLeft = 1;
inline constexpr std::uint32_t kButtonRight = 2;
inline constexpr std::uint32_t kButtonMiddle = 4;
inline constexpr std::uint32_t kButtonX1 = 8;
inline constexpr std::uint32_t kButtonX2 = 16;

struct HeldKey {
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    bool extended = false;

    bool operator==(const HeldKey&) const = default;
};

class InputInjector {
public:
    virtual ~InputInjector() = default;
    // One key-up: by scan code (virtual key 0) when the key has one, else by virtual key.
    virtual void KeyUp(const HeldKey& key) = 0;
    // One batch with a button-up for every bit, in the order left, right, middle, X1, X2.
    virtual void ButtonsUp(std::uint32_t buttons) = 0;
};

// The platform's injector (the native build's injects nothing).
InputInjector& SystemInputInjector();

}  // namespace quorv
