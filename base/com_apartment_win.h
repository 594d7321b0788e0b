#pragma once
// The calling thread's COM apartment for the life of one object: the one way the program and the
// toolkit join an apartment (a window thread, a worker that asks the system for images, text or a file
// dialog) and leave it on every path out.

#include <windows.h>

#include <objbase.h>

namespace base {

enum class ComApartmentKind {
    MultiThreaded,   // CoInitializeEx with COINIT_MULTITHREADED
    SingleThreaded,  // CoInitializeEx with COINIT_APARTMENTTHREADED
    Ole,             // OleInitialize: a single-threaded apartment with OLE (drag and drop, the clipboard, dialogs)
};

class ScopedComApartment {
public:
    explicit ScopedComApartment(ComApartmentKind kind);
    // Leaves the apartment when this object entered it (also when the thread was in it already, which
    // the system counts).
    ~ScopedComApartment();
    ScopedComApartment(const ScopedComApartment&) = delete;
    ScopedComApartment& operator=(const ScopedComApartment&) = delete;

    // S_OK (entered), S_FALSE (already in an apartment of this kind, counted), RPC_E_CHANGED_MODE (the
    // thread is in the other kind) or another failure.
    HRESULT Result() const { return result_; }
    bool Entered() const { return SUCCEEDED(result_); }
    // COM can be used on this thread: entered, or the thread is in an apartment of the other kind.
    bool Usable() const { return Entered() || result_ == RPC_E_CHANGED_MODE; }

private:
    ComApartmentKind kind_;
    HRESULT result_;
};

}  // namespace base
