#pragma once
// The drawing effect that carries a text range's colour from a layout to the text renderers (Windows only).

#include <windows.h>

#include <unknwn.h>

#include "base/com_object_win.h"

#include <array>

namespace lumo {

// {07224907-9FB5-401F-A379-3C7EBA33945A}
inline constexpr GUID IID_ITextColor = {0x07224907, 0x9FB5, 0x401F, {0xA3, 0x79, 0x3C, 0x7E, 0xBA, 0x33, 0x94, 0x5A}};

struct ITextColor : public IUnknown {
    virtual std::array<float, 4> color() const = 0;
};

class TextColor final : public base::ComObject<ITextColor> {
public:
    explicit TextColor(const std::array<float, 4>& rgba) : rgba_(rgba) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ITextColor)) {
            *out = static_cast<ITextColor*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::array<float, 4> color() const override { return rgba_; }

private:
    ~TextColor() = default;
    std::array<float, 4> rgba_;
};

}  // namespace lumo
