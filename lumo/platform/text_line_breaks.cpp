#include "lumo/platform/text_line_breaks.h"

#include <algorithm>
#include <iterator>

#include "lumo/core/utf8.h"

namespace lumo {
namespace {

constexpr char32_t kZeroWidthSpace = 0x200B;
constexpr char32_t kWordJoiner = 0x2060;
constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kNarrowNoBreakSpace = 0x202F;
constexpr char32_t kIdeographicSpace = 0x3000;

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == kIdeographicSpace;
}

bool inRange(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

// Characters a line never starts with: closing and separating punctuation, small kana, iteration and
// prolonged sound marks.
bool isNoStart(char32_t c) {
    static constexpr char32_t kSorted[] = {
        U'!',   U'%',   U')',   U',',   U'.',   U':',   U';',   U'?',   U']',   U'}',   0x00BB, 0x2019, 0x201D, 0x2025,
        0x2026, 0x203A, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x3017, 0x3019, 0x301B,
        0x301C, 0x301E, 0x301F, 0x303B, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
        0x3095, 0x3096, 0x309B, 0x309C, 0x309D, 0x309E, 0x30A0, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3,
        0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6, 0x30FB, 0x30FC, 0x30FD, 0x30FE, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A,
        0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF60, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF70,
    };
    return inRange(c, 0x31F0, 0x31FF) || std::binary_search(std::begin(kSorted), std::end(kSorted), c);
}

// Characters a line never ends with: opening punctuation.
bool isNoEnd(char32_t c) {
    static constexpr char32_t kSorted[] = {
        U'(',   U'[',   U'{',   0x00AB, 0x2018, 0x201C, 0x2039, 0x3008, 0x300A, 0x300C, 0x300E,
        0x3010, 0x3014, 0x3016, 0x3018, 0x301A, 0x301D, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62,
    };
    return std::binary_search(std::begin(kSorted), std::end(kSorted), c);
}

// Hangul syllables and letters: Korean wraps at spaces, as whole words.
bool isHangul(char32_t c) {
    return inRange(c, 0x1100, 0x11FF) || inRange(c, 0x3130, 0x318F) || inRange(c, 0xA960, 0xA97F) ||
           inRange(c, 0xAC00, 0xD7AF) || inRange(c, 0xD7B0, 0xD7FF) || inRange(c, 0xFFA0, 0xFFDC);
}

// Han ideographs, kana, CJK punctuation and full-width forms: a line may end between any two of them.
bool isIdeographic(char32_t c) {
    return inRange(c, 0x2E80, 0x2FFF) || inRange(c, 0x3000, 0x303F) || inRange(c, 0x3040, 0x30FF) ||
           inRange(c, 0x31C0, 0x31FF) || inRange(c, 0x3200, 0x33FF) || inRange(c, 0x3400, 0x4DBF) ||
           inRange(c, 0x4E00, 0x9FFF) || inRange(c, 0xF900, 0xFAFF) || inRange(c, 0xFE30, 0xFE4F) ||
           inRange(c, 0xFF00, 0xFF60) || inRange(c, 0xFFE0, 0xFFE6) || inRange(c, 0x20000, 0x3FFFF);
}

bool isDigit(char32_t c) {
    return inRange(c, U'0', U'9');
}

}  // namespace

bool lineBreakAllowed(char32_t before, char32_t after) {
    if (after == U'\n' || after == U'\r' || isSpace(after) || after == kZeroWidthSpace)
        return false;  // spaces stay at the end of the line they follow
    if (isNoStart(after))
        return false;  // even after a space ("Bonjour !")
    if (isSpace(before) || before == kZeroWidthSpace)
        return true;
    if (before == kWordJoiner || after == kWordJoiner || before == kNoBreakSpace || after == kNoBreakSpace ||
        before == kNarrowNoBreakSpace || after == kNarrowNoBreakSpace) {
        return false;
    }
    if (isNoEnd(before))
        return false;
    if (isHangul(before) || isHangul(after))
        return false;
    if (isIdeographic(before) || isIdeographic(after))
        return true;
    // A hyphen between words ("well-known"), not before a number ("-5", "broken-2026").
    return before == U'-' && !isDigit(after) && after != U'-';
}

std::vector<bool> lineBreakOpportunities(std::string_view text) {
    std::vector<bool> result;
    char32_t previous = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = utf8DecodeNext(text, at);
        result.push_back(!result.empty() && lineBreakAllowed(previous, c));
        previous = c;
    }
    return result;
}

}  // namespace lumo
