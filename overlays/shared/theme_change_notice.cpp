#include "overlays/shared/theme_change_notice.h"

#include <cstddef>
#include <cwctype>
#include <string_view>

#include "app/util/utils_shell.h"

namespace quorv {

bool IsThemeChangeNotice(unsigned message, const wchar_t* area) {
    if (message != kSettingChangeMessage || area == nullptr)
        return false;
    const std::wstring_view theme = Utils::kThemeSettingsArea;
    std::size_t i = 0;
    for (; i < theme.size(); ++i) {
        if (area[i] == L'\0' || std::towlower(area[i]) != std::towlower(theme[i]))
            return false;
    }
    return area[i] == L'\0';
}

}  // namespace quorv
