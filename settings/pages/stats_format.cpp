#include <cmath>
#include <cstdint>
#include <cstdio>

#include "settings/pages/stats_charts.h"

namespace quorv::settings {

namespace {

// Screen pixels in one metre of pointer travel (96 pixels per inch).
constexpr double kStatPixelsPerMetre = 3779.53;

}  // namespace

std::string FormatStat(const std::string& key, double value) {
    if (key == "mouse_move_px") {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f m", value / kStatPixelsPerMetre);
        return text;
    }
    std::uint64_t whole = 0;
    if (value >= 18446744073709551615.0)
        whole = UINT64_MAX;
    else if (value > 0)  // NaN and negatives stay 0
        whole = static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(whole);
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace quorv::settings
