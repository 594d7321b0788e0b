#pragma once
// Reference counting shared by the toolkit's own COM objects: each starts with one reference and
// deletes itself when the last one is released. And the exception barrier of their methods.

#include <windows.h>

#include <atomic>
#include <new>

namespace lumo {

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

// Runs a COM method body; no exception leaves the method.
template <typename Body>
HRESULT guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

}  // namespace lumo
