#pragma once
// Drawing of the key echo overlay: key caps (with modifier sub-caps, "+" joins and the Win logo), the
// layout of the cap groups into a block placed by the anchor, click rings, move dots and the input-method
// badge. Text widths come from the toolkit's measurer.

#include <cstdint>
#include <string>
#include <vector>

#include "lumo/core/canvas.h"
#include "lumo/platform/fonts.h"
#include "overlays/keyecho/key_echo_entries.h"

namespace quorv {

class KeyCapSprites;

struct KeyCapPart {
    std::string text;
    bool modifier = false;
    float width = 0.0f;
};

// The cap font, the modifier font and the width of "+" in the cap font, for one font size.
struct KeyCapFonts {
    explicit KeyCapFonts(float fontSize);
    float size;
    lumo::Font cap;
    lumo::Font modifier;
    float plusWidth;
    float capHeight;  // size × 1.4 + 16
};

// The label cut at every " + "; "Escape" reads "Esc"; "Ctrl", "Alt", "Shift" and "Win" are modifier parts.
std::vector<KeyCapPart> SplitKeyLabel(const std::string& text, const lumo::Font& capFont,
                                      const lumo::Font& modifierFont);

// One cap (or the input-method badge) with its shadow, fill, border and parts.
void DrawKeyCap(lumo::Canvas& canvas, const KeyEchoStyle& style, const KeyCapFonts& fonts, const std::string& text,
                const lumo::Rect& rect, float opacity, bool badge);

struct KeyEchoCapBox {
    std::string text;  // as shown ("Escape" reads "Esc")
    lumo::Rect rect;   // relative to the group's top-left
};

struct KeyEchoGroupLayout {
    std::vector<KeyEchoCapBox> caps;
    float width = 0.0f;
    float height = 0.0f;
};

struct KeyEchoBlockLayout {
    std::vector<KeyEchoGroupLayout> groups;  // in the order of the entries' groups
    float width = 0.0f;
    float height = 0.0f;
    float x = 0.0f;  // the block's top-left on the surface
    float y = 0.0f;
    int horizontal = 0;  // 0 left, 1 centre, 2 right
};

// The caps of every group, wrapped to 92 % of the width, and the block placed by the style's anchor.
KeyEchoBlockLayout LayoutKeyEchoGroups(const KeyEchoEntries& entries, const KeyEchoStyle& style,
                                       const KeyCapFonts& fonts, float width, float height);

// One frame of the overlay at tick now: pointer entries, then the groups, then the badge. With sprites, caps
// at their full size (and the badge) are blended from cached rasters where the canvas allows.
void PaintKeyEcho(lumo::Canvas& canvas, const KeyEchoEntries& entries, const KeyEchoStyle& style, float width,
                  float height, std::uint64_t now, KeyCapSprites* sprites = nullptr);

}  // namespace quorv
