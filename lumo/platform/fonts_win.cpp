#include "lumo/platform/fonts.h"
#include "lumo/platform/glyph_fallback_win.h"
#include "lumo/platform/graphics_factories_win.h"

#include <wrl/client.h>

#include <algorithm>
#include <cstdlib>

#include "base/com_object_win.h"
#include "base/utf_conversion.h"

namespace lumo {

namespace {

INIT_ONCE factoriesOnce = INIT_ONCE_STATIC_INIT;
INIT_ONCE d2dOnce = INIT_ONCE_STATIC_INIT;
ID2D1Factory1* d2dFactory = nullptr;
IDWriteFactory* dwriteFactory = nullptr;

class DirectWriteMeasurer final : public TextMeasurer {
public:
    Size measure(const Font& font, std::string_view text) const override {
        if (text.empty())
            return {0, 0};
        ensureGraphicsFactories();
        IDWriteFactory* factory = sharedDWriteFactory();
        if (!factory)
            return {0, font.size()};
        const std::u16string wide = base::Utf8ToUtf16(text);
        if (wide.empty())
            return {0, font.size()};
        const Microsoft::WRL::ComPtr<IDWriteTextFormat> format = base::AdoptReference(createTextFormat(font));
        if (!format)
            return {0, font.size()};
        Microsoft::WRL::ComPtr<IDWriteTextLayout> layout;
        Size result{0, font.size()};
        if (SUCCEEDED(factory->CreateTextLayout(reinterpret_cast<const wchar_t*>(wide.data()),
                                                static_cast<UINT32>(wide.size()), format.Get(), 100000.0f, 100000.0f,
                                                layout.GetAddressOf()))) {
            applyGlyphFallback(layout.Get(), wide);
            DWRITE_TEXT_METRICS metrics{};
            if (SUCCEEDED(layout->GetMetrics(&metrics)))
                result = {metrics.widthIncludingTrailingWhitespace, std::max(font.size(), metrics.height)};
        }
        return result;
    }
};

}  // namespace

void ensureGraphicsFactories() {
    BOOL pending = FALSE;
    if (!InitOnceBeginInitialize(&factoriesOnce, 0, &pending, nullptr))
        std::abort();
    if (!pending)
        return;
    if (dwriteFactory) {
        dwriteFactory->Release();
        dwriteFactory = nullptr;
    }
    if (FAILED(DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                                   reinterpret_cast<IUnknown**>(&dwriteFactory)))) {
        dwriteFactory = nullptr;
    }
    if (!InitOnceComplete(&factoriesOnce, 0, nullptr))
        std::abort();
}

ID2D1Factory1* sharedD2DFactory() {
    BOOL pending = FALSE;
    if (!InitOnceBeginInitialize(&d2dOnce, 0, &pending, nullptr))
        std::abort();
    if (pending) {
        if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_MULTI_THREADED, __uuidof(ID2D1Factory1), nullptr,
                                     reinterpret_cast<void**>(&d2dFactory)))) {
            d2dFactory = nullptr;
        }
        if (!InitOnceComplete(&d2dOnce, 0, nullptr))
            std::abort();
    }
    return d2dFactory;
}

IDWriteFactory* sharedDWriteFactory() {
    return dwriteFactory;
}

IDWriteTextFormat* createTextFormat(const Font& font) {
    IDWriteFactory* factory = sharedDWriteFactory();
    if (!factory)
        return nullptr;
    const std::u16string family = resolveFontFamily(font);
    IDWriteTextFormat* format = nullptr;
    if (FAILED(factory->CreateTextFormat(reinterpret_cast<const wchar_t*>(family.c_str()), nullptr,
                                         static_cast<DWRITE_FONT_WEIGHT>(font.weight),
                                         font.italic ? DWRITE_FONT_STYLE_ITALIC : DWRITE_FONT_STYLE_NORMAL,
                                         DWRITE_FONT_STRETCH_NORMAL, font.size(), L"", &format))) {
        return nullptr;
    }
    return format;
}

const TextMeasurer& platformTextMeasurer() {
    static const DirectWriteMeasurer measurer;
    return measurer;
}

}  // namespace lumo
