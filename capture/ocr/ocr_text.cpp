#include "capture/ocr/ocr_text.h"

#include <cstdint>

namespace quorv {

bool IsCjkCodeUnit(wchar_t unit) {
    const auto c = static_cast<std::uint32_t>(unit);
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xFF00 && c <= 0xFFEF);
}

std::wstring JoinCjkText(const std::wstring& text) {
    std::wstring joined;
    joined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool inner = i > 0 && i + 1 < text.size();
        if (text[i] == L' ' && inner && IsCjkCodeUnit(text[i - 1]) && IsCjkCodeUnit(text[i + 1]))
            continue;
        joined.push_back(text[i]);
    }
    return joined;
}

std::wstring JoinRecognizedLines(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) {
        text += line;
        text += kOcrLineBreak;
    }
    return JoinCjkText(text);
}

bool HasVisibleText(const std::wstring& text) {
    return text.find_first_not_of(L" \t\r\n\f\v") != std::wstring::npos;
}

}  // namespace quorv
