#pragma once
// State that belongs to one thread (the hook thread's probe and exclusion caches, the renderer's glyph
// outlines and text bitmaps) lives on the heap and is released when its thread ends. A thread_local object
// with a destructor is not used for it: with the Windows toolchain's emulated thread-local storage, such
// destructors can run after the storage itself was freed, corrupting the heap when the thread ends.
// This library is shared by the toolkit and the program and depends on neither.

namespace base {

// Calls release(value) once, on the calling thread, when it ends.
void ReleaseAtThreadExit(void* value, void (*release)(void*));

// Makes (on first use on the calling thread) or returns this thread's T, deleted when the thread ends.
template <typename T>
T& ThreadState() {
    thread_local T* state = nullptr;  // trivially destructible: nothing runs at thread end
    if (state == nullptr) {
        state = new T();
        ReleaseAtThreadExit(state, [](void* p) { delete static_cast<T*>(p); });
    }
    return *state;
}

}  // namespace base
