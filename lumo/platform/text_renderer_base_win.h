#pragma once
// What every text renderer of the toolkit answers DirectWrite the same way: its interfaces, whether
// baselines snap to device pixels, no transform, and the device pixels per DIP it draws at. The
// drawing callbacks are each renderer's own (Windows only).

#include <windows.h>

#include <dwrite.h>

#include "base/com_object_win.h"

namespace lumo {

class TextRendererBase : public base::ComObject<IDWriteTextRenderer> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, __uuidof(IDWritePixelSnapping)) ||
            IsEqualGUID(riid, __uuidof(IDWriteTextRenderer))) {
            *out = static_cast<IDWriteTextRenderer*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, BOOL* disabled) override {
        if (!disabled)
            return E_POINTER;
        *disabled = snapsToPixels_ ? FALSE : TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* m) override {
        if (!m)
            return E_POINTER;
        *m = DWRITE_MATRIX{1, 0, 0, 1, 0, 0};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* ppd) override {
        if (!ppd)
            return E_POINTER;
        *ppd = pixelsPerDip_;
        return S_OK;
    }

protected:
    TextRendererBase(bool snapsToPixels, float pixelsPerDip)
        : snapsToPixels_(snapsToPixels), pixelsPerDip_(pixelsPerDip) {}

private:
    bool snapsToPixels_;
    float pixelsPerDip_;
};

}  // namespace lumo
