#pragma once
// The mouse cursor kinds a widget asks for (Widget::cursor) and a window shows (Window::setCursor).

namespace lumo {

enum class Cursor : int {
    arrow = 0,  // the default; as a widget's cursor, the parent's is used
    hand = 1,
    iBeam = 2,
    cross = 3,
    move = 4,
    resizeNorthSouth = 5,
    resizeWestEast = 6,
    resizeNorthEastSouthWest = 7,
    resizeNorthWestSouthEast = 8,
    notAllowed = 9,
    wait = 10,
    help = 11,
    hidden = 12,
};

}  // namespace lumo
