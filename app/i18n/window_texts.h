#pragma once
// The texts of the feature windows that their feature's wiring creates (overlays, capture tools,
// the window activation tip): start-up hands the languages over once, and such a window asks here.
// Consumers that start-up builds are handed a Translator of their own instead.

#include <string>

#include "app/i18n/translator.h"

namespace quorv {

// Null takes them back.
void UseWindowTexts(const Translator* texts);

// The languages handed over; before that (and after they are taken back) a lookup that answers
// every key with its fallback.
const Translator& WindowTexts();

}  // namespace quorv
