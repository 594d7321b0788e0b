#pragma once
// The texts of the capture tools' windows, which their wiring creates: start-up hands the languages over
// once, and such a window asks here. Every other window and consumer is handed a Translator of its own.
// FallbackTexts answers every key with its fallback, for windows that a test builds without languages.

#include <string>

#include "app/i18n/translator.h"

namespace quorv {

// Null takes them back.
void UseWindowTexts(const Translator* texts);

// The languages handed over; before that (and after they are taken back) FallbackTexts.
const Translator& WindowTexts();

// A lookup without languages: every key is answered with its fallback.
const Translator& FallbackTexts();

}  // namespace quorv
