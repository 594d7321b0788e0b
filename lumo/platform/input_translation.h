#pragma once
// Decisions of the native input translation that depend only on message values: surrogate joining, the IME
// result echo, the coalesced pointer move record, mouse-button capture, wheel notches and the IME caret area.

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>

namespace lumo {

// Joins UTF-16 units of character messages into code points.
class SurrogateJoiner {
public:
    // A high surrogate waits for its low half (nothing yet); a low surrogate after it gives the joined code
    // point; a lone low surrogate gives nothing; any other unit is a code point of its own.
    std::optional<uint32_t> feed(uint16_t unit);
    uint16_t pendingHigh() const { return pendingHigh_; }

private:
    uint16_t pendingHigh_ = 0;
};

// Units of an IME result string that the system will echo as WM_IME_CHAR messages afterwards.
class ImeResultEcho {
public:
    void clear() { units_.clear(); }
    void append(const uint16_t* units, size_t count);
    // True when the unit is the next expected echo (it is consumed and must not be delivered again); otherwise
    // the expected echoes are dropped and the caller delivers the unit as a character.
    bool consumeEcho(uint16_t unit);
    size_t size() const { return units_.size(); }

private:
    std::deque<uint16_t> units_;
};

// The newest pointer position of a burst of moves without buttons, shared by the window procedure and at most
// one queued move task.
struct CoalescedPointerMove {
    std::atomic<uint64_t> packed{0};
    std::atomic<bool> queued{false};

    // Bits 0-15 x, bits 16-31 y (each a signed 16-bit client pixel), bits 32-63 the modifier bits.
    static uint64_t pack(int x, int y, uint32_t modifiers);
    static void unpack(uint64_t packed, int& x, int& y, uint32_t& modifiers);

    // Stores the position; true when the caller must post a task (none was queued).
    bool store(int x, int y, uint32_t modifiers);
    // Run by the task: clears the queued flag, then reads the newest position.
    void take(int& x, int& y, uint32_t& modifiers);
};

// Pressed mouse buttons of a window (bit 1 left, bit 2 right) and when the mouse capture is given back.
struct MouseButtons {
    int pressed = 0;

    void press(int button) { pressed |= bitFor(button); }
    // Clears the button; true when the capture should be released now: after the left button when the right
    // one is not held, after the right button when no button remains held.
    bool release(int button);
    static int bitFor(int button) { return button == 2 ? 2 : 1; }
};

// Toolkit modifier bits (1 Shift, 2 Ctrl) from the key-state word of a mouse or wheel message.
inline uint32_t mouseModifiersFromKeyState(uint64_t wParam) {
    return static_cast<uint32_t>((wParam >> 2) & 3);
}

// Wheel notches from the signed delta of a wheel message; positive when turned away from the user.
inline float wheelNotches(int16_t delta) {
    return static_cast<float>(delta) / 120.0f;
}

// Where the IME windows go for a caret given in logical client units.
struct ImeCaretPlacement {
    int x = 0;
    int y = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // the area excluded for the candidate window
};
// Nothing when a coordinate is not finite.
std::optional<ImeCaretPlacement> imeCaretPlacement(float x, float y, float scale);

// The cursor position of an IME composition (UTF-16 units, negative counts as 0) as a code-point index into
// the composition string.
size_t codePointIndexFromUtf16Offset(const uint16_t* units, size_t count, long offset);

}  // namespace lumo
