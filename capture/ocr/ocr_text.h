#pragma once
// The text that both recognition engines return: recognised lines joined with line breaks, and the
// spaces that recognisers put between CJK characters taken out again.

#include <string>
#include <vector>

namespace quorv {

// Appended after every recognised line, the last one included.
inline constexpr const wchar_t* kOcrLineBreak = L"\r\n";

// True for a code unit of Hiragana and Katakana, CJK ideographs (with extension A), Hangul syllables and
// the half- and fullwidth forms. A unit outside the basic plane, or a surrogate, is not CJK.
bool IsCjkCodeUnit(wchar_t unit);

// Leaves out each space that is neither the first nor the last unit and whose neighbours in the input
// are both CJK code units.
std::wstring JoinCjkText(const std::wstring& text);

// Each line followed by the line break, then JoinCjkText over the whole text; empty without lines.
std::wstring JoinRecognizedLines(const std::vector<std::wstring>& lines);

// True when the text holds a character other than space, tab, carriage return, line feed, form feed
// and vertical tab: only such text is worth copying.
bool HasVisibleText(const std::wstring& text);

}  // namespace quorv
