#pragma once
// Text bitmaps rasterised by DirectWrite itself (Windows only): every glyph run of a layout becomes a coverage
// mask through IDWriteGlyphRunAnalysis, blended in its colour into the text's bitmap, with underlines and
// strikethroughs filled by area. No Direct2D and so no rendering device: under Wine, Direct2D draws on
// wined3d, which brings up the whole OpenGL stack (a large rendering block and a pool of rasteriser threads)
// for the life of the process. A glyph rasterised once is kept per render thread, so a text whose glyphs
// were drawn recently (a word being typed) costs only its new glyphs.

#include "lumo/platform/text_bitmap_sheet_win.h"

namespace lumo {

enum class TextRasterResult {
    Drawn,        // the job's pixels are filled
    ColorGlyphs,  // the layout has colour glyphs, which only the system's renderer draws; pixels left empty
    Failed,       // DirectWrite refused a step; pixels left empty
};

// How glyph runs become coverage: glyph by glyph, each glyph's mask kept in the calling thread's glyph
// coverage cache (glyph_coverage_cache_win.h) and placed at its origin, or each run in one analysis of its
// own. Both give the same pixels; the second is there for the tests that prove it.
enum class GlyphRunRaster {
    CachedGlyphs,
    WholeRun,
};

// Rasterises `job` at device scale `scale` into its own width x height pixels, the layout's origin at
// (originX, originY) device-independent pixels. The layout is laid out with the job's styled ranges, each
// in its colour.
TextRasterResult rasterizeTextBitmap(TextBitmapJob& job, float scale,
                                     GlyphRunRaster raster = GlyphRunRaster::CachedGlyphs);

}  // namespace lumo
