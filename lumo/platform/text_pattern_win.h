#pragma once
// The UI Automation text pattern of an element whose node has text: a provider for the element and ranges
// over its text. Both answer from a fresh text snapshot of the widget that owns the text, in screen pixels;
// a range keeps its own copy of the text and moves its endpoints across edits before every operation.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <wrl/client.h>

#include "lumo/core/text_snapshot.h"
#include "lumo/platform/uia_api_win.h"

namespace lumo {

// What a provider and all its ranges share: the element (one reference held) and the calls that reach the
// widget through the element's window.
struct TextPatternContext {
    TextPatternContext(uia::IRawElementProviderSimple* element, const void* windowElement, uint64_t nodeId);
    ~TextPatternContext();
    TextPatternContext(const TextPatternContext&) = delete;
    TextPatternContext& operator=(const TextPatternContext&) = delete;

    const Microsoft::WRL::ComPtr<uia::IRawElementProviderSimple> element;
    // The window element and the node id together name the text.
    const void* const windowElement;
    const uint64_t nodeId;
    // The snapshot in screen pixels; none when the text is gone.
    std::function<std::optional<TextLayoutSnapshot>()> fetchSnapshot;
    // Code-point positions; UI Automation results (S_OK, element errors, COR_E_INVALIDOPERATION).
    std::function<HRESULT(size_t start, size_t end)> setSelection;
    std::function<HRESULT(size_t start, size_t end, bool alignToTop)> scrollRangeIntoView;
};

// The toolkit's own face of a range, by which a range recognises another of the same text.
// {5C7E2A43-8B0F-4D3E-9A61-2F4B7C1D9E08}
inline constexpr GUID kIidRangeIdentity = {
    0x5c7e2a43, 0x8b0f, 0x4d3e, {0x9a, 0x61, 0x2f, 0x4b, 0x7c, 0x1d, 0x9e, 0x08}};
struct RangeIdentity : public IUnknown {
    // Synchronises the range and reports what it names; UIA_E_ELEMENTNOTAVAILABLE when the text is gone.
    virtual HRESULT STDMETHODCALLTYPE getIdentity(const void** windowElement, uint64_t* nodeId, uint32_t* start,
                                                  uint32_t* end) = 0;
};

// A new provider on the context, with one reference for the caller.
uia::ITextProvider* createTextProvider(std::shared_ptr<TextPatternContext> context);

}  // namespace lumo
