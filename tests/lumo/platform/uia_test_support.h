#pragma once
// Counted COM pointers and element lookup through Navigate, for the platform's UI Automation tests.

#include <windows.h>

#include <unknwn.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "lumo/platform/uia_api_win.h"

namespace lumo::test {

// A counted COM pointer for the tests.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* p) : p_(p) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ComRef& operator=(ComRef&& o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComRef() {
        if (p_)
            p_->Release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T** put() { return &p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

template <typename T>
ComRef<T> query(IUnknown* from, const GUID& iid) {
    ComRef<T> out;
    if (from)
        from->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
    return out;
}

inline std::vector<int32_t> runtimeIdOf(uia::IRawElementProviderFragment* f) {
    SAFEARRAY* array = nullptr;
    std::vector<int32_t> out;
    if (FAILED(f->GetRuntimeId(&array)) || !array)
        return out;
    LONG upper = -1;
    SafeArrayGetUBound(array, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
        LONG v = 0;
        SafeArrayGetElement(array, &i, &v);
        out.push_back(v);
    }
    SafeArrayDestroy(array);
    return out;
}

inline uint64_t idOf(uia::IRawElementProviderFragment* f) {
    const std::vector<int32_t> rid = runtimeIdOf(f);
    if (rid.size() != 3)
        return 0;
    return (static_cast<uint64_t>(static_cast<uint32_t>(rid[1])) << 32) | static_cast<uint32_t>(rid[2]);
}

inline ComRef<uia::IRawElementProviderFragment> navigate(uia::IRawElementProviderFragment* from, int direction) {
    ComRef<uia::IRawElementProviderFragment> out;
    from->Navigate(direction, out.put());
    return out;
}

// Depth-first search through Navigate for the element of a widget id.
inline ComRef<uia::IRawElementProviderFragment> findElement(uia::IRawElementProviderFragment* from, uint64_t id) {
    for (ComRef<uia::IRawElementProviderFragment> c = navigate(from, uia::kNavigateFirstChild); c;
         c = navigate(c.get(), uia::kNavigateNextSibling)) {
        if (idOf(c.get()) == id)
            return c;
        if (auto found = findElement(c.get(), id))
            return found;
    }
    return {};
}

}  // namespace lumo::test
