#include <windows.h>

#include "lumo/platform/text_scale.h"

namespace lumo {

float readTextScaleFactor() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                                        RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return textScaleFromPercent(std::nullopt);
    return textScaleFromPercent(static_cast<uint32_t>(value));
}

}  // namespace lumo
