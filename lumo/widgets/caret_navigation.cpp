#include "lumo/widgets/caret_navigation.h"

#include "lumo/core/utf8.h"

namespace lumo {

namespace {

bool isAsciiWordChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLayoutSpace(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == 0x3000;
}

}  // namespace

int characterClass(char32_t c) {
    if (isLayoutSpace(c))
        return kCharSpace;
    if (c >= 0x80 || isAsciiWordChar(c))
        return kCharWord;
    return kCharOther;
}

int visualWordClass(char32_t c) {
    if (isLayoutSpace(c) || c == 0x0B || c == 0x0C || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
        c == 0x2029)
        return kCharSpace;
    return characterClass(c);
}

int characterClassAt(std::string_view text, std::size_t n) {
    std::size_t i = utf8ByteOffset(text, n);
    if (i >= text.size())
        return kCharSpace;
    return characterClass(utf8DecodeNext(text, i));
}

std::optional<Rect> textCaretRect(const NativeTextLayout* layout, std::size_t position) {
    return textCaretRect(layout, CaretPosition{position, false});
}

}  // namespace lumo
