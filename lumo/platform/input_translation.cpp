#include "lumo/platform/input_translation.h"

#include <algorithm>
#include <cmath>

namespace lumo {

std::optional<uint32_t> SurrogateJoiner::feed(uint16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pendingHigh_ = unit;
        return std::nullopt;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        const uint16_t high = pendingHigh_;
        pendingHigh_ = 0;
        if (high == 0)
            return std::nullopt;
        return 0x10000u + ((static_cast<uint32_t>(high - 0xD800) << 10) | static_cast<uint32_t>(unit - 0xDC00));
    }
    pendingHigh_ = 0;
    return unit;
}

void ImeResultEcho::append(const uint16_t* units, size_t count) {
    units_.insert(units_.end(), units, units + count);
}

bool ImeResultEcho::consumeEcho(uint16_t unit) {
    if (!units_.empty() && units_.front() == unit) {
        units_.pop_front();
        return true;
    }
    units_.clear();
    return false;
}

uint64_t CoalescedPointerMove::pack(int x, int y, uint32_t modifiers) {
    return static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(x))) |
           (static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int16_t>(y))) << 16) |
           (static_cast<uint64_t>(modifiers) << 32);
}

void CoalescedPointerMove::unpack(uint64_t packed, int& x, int& y, uint32_t& modifiers) {
    x = static_cast<int16_t>(static_cast<uint16_t>(packed & 0xFFFF));
    y = static_cast<int16_t>(static_cast<uint16_t>((packed >> 16) & 0xFFFF));
    modifiers = static_cast<uint32_t>(packed >> 32);
}

bool CoalescedPointerMove::store(int x, int y, uint32_t modifiers) {
    packed.store(pack(x, y, modifiers));
    return !queued.exchange(true);
}

void CoalescedPointerMove::take(int& x, int& y, uint32_t& modifiers) {
    queued.store(false);
    unpack(packed.load(), x, y, modifiers);
}

bool MouseButtons::release(int button) {
    pressed &= ~bitFor(button);
    if (button == 2)
        return pressed == 0;
    return (pressed & 2) == 0;
}

std::optional<ImeCaretPlacement> imeCaretPlacement(float x, float y, float scale) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    ImeCaretPlacement p;
    p.x = static_cast<int>(x * scale);
    p.y = static_cast<int>(y * scale);
    p.left = p.x - 1;
    p.top = p.y - 20;
    p.right = p.x + 1;
    p.bottom = p.y + 2;
    return p;
}

size_t codePointIndexFromUtf16Offset(const uint16_t* units, size_t count, long offset) {
    const size_t end = offset <= 0 ? 0 : std::min(count, static_cast<size_t>(offset));
    size_t points = 0;
    for (size_t i = 0; i < end; ++i) {
        // A low surrogate that follows a high one belongs to the same code point.
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        const bool afterHigh = i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF;
        if (!(low && afterHigh))
            ++points;
    }
    return points;
}

}  // namespace lumo
