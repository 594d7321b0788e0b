#pragma once
// Geometry of editable text over a laid-out text: the caret rectangle, the rectangles covering a range,
// visual caret moves (by grapheme or by word, in both paragraph directions and across wrapped lines), and
// the character classes behind word selection and word jumps. Positions are code-point indices; the
// geometry comes from the system text engine, so without a native layout there is none.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "lumo/core/geometry.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/graphemes.h"

namespace lumo {

struct CaretPosition {
    std::uint64_t position = 0;
    // With position > 0: shown at the trailing edge of the grapheme ending at position (the end of a wrapped
    // line, a change of direction) rather than the leading edge of the one starting there.
    bool trailing = false;

    friend bool operator==(const CaretPosition&, const CaretPosition&) = default;
};

// The caret rectangle (1 wide, line high, layout coordinates); none without a native layout or when the
// hit test fails. The grapheme rules say where a trailing caret's grapheme starts (and, for moves, what a
// step crosses).
std::optional<Rect> textCaretRect(const NativeTextLayout* layout, CaretPosition caret,
                                  GraphemeRules rules = GraphemeRules::System);
std::optional<Rect> textCaretRect(const NativeTextLayout* layout, std::size_t position);
// Rectangles covering the text between positions a and b (either order), in the engine's order; empty for
// an empty range or without a native layout.
std::vector<Rect> textSelectionRects(const NativeTextLayout* layout, std::size_t a, std::size_t b);
// The caret after one visual step left or right (a run of one character class with byWord); the input
// unchanged when no move is possible.
CaretPosition moveCaretVisually(const NativeTextLayout* layout, CaretPosition caret, bool moveRight, bool byWord,
                                GraphemeRules rules = GraphemeRules::System);

// The text engine's answers behind the operations above, in UTF-16 indices of the laid-out text.
class TextHitTester {
public:
    virtual ~TextHitTester() = default;
    // The caret rectangle at the leading or trailing edge of the cluster holding the index.
    virtual std::optional<Rect> edge(std::uint32_t index, bool trailing) const = 0;
    // Rectangles covering [start, start + length); empty on failure.
    virtual std::vector<Rect> rangeRects(std::uint32_t start, std::uint32_t length) const = 0;
    // The running UTF-16 end of each line; empty on failure.
    virtual std::vector<std::uint32_t> lineEnds() const = 0;
};
// The system engine's hit tester of a native layout; null without one.
std::unique_ptr<TextHitTester> nativeHitTester(const NativeTextLayout* layout);

// The operations over any hit tester, for a text laid out left to right or (rightToLeft) right to left.
std::optional<Rect> textCaretRect(const TextHitTester& tester, std::string_view text, CaretPosition caret,
                                  GraphemeRules rules = GraphemeRules::System);
std::vector<Rect> textSelectionRects(const TextHitTester& tester, std::string_view text, std::size_t a, std::size_t b);
CaretPosition moveCaretVisually(const TextHitTester& tester, std::string_view text, bool rightToLeft,
                                CaretPosition caret, bool moveRight, bool byWord,
                                GraphemeRules rules = GraphemeRules::System);

// Character classes: 0 space, 1 word, 2 other.
inline constexpr int kCharSpace = 0;
inline constexpr int kCharWord = 1;
inline constexpr int kCharOther = 2;
// The class of a code point for word selection and word jumps in the text field.
int characterClass(char32_t c);
// The class of a code point for visual word movement (VT, FF, no-break and typographic spaces are spaces).
int visualWordClass(char32_t c);
// characterClass of the n-th code point (0-based) of a UTF-8 text; space past the end.
int characterClassAt(std::string_view text, std::size_t n);

}  // namespace lumo
