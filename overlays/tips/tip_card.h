#pragma once
// The content of a tip: a card with an information sign and the text, sized for the text as the window's
// text scale draws it, centred in a root that dims the work area for "fullscreen".

#include <memory>
#include <string>

#include "lumo/core/widget.h"
#include "overlays/shared/theme_palette.h"
#include "overlays/tips/tip_layout.h"

namespace quorv {

struct TipContent {
    std::shared_ptr<lumo::Widget> root;
    std::shared_ptr<lumo::Widget> card;
    TipCardSize cardSize;
};

TipContent BuildTipContent(const std::string& text, const ThemePalette& palette, const TipLimits& limits,
                           float textScale, TipPlacement placement);

// The text as the card lays it out: a zero-width space after each path separator that a word continues
// past, so a long path wraps between its folders and the file name at its end stays whole.
std::string TipTextWithPathBreaks(const std::string& text);

// The information sign: a 22 x 22 violet disc with an "i".
std::shared_ptr<lumo::Widget> MakeTipIcon();

}  // namespace quorv
