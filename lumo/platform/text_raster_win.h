#pragma once
// Text bitmaps rasterised by DirectWrite itself (Windows only): every glyph run of a layout becomes a coverage
// mask through IDWriteGlyphRunAnalysis, blended in its colour into the text's bitmap, with underlines and
// strikethroughs filled by area. No Direct2D and so no rendering device: under Wine, Direct2D draws on
// wined3d, which brings up the whole OpenGL stack (a large rendering block and a pool of rasteriser threads)
// for the life of the process.

#include "lumo/platform/text_bitmap_sheet_win.h"

namespace lumo {

enum class TextRasterResult {
    Drawn,        // the job's pixels are filled
    ColorGlyphs,  // the layout has colour glyphs, which only the system's renderer draws; pixels left empty
    Failed,       // DirectWrite refused a step; pixels left empty
};

// Rasterises `job` at device scale `scale` into its own width x height pixels, the layout's origin at
// (originX, originY) device-independent pixels. The layout is laid out with the job's styled ranges, each
// in its colour.
TextRasterResult rasterizeTextBitmap(TextBitmapJob& job, float scale);

}  // namespace lumo
