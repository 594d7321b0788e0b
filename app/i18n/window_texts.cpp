#include "app/i18n/window_texts.h"

#include <atomic>

namespace quorv {
namespace {

class FallbackTexts final : public Translator {
public:
    std::string Translate(const std::string&, const std::string& fallback) const override { return fallback; }
};

const FallbackTexts fallbackTexts;
std::atomic<const Translator*> windowTexts{nullptr};

}  // namespace

void UseWindowTexts(const Translator* texts) {
    windowTexts.store(texts);
}

const Translator& WindowTexts() {
    const Translator* texts = windowTexts.load();
    return texts != nullptr ? *texts : fallbackTexts;
}

}  // namespace quorv
