#pragma once
// The arithmetic of UI Automation text ranges over a UTF-16 text, without COM: keeping a range's endpoints
// in place across an edit of the text, the boundaries of the text units, and the range operations that walk
// them. Offsets are UTF-16 code units; a boundary list is sorted, without repeats, and holds 0 and the
// text's length.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// UI Automation's text units.
enum class TextUnit : int { Character = 0, Format = 1, Word = 2, Line = 3, Paragraph = 4, Page = 5, Document = 6 };

struct TextSpan {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Moves a range's endpoints from `before` to `after`: endpoints inside the changed stretch go to its edges
// (the start to where the change begins, the end to where it ends in the new text), endpoints after it shift
// by the change in length; then both are clamped to the new text with start <= end.
TextSpan synchronizeTextSpan(std::u16string_view before, std::u16string_view after, TextSpan span);

// The boundary list of offsets: sorted, repeats dropped, out-of-range values dropped, 0 and length added.
std::vector<std::uint32_t> boundaryList(std::vector<std::uint32_t> offsets, std::uint32_t length);
// Character units: grapheme-cluster boundaries given as code-point positions of the text.
std::vector<std::uint32_t> characterBoundaries(std::u16string_view text, const std::vector<std::size_t>& graphemes);
// Word units: every change between spaces, word characters (letters, digits, "_" and anything beyond ASCII,
// surrogates included) and other characters.
std::vector<std::uint32_t> wordBoundaries(std::u16string_view text);
// Paragraph units: after each LF, and after each CR not followed by LF.
std::vector<std::uint32_t> paragraphBoundaries(std::u16string_view text);

// The unit holding `start` (the last unit when it is at the end); [0, 0] with fewer than two boundaries.
TextSpan expandToEnclosingUnit(const std::vector<std::uint32_t>& boundaries, TextSpan span);
// Moves one endpoint by `count` units (backward when negative), dragging the other endpoint along when it
// would cross it. Returns how many units it moved.
int moveEndpointByUnit(const std::vector<std::uint32_t>& boundaries, TextSpan& span, bool startEndpoint, int count);
// Moves the range by `count` units: a degenerate range moves its start and stays degenerate; any other first
// snaps to the unit holding its start and becomes the unit `count` units away (clamped to the text).
// Returns how many units it moved.
int moveByUnit(const std::vector<std::uint32_t>& boundaries, TextSpan& span, int count);
// One range's endpoint minus another's (not reduced to -1, 0 or 1).
std::int64_t compareEndpoints(TextSpan a, bool aStart, TextSpan b, bool bStart);
// Sets one endpoint to `offset`, dragging the other along when it would cross it.
void moveEndpointTo(TextSpan& span, bool startEndpoint, std::uint32_t offset);

// The length of the text a range gives for `maxLength` (negative: no limit), one shorter when it would end
// between the two halves of a surrogate pair.
std::uint32_t rangeTextLength(std::u16string_view text, TextSpan span, int maxLength);

}  // namespace lumo
