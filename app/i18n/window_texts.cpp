#include "app/i18n/window_texts.h"

namespace quorv {
namespace {

class FallbackOnly final : public Translator {
public:
    std::string Translate(const std::string&, const std::string& fallback) const override { return fallback; }
};

}  // namespace

const Translator& FallbackTexts() {
    static const FallbackOnly texts;
    return texts;
}

}  // namespace quorv
