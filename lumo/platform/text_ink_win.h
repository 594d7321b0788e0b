#pragma once
// How far a layout's ink reaches past its box, from the glyphs' design metrics (Windows only). The engine's
// own answer (GetOverhangMetrics) bounds every glyph again at its size on each call, which under Wine costs
// about 50 µs a glyph, while reading the glyphs' design metrics costs a few microseconds a layout.

#include <windows.h>

#include <dwrite.h>

namespace lumo {

// The space added on every side of the design bounds, in DIPs: the rasterised glyph's pixels (hinted, and
// rounded out to whole pixels) reach up to a pixel past its outline's bounds.
inline constexpr float kInkOverhangSlack = 1.0f;

// The layout's overhang as GetOverhangMetrics gives it (the ink's reach past each edge of the layout's box,
// positive outward), from the design bounds of its glyphs widened by kInkOverhangSlack. False where those
// bounds do not hold the ink: a simulated bold or oblique face, a sideways or right-to-left run, an inline
// object. The caller asks the engine then.
bool designInkOverhang(IDWriteTextLayout* layout, DWRITE_OVERHANG_METRICS& overhang);

}  // namespace lumo
