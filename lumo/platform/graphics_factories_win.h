#pragma once
// The process-wide Direct2D and DirectWrite factories and the text format of a font (Windows only).

#include <windows.h>

#include <d2d1_1.h>
#include <dwrite.h>

#include "lumo/platform/fonts.h"

namespace lumo {

// Null when its creation failed. Direct2D is made on first use only (its library is loaded then): text is
// rasterised without it. Call ensureGraphicsFactories before asking for DirectWrite.
ID2D1Factory1* sharedD2DFactory();
IDWriteFactory* sharedDWriteFactory();

// The text format every toolkit text uses for a font; null on failure. The caller owns the reference.
IDWriteTextFormat* createTextFormat(const Font& font);

}  // namespace lumo
