// Shift-JIS through iconv (code page 932 as the C library names it).
#include <iconv.h>

#include <cerrno>

#include "capture/qr/qr_codec.h"

namespace quorv {

std::string ShiftJisToUtf8(std::string_view bytes) {
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(bytes.size() * 4 + 4, '\0');
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* target = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &target, &outLeft) != static_cast<std::size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // An ill-formed byte: U+FFFD in its place.
        ++in;
        --inLeft;
        if (outLeft < 3)
            break;
        *target++ = static_cast<char>(0xEF);
        *target++ = static_cast<char>(0xBF);
        *target++ = static_cast<char>(0xBD);
        outLeft -= 3;
    }
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace quorv
