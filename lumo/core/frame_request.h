#pragma once
// How work that arrives outside a window's frames (an animation started, a batch of value changes) asks for a
// frame. The platform installs the handler when its first render thread starts: it wakes the render thread
// that draws the owner, or every render thread for a null owner (process-wide work: unowned animations and
// the process-wide value batch). Without a handler a request does nothing, as nothing waits to be woken.

namespace lumo {

using FrameRequestHandler = void (*)(const void* owner);

// Replaces the handler (null: none); callable from any thread.
void setFrameRequestHandler(FrameRequestHandler handler);

// Asks for a frame of the owner (a window, used only as a key; null: any driving thread); any thread.
void requestFrameFor(const void* owner);

}  // namespace lumo
