#pragma once
// The machine's input as device sharing uses it: injecting keys and mouse events on a peer's behalf,
// the pointer's position, the keys held down and the virtual screen. Every injected event carries
// the program's injected-input marker, so the program's own hooks pass it through. The platform has
// one implementation; tests put a recording one in place.

#include <cstdint>
#include <vector>

#include "app/runtime/workers.h"
#include "devices/display_info.h"
#include "devices/input_desktop.h"

namespace quorv {

// Mouse button bits: 1 left, 2 right, 4 middle, 8 first X button, 16 second X button.
inline constexpr std::uint32_t kButtonLeft = 1;
inline constexpr std::uint32_t kButtonRight = 2;
inline constexpr std::uint32_t kButtonMiddle = 4;
inline constexpr std::uint32_t kButtonX1 = 8;
inline constexpr std::uint32_t kButtonX2 = 16;
inline constexpr std::uint32_t kAllButtons = 31;

struct HeldKey {
    std::uint16_t virtualKey = 0;
    std::uint16_t scanCode = 0;
    bool extended = false;

    bool operator==(const HeldKey&) const = default;
};

// The virtual screen: origin and size in pixels (a size below 1 counts as 1 where it divides).
struct InjectionScreen {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 1;
    std::int32_t height = 1;
};

// One mouse element of an injected batch.
struct MouseInput {
    enum class Kind : std::uint8_t { Move, Down, Up, Wheel, HWheel };
    Kind kind = Kind::Move;
    ScreenPoint point;           // Move: the pointer's new place in screen pixels
    std::uint32_t button = 0;    // Down and Up: one button bit
    std::int32_t wheelData = 0;  // Wheel and HWheel: the signed delta

    bool operator==(const MouseInput&) const = default;
};

class InputInjector {
public:
    virtual ~InputInjector() = default;
    // One key event: by scan code (virtual key 0) when the key has one, else by virtual key; true
    // when the system took it.
    virtual bool Key(const HeldKey& key, bool up) = 0;
    // One batch with the elements in order; true when the system took all of them.
    virtual bool Mouse(const std::vector<MouseInput>& inputs) = 0;
    virtual ScreenPoint CursorPosition() = 0;
    virtual void SetCursorPosition(ScreenPoint point) = 0;
    virtual InjectionScreen Screen() = 0;
    // The key is down now (asynchronous key state).
    virtual bool IsKeyDown(std::uint32_t virtualKey) = 0;
    // The key's scan code with 0xE0 or 0xE1 in the high byte for the extended ones; 0 when none.
    virtual std::uint32_t ScanCodeOf(std::uint32_t virtualKey) = 0;
    // The foreground window runs at a higher integrity level than this program (as administrator): the
    // system drops the input injected into it without telling. Other processes' levels are read in jobs
    // handed to `readLevels` (the background pool); until one arrives the window counts as accepting input.
    virtual bool ForegroundRefusesInput(const PostJob& /*readLevels*/) { return false; }
    // Whether the desktop takes injected input now: None, Locked or OtherSession (input_desktop.h).
    virtual InputRefusal DesktopRefusesInput() { return InputRefusal::None; }

    void KeyUp(const HeldKey& key) { Key(key, true); }
    // One batch with a button-up for every bit, in the order left, right, middle, X1, X2.
    void ButtonsUp(std::uint32_t buttons);
};

// The platform's injector (the native build's injects nothing and has a 1920 x 1080 screen).
InputInjector& SystemInputInjector();

}  // namespace quorv
