#include <windows.h>

#include "app/i18n/language_manager.h"
#include "app/util/text_conversion.h"

namespace quorv {

std::string ReadUserLocaleName() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) <= 0)
        return {};
    return WideToUtf8(name);
}

}  // namespace quorv
