#include "lumo/platform/text_scale.h"

#include <algorithm>
#include <cstring>

namespace lumo {

float textScaleFromPercent(std::optional<uint32_t> percent) {
    if (!percent)
        return 1.0f;
    return std::clamp(static_cast<float>(*percent) / 100.0f, 0.5f, 3.0f);
}

int themeLanguageForLocale(const char* code) {
    if (code && std::strncmp(code, "zh_", 3) == 0)
        return 1;
    return 0;
}

}  // namespace lumo
