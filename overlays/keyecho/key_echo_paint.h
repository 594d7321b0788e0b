#pragma once
// Drawing of the key echo overlay: key caps (with modifier sub-caps, "+" joins and the Win logo), the
// layout of the cap groups into a block placed by the anchor, click rings, move dots and the input-method
// badge. Text widths come from the toolkit's measurer.

#include <cstdint>
#include <string>
#include <unordered_map>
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

// The cap font, the modifier font and the width of "+" in the cap font, for one font size. The widths of the
// texts measured through CapWidth and ModifierWidth are kept (a measure asks the platform's text engine), so an
// object that lives across frames measures each text once.
struct KeyCapFonts {
    explicit KeyCapFonts(float fontSize);
    float size;
    lumo::Font cap;
    lumo::Font modifier;
    float plusWidth;
    float capHeight;  // size × 1.4 + 16

    float CapWidth(const std::string& text) const;
    float ModifierWidth(const std::string& text) const;

private:
    // At most this many widths are kept per font; the store starts afresh beyond.
    static constexpr std::size_t kMaxWidths = 512;
    mutable std::unordered_map<std::string, float> capWidths_;
    mutable std::unordered_map<std::string, float> modifierWidths_;
};

// The label cut at every " + "; "Escape" reads "Esc"; "Ctrl", "Alt", "Shift" and "Win" are modifier parts.
std::vector<KeyCapPart> SplitKeyLabel(const std::string& text, const lumo::Font& capFont,
                                      const lumo::Font& modifierFont);
// The same, with the widths the fonts keep.
std::vector<KeyCapPart> SplitKeyLabel(const std::string& text, const KeyCapFonts& fonts);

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

// One thing a frame of the overlay draws, with everything its pixels depend on: a key cap (its rectangle in
// its group, the group's top-left, growth and opacity, and whether it is drawn directly or from its raster),
// a click ring or move dot (its centre, button, start, life and age) or the input-method badge (its rectangle
// on the surface and opacity). `area` is the part of the surface it may draw on.
struct KeyEchoSceneItem {
    enum Kind : std::uint8_t { kPointer, kCap, kBadge };
    Kind kind = kCap;
    std::string text;  // the cap's or the badge's label; a pointer's button tag
    lumo::Rect rect;
    float x = 0.0f;  // a cap's group top-left; a pointer's centre
    float y = 0.0f;
    float scale = 1.0f;
    float opacity = 1.0f;
    bool direct = false;
    int pointerKind = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    float age = 0.0f;
    lumo::Rect area;
    friend bool operator==(const KeyEchoSceneItem&, const KeyEchoSceneItem&) = default;
};

// A frame of the overlay at one tick, item by item in drawing order: pointer entries, the groups' caps, then
// the badge.
struct KeyEchoScene {
    std::vector<KeyEchoSceneItem> items;
};

KeyEchoScene KeyEchoSceneAt(const KeyEchoEntries& entries, const KeyEchoStyle& style, const KeyCapFonts& fonts,
                            const KeyEchoBlockLayout& block, float width, float height, std::uint64_t now);
void PaintKeyEchoScene(lumo::Canvas& canvas, const KeyEchoScene& scene, const KeyEchoStyle& style,
                       const KeyCapFonts& fonts, KeyCapSprites* sprites = nullptr);
// The part of the surface whose pixels differ between two frames: the areas of the items one scene has and
// the other lacks (compared as they are drawn); empty when both draw the same.
lumo::Rect KeyEchoSceneChange(const KeyEchoScene& before, const KeyEchoScene& after);
// The part of the surface the scene's items may draw on (empty when it has none).
lumo::Rect KeyEchoSceneArea(const KeyEchoScene& scene);

// One frame of the overlay at tick now: pointer entries, then the groups, then the badge. With sprites, caps
// at their full size (and the badge) are blended from cached rasters where the canvas allows; the word being
// typed is drawn directly until its last key is 300 ms old (each key makes it a look of its own).
void PaintKeyEcho(lumo::Canvas& canvas, const KeyEchoEntries& entries, const KeyEchoStyle& style, float width,
                  float height, std::uint64_t now, KeyCapSprites* sprites = nullptr);
// The same with the fonts and the block's layout of these entries at this size made beforehand (they change
// only when the entries, the style or the size do).
void PaintKeyEcho(lumo::Canvas& canvas, const KeyEchoEntries& entries, const KeyEchoStyle& style,
                  const KeyCapFonts& fonts, const KeyEchoBlockLayout& block, float width, float height,
                  std::uint64_t now, KeyCapSprites* sprites = nullptr);

// The part of the surface PaintKeyEcho draws on for these entries at any tick of their lives (shadows and
// rings included, clipped to the surface); empty when there are none. block: their layout at this size.
lumo::Rect KeyEchoPaintedArea(const KeyEchoEntries& entries, const KeyEchoStyle& style, const KeyCapFonts& fonts,
                              const KeyEchoBlockLayout& block, float width, float height);

// The part a surface of these entries would draw on after the event is added to none (the first event a
// shown overlay gets); for an event that adds nothing, the style's anchor point (1 × 1).
lumo::Rect KeyEchoFirstEventArea(const KeyEchoEvent& event, const KeyEchoStyle& style, float width, float height);

// How the picture changes by itself at tick now: it moves (each frame differs from the one before) while an
// entry grows, fades or plays its ring; otherwise it stays still until `next`, when an entry starts to fade
// or ends (0: no entry left).
struct KeyEchoPace {
    bool moving = false;
    std::uint64_t next = 0;
};
KeyEchoPace KeyEchoPaceAt(const KeyEchoEntries& entries, const KeyEchoStyle& style, std::uint64_t now);

}  // namespace quorv
