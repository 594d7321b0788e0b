#pragma once

#include <cstdint>
#include <functional>

#include "lumo/core/cursor_kind.h"

namespace lumo {

class KeyEvent;

// What a widget does with input: its handlers, the pointer's look over it and its place in the focus order.
// A widget holds one only from the first handler or setting that differs from these defaults.
struct Interaction {
    std::function<void()> onTap;
    std::function<void()> onSecondaryTap;
    std::function<void(bool)> onHover;
    std::function<void(bool)> onPressChanged;
    std::function<void(bool)> onFocusChange;
    std::function<void(KeyEvent&)> onKey;
    Cursor cursor = Cursor::arrow;  // arrow uses the parent's
    bool focusable = false;
    int32_t tabIndex = 0;
};

}  // namespace lumo
