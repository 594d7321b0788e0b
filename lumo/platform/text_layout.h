#pragma once
// Text layout: lines, positions and sizes of a UTF-8 text in a font under layout limits. layoutText answers
// from a process-wide cache of 256 layouts; buildTextLayout asks the system text engine (DirectWrite) first
// and falls back to the toolkit's own line breaker.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lumo/platform/fonts.h"

namespace lumo {

struct TextLayoutParams {
    float maxWidth = 0.0f;    // none when not finite or not above 0
    float maxHeight = 0.0f;   // none when not finite or not above 0
    int alignment = 0;        // 0 start, 1 centre, 2 end
    int maxLines = 0;         // below 1: no limit
    int overflow = 0;         // 0 cut, 1 ellipsis on the last kept line
    float lineHeight = 0.0f;  // multiple of the font size; natural when not finite or not above 0
    int direction = 0;        // 1 right-to-left
};

struct TextLayoutLine {
    std::string text;  // without line-break characters
    float width = 0.0f;
    float x = 0.0f;
    float y = 0.0f;  // top of the line
};

// One styled run of text; positions in code points.
struct TextFontRange {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
    Font font;
    std::array<float, 4> color{0, 0, 0, 1};
    bool hasColor = false;
    bool underline = false;
    bool strikethrough = false;
};

// The system engine's layout object with what it was made from. Never changed after the build.
struct NativeTextLayout {
    NativeTextLayout() = default;
    NativeTextLayout(const NativeTextLayout&) = delete;
    NativeTextLayout& operator=(const NativeTextLayout&) = delete;
    ~NativeTextLayout();  // releases `layout`

    void* layout = nullptr;  // IDWriteTextLayout, one reference held
    std::string text;
    float layoutWidth = 0.0f;
    bool clipped = false;
    Font font;
    TextLayoutParams params;
    std::vector<TextFontRange> ranges;
    // What a bitmap of the whole layout is sized from: the layout's left and top, its ink's overhang past them
    // (left, top) and the bitmap's width and height (with a pixel's margin). The drawing code works it out
    // once (from the glyphs' design bounds, else from the engine) and keeps it here.
    mutable std::once_flag inkBoxOnce;
    mutable std::array<float, 6> inkBox{};
    mutable bool inkBoxKnown = false;
};

class TextLayout {
public:
    std::shared_ptr<const NativeTextLayout> native;
    std::vector<TextLayoutLine> lines;
    float width = 0.0f;
    float height = 0.0f;
    float lineHeight = 0.0f;
    bool truncated = false;
};

// The cached entry point; thread-safe.
TextLayout layoutText(std::string_view text, const Font& font, const TextLayoutParams& params);
// One uncached layout: the system engine, else the fallback line breaker.
TextLayout buildTextLayout(std::string_view text, const Font& font, const TextLayoutParams& params);
// The system engine's build; false (with an empty `out`) when it cannot lay the text out.
bool buildNativeTextLayout(std::string_view text, const Font& font, const TextLayoutParams& params, TextLayout& out,
                           const std::vector<TextFontRange>& ranges);
// The toolkit's own line breaker (breaks between any two code points; measures through Font::measureText).
TextLayout breakLinesFallback(std::string_view text, const Font& font, const TextLayoutParams& params);
// The fallback's ellipsis cut: the longest prefix that fits with "..." after it; "" when "..." does not fit.
std::string fitWithEllipsis(std::string_view text, const Font& font, float width);

// The cache key and its hash.
struct TextLayoutKey {
    std::string text;
    std::string family;  // resolved
    float size = 0;
    int weight = 0;
    bool italic = false;
    TextLayoutParams params;
};
bool operator==(const TextLayoutKey& a, const TextLayoutKey& b);
std::uint64_t hashTextLayoutKey(const TextLayoutKey& key);

inline constexpr std::size_t kTextLayoutCacheCapacity = 256;
inline constexpr std::size_t kTextLayoutCacheMaxTextBytes = 65536;

// For tests and diagnostics: whether the cache holds the layout of these inputs (does not touch the order)
// and how many entries it holds.
bool textLayoutCacheContains(std::string_view text, const Font& font, const TextLayoutParams& params);
std::size_t textLayoutCacheSize();
// Empties the cache. Layouts already handed out stay valid.
void clearTextLayoutCache();

}  // namespace lumo
