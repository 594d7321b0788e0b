#pragma once
// What the mouse hook asks of three services that live elsewhere: device sharing (which may take a
// local mouse event to send it to a paired device), the screenshot capture (a right click closes it)
// and the find-mouse overlay (a right press closes it). Each service publishes itself in the program's
// `HookLinkSlots` (hook_links.h) while it runs and withdraws when it stops; while nothing is published the
// hook sees "not active" and "not taken". The hook holds its own reference for the duration of one event.

#include <memory>

#include "input/events/mouse_event.h"

namespace quorv {

class MouseSharingLink {
public:
    virtual ~MouseSharingLink() = default;
    // Hook thread, every local mouse event: true when device sharing took it. Never blocks.
    virtual bool OnLocalMouse(const MouseEvent& event) = 0;
};

class CaptureMouseLink {
public:
    virtual ~CaptureMouseLink() = default;
    // Any of the capture flags is set (requested, starting or running).
    virtual bool IsActive() const = 0;
    // A capture was requested and has not been closed.
    virtual bool IsRequested() const = 0;
    // Closes the capture; callable from any thread without waiting for it.
    virtual void Close() = 0;
};

class FindMouseLink {
public:
    virtual ~FindMouseLink() = default;
    virtual bool IsShown() const = 0;
    // Starts hiding the overlay; callable from any thread without waiting for it.
    virtual void Close() = 0;
};

}  // namespace quorv
