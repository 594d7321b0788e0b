// Shift-JIS through the system's code page 932.
#include <windows.h>

#include "app/util/text_conversion.h"
#include "capture/qr/qr_codec.h"

namespace quorv {

std::string ShiftJisToUtf8(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF)
        return {};
    const int size = static_cast<int>(bytes.size());
    const int wide = MultiByteToWideChar(932, 0, bytes.data(), size, nullptr, 0);
    if (wide <= 0)
        return {};
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(932, 0, bytes.data(), size, text.data(), wide);
    return WideToUtf8(text);
}

}  // namespace quorv
