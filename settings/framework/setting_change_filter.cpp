#include "settings/framework/setting_change_filter.h"

#include <cwctype>

#include "app/util/utils_shell.h"

namespace quorv::settings {

bool SettingChangeNeedsRebuild(std::wstring_view area) {
    const std::wstring_view theme = Utils::kThemeSettingsArea;
    if (area.size() != theme.size())
        return false;
    for (std::size_t i = 0; i < area.size(); ++i)
        if (std::towlower(area[i]) != std::towlower(theme[i]))
            return false;
    return true;
}

bool SettingChangeNeedsRebuild(std::uint32_t action, std::wstring_view area) {
    return action == kHighContrastSettingAction || SettingChangeNeedsRebuild(area);
}

std::wstring_view SettingAreaOf(const wchar_t* text) {
    if (text == nullptr)
        return {};
    std::size_t length = 0;
    while (length < kSettingAreaReadLimit && text[length] != L'\0')
        ++length;
    return {text, length};
}

}  // namespace quorv::settings
