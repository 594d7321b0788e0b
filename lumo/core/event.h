#pragma once

#include <cstdint>
#include <string>

namespace lumo {

class Widget;

// Event type codes.
enum EventType : int {
    kEventMouseDown = 1,
    kEventMouseUp = 2,
    kEventMouseMove = 3,
    kEventMouseEnter = 4,
    kEventMouseLeave = 5,
    kEventWheel = 6,
    kEventDoubleClick = 7,
    kEventCancel = 8,
    kEventKeyDown = 9,
    kEventKeyUp = 10,
    kEventChar = 11,
    kEventCompositionStart = 12,
    kEventCompositionUpdate = 13,
    kEventCompositionCommit = 14,
    kEventCompositionEnd = 15,
    kEventFocusGained = 16,
    kEventFocusLost = 17,
};

// Modifier bits: mouse and wheel events carry Shift and Ctrl; key events and shortcuts also Alt.
inline constexpr int kModShift = 1;
inline constexpr int kModCtrl = 2;
inline constexpr int kModAlt = 4;

// Mouse buttons.
inline constexpr int kButtonNone = 0;
inline constexpr int kButtonPrimary = 1;
inline constexpr int kButtonSecondary = 2;

// The toolkit's key numbering; 0 for any key not listed.
enum KeyCode : int {
    kKeyUnknown = 0,
    kKeyA = 1,
    kKeyZ = 26,
    kKey0 = 27,
    kKey9 = 36,
    kKeyF1 = 37,
    kKeyF12 = 48,
    kKeyEscape = 49,
    kKeyTab = 50,
    kKeyBackspace = 51,
    kKeyEnter = 52,
    kKeySpace = 53,
    kKeyInsert = 54,
    kKeyDelete = 55,
    kKeyHome = 56,
    kKeyEnd = 57,
    kKeyPageUp = 58,
    kKeyPageDown = 59,
    kKeyLeft = 60,
    kKeyRight = 61,
    kKeyUp = 62,
    kKeyDown = 63,
};

class Event {
public:
    Event() = default;
    explicit Event(int t) : type(t), stopPropagation(t == kEventCancel) {}
    virtual ~Event() = default;

    int32_t type = 0;
    bool handled = false;
    bool stopPropagation = false;
};

// Marks an event handled and keeps it from going on to the parents.
inline void consumeEvent(Event& e) {
    e.handled = true;
    e.stopPropagation = true;
}

class MouseEvent : public Event {
public:
    MouseEvent() = default;
    MouseEvent(int t, float px, float py, int b = kButtonNone, int mods = 0)
        : Event(t), x(px), y(py), button(b), modifiers(mods) {}

    float x = 0.0f;
    float y = 0.0f;
    int32_t button = kButtonNone;
    int32_t modifiers = 0;
};

class WheelEvent : public Event {
public:
    WheelEvent() : Event(kEventWheel) {}
    WheelEvent(float px, float py, float dx, float dy, int mods = 0)
        : Event(kEventWheel),
          x(px),
          y(py),
          deltaX(dx),
          deltaY(dy),
          remainingDeltaX(dx),
          remainingDeltaY(dy),
          modifiers(mods) {}

    float x = 0.0f;
    float y = 0.0f;
    float deltaX = 0.0f;  // notches; positive when rolled away from the user
    float deltaY = 0.0f;
    float remainingDeltaX = 0.0f;  // reduced by scrollable widgets by what they consume
    float remainingDeltaY = 0.0f;
    int32_t modifiers = 0;
};

class KeyEvent : public Event {
public:
    KeyEvent() = default;
    KeyEvent(int t, int code, int mods = 0) : Event(t), keyCode(code), modifiers(mods) {}

    int32_t keyCode = kKeyUnknown;
    int32_t modifiers = 0;
    std::string text;
    // Set by a widget's key handler (Widget::onKey) that leaves the key to the widgets around it (and to
    // Tab's focus move); a key the handler leaves alone otherwise counts as handled once the handler ran.
    bool passedOn = false;
};

class CharEvent : public Event {
public:
    CharEvent() : Event(kEventChar) {}
    explicit CharEvent(uint32_t cp) : Event(kEventChar), codePoint(cp) {}

    uint32_t codePoint = 0;
};

class CompositionEvent : public Event {
public:
    CompositionEvent() = default;
    CompositionEvent(int t, std::string s, size_t c) : Event(t), text(std::move(s)), caret(c) {}

    std::string text;
    size_t caret = 0;
};

class FocusEvent : public Event {
public:
    FocusEvent() = default;
    FocusEvent(int t, Widget* o) : Event(t), other(o) {}

    Widget* other = nullptr;  // lost: the widget gaining focus; gained: the one that lost it
};

}  // namespace lumo
