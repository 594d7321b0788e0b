#include "lumo/platform/text_layout.h"

namespace lumo {

// Without a system text engine every layout comes from the fallback line breaker.
NativeTextLayout::~NativeTextLayout() = default;

bool buildNativeTextLayout(std::string_view, const Font&, const TextLayoutParams&, TextLayout& out,
                           const std::vector<TextFontRange>&) {
    out = TextLayout{};
    return false;
}

}  // namespace lumo
