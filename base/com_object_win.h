#pragma once
// The program's and the toolkit's own COM objects: reference counting (each starts with one reference
// and deletes itself when the last one is released), creation into a ComPtr that holds that first
// reference, and the exception barrier of their methods.

#include <windows.h>

#include <wrl/client.h>

#include <atomic>
#include <new>
#include <utility>

namespace base {

template <typename Interface>
class ComObject : public Interface {
public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --count_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> count_{1};
};

// A pointer that takes over the reference the caller owns (a new object's, or one a function returned). The
// toolchain's ComPtr::Attach adds a reference of its own, which would keep every such object alive for ever:
// use this instead of Attach.
template <typename Interface>
Microsoft::WRL::ComPtr<Interface> AdoptReference(Interface* owned) {
    Microsoft::WRL::ComPtr<Interface> held;
    *held.GetAddressOf() = owned;
    return held;
}

// A new object of ours, held by the returned pointer (its one reference).
template <typename Object, typename... Args>
Microsoft::WRL::ComPtr<Object> MakeComObject(Args&&... args) {
    return AdoptReference(new Object(std::forward<Args>(args)...));
}

// Runs a COM method body; no exception leaves the method.
template <typename Body>
HRESULT Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace base
