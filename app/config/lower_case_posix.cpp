// Native stand-in for the system's lower-case mapping: the C library's wide lower-casing in the
// built-in UTF-8 locale, which follows the same simple Unicode case mapping.
#include "app/config/lower_case.h"

#include <locale.h>
#include <wctype.h>

namespace quorv::detail {

namespace {
locale_t Utf8Locale() {
    static const locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
                return l;
            }
        }
        return static_cast<locale_t>(nullptr);
    }();
    return locale;
}
}  // namespace

std::optional<std::wstring> MapToLowerCase(const std::wstring& text) {
    const locale_t locale = Utf8Locale();
    if (locale == nullptr) {
        return std::nullopt;
    }
    std::wstring result(text);
    for (wchar_t& c : result) {
        c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale));
    }
    return result;
}

}  // namespace quorv::detail
