#pragma once
// Where a line may end inside a text: after spaces (and zero-width spaces), between the characters of
// Chinese and Japanese text, but never inside a Korean or a Latin word. Japanese line-start and line-end
// rules hold: no line starts with closing punctuation, small kana or the prolonged sound mark (、。」ー っ),
// and none ends with opening punctuation (「（). A word joiner or a no-break space keeps its neighbours
// together. The toolkit's own line breaker wraps at these places and cuts inside a word only when the word
// alone is wider than the line.

#include <string_view>
#include <vector>

namespace lumo {

// Whether a line may end between the code points `before` and `after`.
bool lineBreakAllowed(char32_t before, char32_t after);

// One entry per code point of the UTF-8 text: whether a line may start at it (the first is always false).
std::vector<bool> lineBreakOpportunities(std::string_view text);

}  // namespace lumo
