#include "lumo/platform/text_draw.h"

namespace lumo {

// Without a system text engine there are no native layouts and no glyph outlines.
void drawNativeTextLayout(ThorvgCanvas&, const TextLayout&, const NativeTextLayout&, float, float, const Font&,
                          const Paint&) {}

TextBitmapCacheStats textBitmapCacheStats() {
    return {};
}

}  // namespace lumo
