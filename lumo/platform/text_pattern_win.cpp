#include "lumo/platform/text_pattern_win.h"

#include <dwrite.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "base/com_object_win.h"
#include "base/utf_conversion.h"
#include "lumo/core/reveal.h"
#include "lumo/core/utf8.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/input_translation.h"
#include "lumo/platform/text_color_win.h"
#include "lumo/platform/text_range_units.h"

namespace lumo {

namespace {

// One attribute's value at a position: its variant type, a number (numbers and booleans) or a string.
struct AttributeValue {
    VARTYPE type = VT_EMPTY;
    double number = 0.0;
    std::u16string text;
    friend bool operator==(const AttributeValue&, const AttributeValue&) = default;
};

constexpr int kFormatAttributes[] = {uia::kFontNameAttribute,       uia::kFontSizeAttribute,
                                     uia::kFontWeightAttribute,     uia::kIsItalicAttribute,
                                     uia::kUnderlineStyleAttribute, uia::kStrikethroughStyleAttribute,
                                     uia::kForegroundColorAttribute};

uint64_t runEndOf(const DWRITE_TEXT_RANGE& r) {
    return std::min<uint64_t>(uint64_t{r.startPosition} + r.length, 0xFFFFFFFFu);
}

int colorValue(const std::array<float, 4>& c) {
    const auto channel = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return channel(c[0]) + channel(c[1]) * 256 + channel(c[2]) * 65536;
}

// The value of an attribute at a UTF-16 position and where its run ends.
AttributeValue readAttribute(const TextLayoutSnapshot& s, int attribute, uint32_t position, uint64_t& runEnd) {
    runEnd = 0xFFFFFFFFu;
    AttributeValue v;
    if (attribute == uia::kIsReadOnlyAttribute) {
        v.type = VT_BOOL;
        v.number = s.readOnly ? 1.0 : 0.0;
        return v;
    }
    auto* layout = static_cast<IDWriteTextLayout*>(s.engineLayout);
    if (!layout)
        return v;
    DWRITE_TEXT_RANGE range{position, 0};
    bool ok = false;
    switch (attribute) {
        case uia::kFontNameAttribute: {
            UINT32 length = 0;
            if (SUCCEEDED(layout->GetFontFamilyNameLength(position, &length, &range))) {
                std::vector<WCHAR> name(length + 1);
                if (SUCCEEDED(layout->GetFontFamilyName(position, name.data(), length + 1, &range))) {
                    v.type = VT_BSTR;
                    v.text.assign(reinterpret_cast<const char16_t*>(name.data()), length);
                    ok = true;
                }
            }
            break;
        }
        case uia::kFontSizeAttribute: {
            FLOAT size = 0;
            if ((ok = SUCCEEDED(layout->GetFontSize(position, &size, &range)))) {
                v.type = VT_R8;
                v.number = size * 72.0 / 96.0;
            }
            break;
        }
        case uia::kFontWeightAttribute: {
            DWRITE_FONT_WEIGHT weight{};
            if ((ok = SUCCEEDED(layout->GetFontWeight(position, &weight, &range)))) {
                v.type = VT_I4;
                v.number = static_cast<double>(weight);
            }
            break;
        }
        case uia::kIsItalicAttribute: {
            DWRITE_FONT_STYLE style{};
            if ((ok = SUCCEEDED(layout->GetFontStyle(position, &style, &range)))) {
                v.type = VT_BOOL;
                v.number = style != DWRITE_FONT_STYLE_NORMAL ? 1.0 : 0.0;
            }
            break;
        }
        case uia::kUnderlineStyleAttribute:
        case uia::kStrikethroughStyleAttribute: {
            BOOL on = FALSE;
            ok =
                SUCCEEDED(attribute == uia::kUnderlineStyleAttribute ? layout->GetUnderline(position, &on, &range)
                                                                     : layout->GetStrikethrough(position, &on, &range));
            if (ok) {
                v.type = VT_I4;
                v.number = on ? 1.0 : 0.0;
            }
            break;
        }
        case uia::kForegroundColorAttribute: {
            Microsoft::WRL::ComPtr<IUnknown> effect;
            if ((ok = SUCCEEDED(layout->GetDrawingEffect(position, effect.GetAddressOf(), &range)))) {
                Microsoft::WRL::ComPtr<ITextColor> color;
                v.type = VT_I4;
                if (effect &&
                    SUCCEEDED(effect->QueryInterface(IID_ITextColor, reinterpret_cast<void**>(color.GetAddressOf())))) {
                    v.number = colorValue(color->color());
                } else {
                    const Color c = s.textColor;
                    v.number = colorValue({c.r, c.g, c.b, c.a});
                }
            }
            break;
        }
        default:
            return v;
    }
    if (ok)
        runEnd = runEndOf(range);
    return v;
}

std::vector<uint32_t> formatBoundaries(const TextLayoutSnapshot& s, uint32_t length) {
    std::vector<uint32_t> offsets;
    std::vector<AttributeValue> previous;
    for (uint64_t e = 0; e < length;) {
        std::vector<AttributeValue> values;
        uint64_t next = 0xFFFFFFFFu;
        for (int attribute : kFormatAttributes) {
            uint64_t runEnd = 0;
            values.push_back(readAttribute(s, attribute, static_cast<uint32_t>(e), runEnd));
            next = std::min(next, runEnd);
        }
        if (values != previous)
            offsets.push_back(static_cast<uint32_t>(e));
        previous = std::move(values);
        e = std::max(e + 1, next);
    }
    return boundaryList(std::move(offsets), length);
}

std::vector<uint32_t> lineBoundaries(const TextLayoutSnapshot& s, uint32_t length) {
    std::vector<uint32_t> offsets;
    if (auto* layout = static_cast<IDWriteTextLayout*>(s.engineLayout)) {
        UINT32 count = 0;
        layout->GetLineMetrics(nullptr, 0, &count);
        std::vector<DWRITE_LINE_METRICS> lines(count);
        if (count > 0 && SUCCEEDED(layout->GetLineMetrics(lines.data(), count, &count))) {
            uint32_t end = 0;
            for (const DWRITE_LINE_METRICS& m : lines) {
                end += m.length;
                offsets.push_back(end);
            }
        }
    }
    return boundaryList(std::move(offsets), length);
}

// The code-point grapheme boundaries of the snapshot (each code point alone when it names none).
std::vector<size_t> graphemesOf(const TextLayoutSnapshot& s) {
    if (!s.graphemes.empty())
        return s.graphemes;
    std::vector<size_t> all(utf8Length(s.text) + 1);
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

// Boundaries of a unit, or false for a unit UI Automation does not define.
bool unitBoundaries(const TextLayoutSnapshot& s, const std::u16string& text, int unit, std::vector<uint32_t>& out) {
    const auto length = static_cast<uint32_t>(text.size());
    switch (unit) {
        case 0:
            out = characterBoundaries(text, graphemesOf(s));
            return true;
        case 1:
            out = formatBoundaries(s, length);
            return true;
        case 2:
            out = wordBoundaries(text);
            return true;
        case 3:
            out = lineBoundaries(s, length);
            return true;
        case 4:
            out = paragraphBoundaries(text);
            return true;
        case 5:
        case 6:
            out = boundaryList({}, length);
            return true;
        default:
            return false;
    }
}

size_t codePointAt(const std::u16string& text, uint32_t offset) {
    return codePointIndexFromUtf16Offset(reinterpret_cast<const uint16_t*>(text.data()), text.size(),
                                         static_cast<long>(offset));
}

HRESULT newSafeArrayOfRanges(const std::vector<Microsoft::WRL::ComPtr<uia::ITextRangeProvider>>& ranges,
                             SAFEARRAY** out) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ranges.size()));
    if (!array)
        return E_OUTOFMEMORY;
    HRESULT hr = S_OK;
    for (LONG i = 0; i < static_cast<LONG>(ranges.size()) && SUCCEEDED(hr); ++i)
        hr = SafeArrayPutElement(array, &i, static_cast<IUnknown*>(ranges[static_cast<size_t>(i)].Get()));
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return hr;
    }
    *out = array;
    return S_OK;
}

class TextRange final : public uia::ITextRangeProvider, public RangeIdentity {
public:
    TextRange(std::shared_ptr<TextPatternContext> context, const std::string& text, uint32_t a, uint32_t b)
        : context_(std::move(context)), cached_(base::Utf8ToUtf16(text)), span_{std::min(a, b), std::max(a, b)} {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, uia::kIidTextRangeProvider))
            *out = static_cast<uia::ITextRangeProvider*>(this);
        else if (IsEqualGUID(iid, kIidRangeIdentity))
            *out = static_cast<RangeIdentity*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    // RangeIdentity
    HRESULT STDMETHODCALLTYPE getIdentity(const void** windowElement, uint64_t* nodeId, uint32_t* start,
                                          uint32_t* end) override {
        if (!windowElement || !nodeId || !start || !end)
            return E_INVALIDARG;
        return run([&](const TextLayoutSnapshot&) {
            *windowElement = context_->windowElement;
            *nodeId = context_->nodeId;
            *start = span_.start;
            *end = span_.end;
            return S_OK;
        });
    }

    // ITextRangeProvider
    HRESULT STDMETHODCALLTYPE Clone(uia::ITextRangeProvider** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return run([&](const TextLayoutSnapshot& s) {
            *out = new TextRange(context_, s.text, span_.start, span_.end);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Compare(uia::ITextRangeProvider* other, BOOL* out) override {
        if (!out)
            return E_INVALIDARG;
        *out = FALSE;
        TextSpan theirs;
        HRESULT hr = identityOf(other, theirs);
        if (FAILED(hr))
            return hr;
        return run([&](const TextLayoutSnapshot&) {
            *out = span_ == theirs;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, uia::ITextRangeProvider* other, int otherEndpoint,
                                               int* out) override {
        if (!out || !validEndpoint(endpoint) || !validEndpoint(otherEndpoint))
            return E_INVALIDARG;
        *out = 0;
        TextSpan theirs;
        HRESULT hr = identityOf(other, theirs);
        if (FAILED(hr))
            return hr;
        return run([&](const TextLayoutSnapshot&) {
            *out = static_cast<int>(compareEndpoints(span_, endpoint == 0, theirs, otherEndpoint == 0));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) override {
        return run([&](const TextLayoutSnapshot& s) {
            std::vector<uint32_t> b;
            if (!unitBoundaries(s, cached_, unit, b))
                return E_INVALIDARG;
            span_ = expandToEnclosingUnit(b, span_);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE FindAttribute(int attribute, VARIANT value, BOOL backward,
                                            uia::ITextRangeProvider** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return run([&](const TextLayoutSnapshot& s) -> HRESULT {
            std::vector<TextSpan> matches;
            uint64_t d = span_.start;
            do {
                uint64_t m = 0;
                const AttributeValue v = readAttribute(s, attribute, static_cast<uint32_t>(d), m);
                m = std::min<uint64_t>(m, span_.end);
                if (v.type == VT_EMPTY)
                    return uia::kInvalidOperation;
                if (v.type != value.vt)
                    return E_INVALIDARG;
                bool match = false;
                switch (v.type) {
                    case VT_BSTR:
                        match = value.bstrVal &&
                                v.text == std::u16string_view(reinterpret_cast<const char16_t*>(value.bstrVal),
                                                              SysStringLen(value.bstrVal));
                        break;
                    case VT_R8:
                        match = v.number == value.dblVal;
                        break;
                    case VT_I4:
                        match = v.number == static_cast<double>(value.lVal);
                        break;
                    case VT_BOOL:
                        match = (v.number != 0.0) == (value.boolVal != VARIANT_FALSE);
                        break;
                }
                if (match && m > d) {
                    if (!matches.empty() && matches.back().end == d)
                        matches.back().end = static_cast<uint32_t>(m);
                    else
                        matches.push_back({static_cast<uint32_t>(d), static_cast<uint32_t>(m)});
                }
                if (m <= d)
                    break;
                d = m;
            } while (d < span_.end);
            if (!matches.empty()) {
                const TextSpan& hit = backward ? matches.back() : matches.front();
                *out = new TextRange(context_, s.text, hit.start, hit.end);
            }
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                       uia::ITextRangeProvider** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        const UINT length = text ? SysStringLen(text) : 0;
        if (length == 0)
            return E_INVALIDARG;
        return run([&](const TextLayoutSnapshot& s) {
            const int64_t last = static_cast<int64_t>(span_.end) - span_.start - length;
            for (int64_t i = 0; i <= last; ++i) {
                const auto at = static_cast<uint32_t>(backward ? span_.end - i - length : span_.start + i);
                if (CompareStringOrdinal(reinterpret_cast<LPCWCH>(cached_.data() + at), static_cast<int>(length), text,
                                         static_cast<int>(length), ignoreCase ? TRUE : FALSE) == CSTR_EQUAL) {
                    *out = new TextRange(context_, s.text, at, at + length);
                    break;
                }
            }
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT* out) override {
        if (!out)
            return E_INVALIDARG;
        VariantInit(out);
        return run([&](const TextLayoutSnapshot& s) -> HRESULT {
            uint64_t runEnd = 0;
            const AttributeValue v = readAttribute(s, attribute, span_.start, runEnd);
            bool mixed = false;
            for (uint64_t position = runEnd; position < span_.end && v.type != VT_EMPTY;) {
                uint64_t next = 0;
                if (readAttribute(s, attribute, static_cast<uint32_t>(position), next) != v) {
                    mixed = true;
                    break;
                }
                if (next <= position)
                    break;
                position = next;
            }
            if (mixed || v.type == VT_EMPTY) {
                IUnknown* reserved = nullptr;
                const HRESULT hr =
                    mixed ? UiaGetReservedMixedAttributeValue(&reserved) : UiaGetReservedNotSupportedValue(&reserved);
                if (FAILED(hr))
                    return hr;
                out->vt = VT_UNKNOWN;
                out->punkVal = reserved;
                return S_OK;
            }
            out->vt = v.type;
            switch (v.type) {
                case VT_BSTR:
                    out->bstrVal = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(v.text.data()),
                                                     static_cast<UINT>(v.text.size()));
                    if (!out->bstrVal) {
                        out->vt = VT_EMPTY;
                        return E_OUTOFMEMORY;
                    }
                    break;
                case VT_R8:
                    out->dblVal = v.number;
                    break;
                case VT_I4:
                    out->lVal = static_cast<LONG>(v.number);
                    break;
                default:
                    out->boolVal = v.number != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
                    break;
            }
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return run([&](const TextLayoutSnapshot& s) -> HRESULT {
            const std::vector<Rect> rects =
                textRangeRects(s, codePointAt(cached_, span_.start), codePointAt(cached_, span_.end));
            SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(rects.size() * 4));
            if (!array)
                return E_OUTOFMEMORY;
            LONG i = 0;
            for (const Rect& r : rects) {
                double values[4] = {r.left, r.top, r.width(), r.height()};
                for (double& v : values) {
                    SafeArrayPutElement(array, &i, &v);
                    ++i;
                }
            }
            *out = array;
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE GetEnclosingElement(uia::IRawElementProviderSimple** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return run([&](const TextLayoutSnapshot&) { return context_->element.CopyTo(out); });
    }

    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (maxLength < -1)
            return E_INVALIDARG;
        return run([&](const TextLayoutSnapshot&) -> HRESULT {
            const uint32_t n = rangeTextLength(cached_, span_, maxLength);
            *out = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(cached_.data() + span_.start), n);
            return *out ? S_OK : E_OUTOFMEMORY;
        });
    }

    HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* moved) override {
        if (!moved)
            return E_INVALIDARG;
        *moved = 0;
        return run([&](const TextLayoutSnapshot& s) {
            std::vector<uint32_t> b;
            if (!unitBoundaries(s, cached_, unit, b))
                return E_INVALIDARG;
            *moved = moveByUnit(b, span_, count);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) override {
        if (!moved || !validEndpoint(endpoint))
            return E_INVALIDARG;
        *moved = 0;
        return run([&](const TextLayoutSnapshot& s) {
            std::vector<uint32_t> b;
            if (!unitBoundaries(s, cached_, unit, b))
                return E_INVALIDARG;
            *moved = moveEndpointByUnit(b, span_, endpoint == 0, count);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, uia::ITextRangeProvider* other,
                                                  int otherEndpoint) override {
        if (!validEndpoint(endpoint) || !validEndpoint(otherEndpoint))
            return E_INVALIDARG;
        TextSpan theirs;
        HRESULT hr = identityOf(other, theirs);
        if (FAILED(hr))
            return hr;
        return run([&](const TextLayoutSnapshot&) {
            moveEndpointTo(span_, endpoint == 0, otherEndpoint == 0 ? theirs.start : theirs.end);
            span_.end = std::min<uint32_t>(span_.end, static_cast<uint32_t>(cached_.size()));
            span_.start = std::min(span_.start, span_.end);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE Select() override {
        return run([&](const TextLayoutSnapshot& s) -> HRESULT {
            if (!s.selectable || !s.selectionChangeAllowed || !context_->setSelection)
                return uia::kCorInvalidOperation;
            return context_->setSelection(codePointAt(cached_, span_.start), codePointAt(cached_, span_.end));
        });
    }
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return uia::kCorInvalidOperation; }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return uia::kCorInvalidOperation; }

    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override {
        return run([&](const TextLayoutSnapshot&) -> HRESULT {
            if (!context_->scrollRangeIntoView)
                return uia::kCorInvalidOperation;
            return context_->scrollRangeIntoView(codePointAt(cached_, span_.start), codePointAt(cached_, span_.end),
                                                 alignToTop != FALSE);
        });
    }

    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = SafeArrayCreateVector(VT_UNKNOWN, 0, 0);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~TextRange() = default;

    static bool validEndpoint(int e) { return e == 0 || e == 1; }

    // Synchronises with a fresh snapshot, then runs the body under the range's lock (ranges may be used from
    // two client threads at once).
    template <typename Body>
    HRESULT run(Body body) {
        return base::Guarded([&]() -> HRESULT {
            std::optional<TextLayoutSnapshot> s = context_->fetchSnapshot ? context_->fetchSnapshot() : std::nullopt;
            if (!s)
                return uia::kElementNotAvailable;
            std::lock_guard<std::mutex> lock(mutex_);
            std::u16string now = base::Utf8ToUtf16(s->text);
            span_ = synchronizeTextSpan(cached_, now, span_);
            cached_ = std::move(now);
            return body(*s);
        });
    }

    // The endpoints of another toolkit range of the same text (asked before this range takes its lock).
    HRESULT identityOf(uia::ITextRangeProvider* other, TextSpan& span) {
        if (!other)
            return E_INVALIDARG;
        Microsoft::WRL::ComPtr<RangeIdentity> identity;
        if (FAILED(other->QueryInterface(kIidRangeIdentity, reinterpret_cast<void**>(identity.GetAddressOf()))) ||
            !identity)
            return E_INVALIDARG;
        const void* windowElement = nullptr;
        uint64_t nodeId = 0;
        const HRESULT hr = identity->getIdentity(&windowElement, &nodeId, &span.start, &span.end);
        if (FAILED(hr))
            return hr;
        if (windowElement != context_->windowElement || nodeId != context_->nodeId)
            return E_INVALIDARG;
        return S_OK;
    }

    std::atomic<ULONG> refs_{1};
    std::shared_ptr<TextPatternContext> context_;
    std::mutex mutex_;
    std::u16string cached_;
    TextSpan span_;
};

class TextProvider final : public base::ComObject<uia::ITextProvider> {
public:
    explicit TextProvider(std::shared_ptr<TextPatternContext> context) : context_(std::move(context)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, uia::kIidTextProvider))
            return E_NOINTERFACE;
        *out = static_cast<uia::ITextProvider*>(this);
        AddRef();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return withSnapshot([&](const TextLayoutSnapshot& s) {
            std::vector<Microsoft::WRL::ComPtr<uia::ITextRangeProvider>> ranges;
            if (s.selectable) {
                ranges.push_back(heldRange(s, static_cast<uint32_t>(utf16IndexFromCodePoint(s.text, s.selectionStart)),
                                           static_cast<uint32_t>(utf16IndexFromCodePoint(s.text, s.selectionEnd))));
            }
            return newSafeArrayOfRanges(ranges, out);
        });
    }

    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return withSnapshot([&](const TextLayoutSnapshot& s) {
            std::vector<TextSpan> pairs;
            const Rect& clip = s.visibleBounds;
            if (s.text.empty() && clip.left < clip.right && clip.top < clip.bottom)
                pairs.push_back({0, 0});
            const std::vector<size_t> g = graphemesOf(s);
            for (size_t i = 0; i + 1 < g.size(); ++i) {
                if (textRangeRects(s, g[i], g[i + 1]).empty())
                    continue;
                const auto d = static_cast<uint32_t>(utf16IndexFromCodePoint(s.text, g[i]));
                const auto e = static_cast<uint32_t>(utf16IndexFromCodePoint(s.text, g[i + 1]));
                if (!pairs.empty() && pairs.back().end == d)
                    pairs.back().end = e;
                else
                    pairs.push_back({d, e});
            }
            std::vector<Microsoft::WRL::ComPtr<uia::ITextRangeProvider>> ranges;
            for (const TextSpan& p : pairs)
                ranges.push_back(heldRange(s, p.start, p.end));
            return newSafeArrayOfRanges(ranges, out);
        });
    }

    HRESULT STDMETHODCALLTYPE RangeFromChild(uia::IRawElementProviderSimple*, uia::ITextRangeProvider** out) override {
        if (out)
            *out = nullptr;
        return E_INVALIDARG;
    }

    HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::UiaPoint point, uia::ITextRangeProvider** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return withSnapshot([&](const TextLayoutSnapshot& s) -> HRESULT {
            if (s.text.empty()) {
                *out = newRange(s, 0, 0);
                return S_OK;
            }
            const double det = double(s.xAxis.x) * s.yAxis.y - double(s.yAxis.x) * s.xAxis.y;
            if (!std::isfinite(det) || std::fabs(det) < 1e-8 || !s.caretRect)
                return uia::kInvalidOperation;
            const double dx = point.x - s.origin.x;
            const double dy = point.y - s.origin.y;
            const auto lx = static_cast<float>((dx * s.yAxis.y - s.yAxis.x * dy) / det);
            const auto ly = static_cast<float>((s.xAxis.x * dy - dx * s.xAxis.y) / det);
            // The nearest grapheme boundary: on the nearest line, then the nearest in x.
            std::vector<size_t> positions;
            std::vector<Rect> carets;
            for (size_t b : graphemesOf(s)) {
                if (const std::optional<Rect> r = s.caretRect(b)) {
                    positions.push_back(b);
                    carets.push_back(*r);
                }
            }
            const std::optional<size_t> nearest = nearestCaretRect(carets, {lx, ly});
            if (!nearest)
                return uia::kInvalidOperation;
            const size_t best = positions[*nearest];
            const auto at = static_cast<uint32_t>(utf16IndexFromCodePoint(s.text, best));
            *out = newRange(s, at, at);
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::ITextRangeProvider** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        return withSnapshot([&](const TextLayoutSnapshot& s) {
            *out = newRange(s, 0, static_cast<uint32_t>(base::Utf8ToUtf16(s.text).size()));
            return S_OK;
        });
    }

    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* out) override {
        if (!out)
            return E_INVALIDARG;
        *out = uia::kSupportedTextSelectionNone;
        return withSnapshot([&](const TextLayoutSnapshot& s) {
            *out = s.selectable ? uia::kSupportedTextSelectionSingle : uia::kSupportedTextSelectionNone;
            return S_OK;
        });
    }

private:
    template <typename Body>
    HRESULT withSnapshot(Body body) {
        return base::Guarded([&]() -> HRESULT {
            std::optional<TextLayoutSnapshot> s = context_->fetchSnapshot ? context_->fetchSnapshot() : std::nullopt;
            if (!s)
                return uia::kElementNotAvailable;
            return body(*s);
        });
    }
    uia::ITextRangeProvider* newRange(const TextLayoutSnapshot& s, uint32_t a, uint32_t b) {
        return new TextRange(context_, s.text, a, b);
    }
    Microsoft::WRL::ComPtr<uia::ITextRangeProvider> heldRange(const TextLayoutSnapshot& s, uint32_t a, uint32_t b) {
        return base::AdoptReference(newRange(s, a, b));
    }

    std::shared_ptr<TextPatternContext> context_;
};

}  // namespace

TextPatternContext::TextPatternContext(uia::IRawElementProviderSimple* element, const void* windowElement,
                                       uint64_t nodeId)
    : element(element), windowElement(windowElement), nodeId(nodeId) {}

TextPatternContext::~TextPatternContext() = default;

uia::ITextProvider* createTextProvider(std::shared_ptr<TextPatternContext> context) {
    return new TextProvider(std::move(context));
}

}  // namespace lumo
