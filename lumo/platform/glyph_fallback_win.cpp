#include "lumo/platform/glyph_fallback_win.h"

#include <wrl/client.h>

#include <mutex>
#include <unordered_map>

#include "base/com_object_win.h"
#include "lumo/platform/glyph_fallback.h"
#include "lumo/platform/graphics_factories_win.h"
#include "lumo/platform/text_renderer_base_win.h"

namespace lumo {

using Microsoft::WRL::ComPtr;

namespace {

// Families tried first, in this order: the system's symbol and CJK user-interface fonts, then the free
// families that Linux systems (and so Wine) commonly have.
constexpr const wchar_t* kPreferredFamilies[] = {
    L"Segoe UI",           L"Segoe UI Symbol",     L"Segoe UI Emoji",
    L"Microsoft YaHei UI", L"Microsoft YaHei",     L"Microsoft JhengHei UI",
    L"Yu Gothic UI",       L"Malgun Gothic",       L"SimSun",
    L"Noto Sans CJK SC",   L"Noto Sans",           L"WenQuanYi Micro Hei",
    L"WenQuanYi Zen Hei",  L"Droid Sans Fallback", L"DejaVu Sans",
    L"Arial Unicode MS",
};

// Walks a layout's glyph runs without drawing anything and marks the characters whose glyph is 0.
class MissingGlyphFinder final : public TextRendererBase {
public:
    explicit MissingGlyphFinder(std::vector<bool>& missing) : TextRendererBase(false, 1.0f), missing_(missing) {}

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT, FLOAT, DWRITE_MEASURING_MODE, const DWRITE_GLYPH_RUN* run,
                                           const DWRITE_GLYPH_RUN_DESCRIPTION* description, IUnknown*) override {
        return base::Guarded([&] {
            if (run == nullptr || description == nullptr || description->clusterMap == nullptr ||
                run->glyphIndices == nullptr)
                return S_OK;
            const UINT32 length = description->stringLength;
            for (UINT32 i = 0; i < length; ++i) {
                const UINT32 first = description->clusterMap[i];
                UINT32 end = run->glyphCount;
                for (UINT32 j = i + 1; j < length; ++j) {
                    if (description->clusterMap[j] != first) {
                        end = description->clusterMap[j];
                        break;
                    }
                }
                bool lacks = false;
                for (UINT32 g = first; g < end && g < run->glyphCount; ++g)
                    lacks = lacks || run->glyphIndices[g] == 0;
                const std::size_t at = static_cast<std::size_t>(description->textPosition) + i;
                if (lacks && at < missing_.size())
                    missing_[at] = true;
            }
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, BOOL, BOOL,
                                               IUnknown*) override {
        return S_OK;
    }

private:
    std::vector<bool>& missing_;
};

bool familyHas(IDWriteFontFamily* family, char32_t c) {
    ComPtr<IDWriteFont> font;
    if (FAILED(family->GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                            DWRITE_FONT_STYLE_NORMAL, font.GetAddressOf())))
        return false;
    BOOL exists = FALSE;
    return SUCCEEDED(font->HasCharacter(static_cast<UINT32>(c), &exists)) && exists;
}

std::u16string familyName(IDWriteFontFamily* family) {
    ComPtr<IDWriteLocalizedStrings> names;
    if (FAILED(family->GetFamilyNames(names.GetAddressOf())))
        return {};
    UINT32 index = 0;
    BOOL found = FALSE;
    if (FAILED(names->FindLocaleName(L"en-us", &index, &found)) || !found)
        index = 0;
    UINT32 length = 0;
    if (FAILED(names->GetStringLength(index, &length)))
        return {};
    std::wstring name(length + 1, L'\0');
    if (FAILED(names->GetString(index, name.data(), length + 1)))
        return {};
    name.resize(length);
    return std::u16string(name.begin(), name.end());
}

std::u16string searchFamily(char32_t c) {
    ensureGraphicsFactories();
    IDWriteFactory* factory = sharedDWriteFactory();
    if (!factory)
        return {};
    ComPtr<IDWriteFontCollection> collection;
    if (FAILED(factory->GetSystemFontCollection(collection.GetAddressOf(), FALSE)))
        return {};
    for (const wchar_t* preferred : kPreferredFamilies) {
        UINT32 index = 0;
        BOOL exists = FALSE;
        ComPtr<IDWriteFontFamily> family;
        if (SUCCEEDED(collection->FindFamilyName(preferred, &index, &exists)) && exists &&
            SUCCEEDED(collection->GetFontFamily(index, family.GetAddressOf())) && familyHas(family.Get(), c)) {
            const std::wstring name(preferred);
            return std::u16string(name.begin(), name.end());
        }
    }
    const UINT32 count = collection->GetFontFamilyCount();
    for (UINT32 i = 0; i < count; ++i) {
        ComPtr<IDWriteFontFamily> family;
        if (SUCCEEDED(collection->GetFontFamily(i, family.GetAddressOf())) && familyHas(family.Get(), c))
            return familyName(family.Get());
    }
    return {};
}

}  // namespace

std::vector<bool> findMissingGlyphs(IDWriteTextLayout* layout, std::size_t length) {
    std::vector<bool> missing(length, false);
    if (layout == nullptr)
        return {};
    const ComPtr<MissingGlyphFinder> finder = base::MakeComObject<MissingGlyphFinder>(missing);
    const HRESULT drawn = layout->Draw(nullptr, finder.Get(), 0.0f, 0.0f);
    if (FAILED(drawn))
        return {};
    return missing;
}

std::u16string fallbackFamilyFor(char32_t c) {
    static std::mutex lock;
    static std::unordered_map<char32_t, std::u16string> known;
    {
        std::lock_guard guard(lock);
        if (const auto it = known.find(c); it != known.end())
            return it->second;
    }
    std::u16string family = searchFamily(c);
    std::lock_guard guard(lock);
    known.emplace(c, family);
    return family;
}

void applyGlyphFallback(IDWriteTextLayout* layout, std::u16string_view text) {
    if (layout == nullptr || !mayNeedGlyphFallback(text))
        return;
    const std::vector<bool> missing = findMissingGlyphs(layout, text.size());
    for (const GlyphFallbackRun& run : planGlyphFallback(text, missing, &fallbackFamilyFor)) {
        const std::wstring family(run.family.begin(), run.family.end());
        layout->SetFontFamilyName(family.c_str(), DWRITE_TEXT_RANGE{run.start, run.length});
    }
}

}  // namespace lumo
