#pragma once
// FallbackTexts answers every key with its fallback, for windows and consumers that a test builds
// without languages. The program hands each window and consumer its languages as a Translator.

#include <string>

#include "app/i18n/translator.h"

namespace quorv {

// A lookup without languages: every key is answered with its fallback.
const Translator& FallbackTexts();

}  // namespace quorv
