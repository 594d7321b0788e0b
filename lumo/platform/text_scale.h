#pragma once
// The system's accessibility text scale.

#include <cstdint>
#include <optional>

namespace lumo {

// The scale for a "TextScaleFactor" value in percent: 1.0 without a value, else value / 100 clamped to 0.5..3.
float textScaleFromPercent(std::optional<uint32_t> percent);

// Reads the current user's text scale setting (1.0 where there is none).
float readTextScaleFactor();

// The theme's language index of the built-in texts for a language code such as "en_US": 1 for Simplified
// Chinese (the one Chinese column, also for "zh_TW"), 0 (English) for every other language.
int themeLanguageForLocale(const char* languageCode);

}  // namespace lumo
