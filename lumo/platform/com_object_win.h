#pragma once
// Reference counting shared by the toolkit's own COM objects: each starts with one reference and
// deletes itself when the last one is released.

#include <windows.h>

#include <atomic>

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

}  // namespace lumo
