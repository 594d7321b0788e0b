#include "app/i18n/window_texts.h"

#include <atomic>

namespace quorv {
namespace {

class FallbackOnly final : public Translator {
public:
    std::string Translate(const std::string&, const std::string& fallback) const override { return fallback; }
};

std::atomic<const Translator*> windowTexts{nullptr};

}  // namespace

const Translator& FallbackTexts() {
    static const FallbackOnly texts;
    return texts;
}

void UseWindowTexts(const Translator* texts) {
    windowTexts.store(texts);
}

const Translator& WindowTexts() {
    const Translator* texts = windowTexts.load();
    return texts != nullptr ? *texts : FallbackTexts();
}

}  // namespace quorv
