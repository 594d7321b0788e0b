#include "lumo/platform/fonts.h"

#include <atomic>
#include <cmath>

#include "base/utf_conversion.h"
#include "lumo/core/theme.h"

namespace lumo {

namespace {

std::atomic<const TextMeasurer*> installedMeasurer{nullptr};

}  // namespace

float sanitizeFontSize(float size) {
    return std::isfinite(size) && size > 0.0f ? size : 1.0f;
}

Font::Font(std::string family, float size) : family_(std::move(family)), size_(sanitizeFontSize(size)) {}

void Font::setSize(float size) {
    size_ = sanitizeFontSize(size);
}

Size Font::measureText(std::string_view text) const {
    if (text.empty())
        return {0, 0};
    const TextMeasurer* measurer = installedMeasurer.load(std::memory_order_acquire);
    return (measurer ? *measurer : platformTextMeasurer()).measure(*this, text);
}

void setTextMeasurer(const TextMeasurer* measurer) {
    installedMeasurer.store(measurer, std::memory_order_release);
}

bool textMeasurerInstalled() {
    return installedMeasurer.load(std::memory_order_acquire) != nullptr;
}

std::u16string resolveFontFamily(const Font& font, std::string_view themeFamily) {
    const std::string family = font.family();
    if (!family.empty() && family != "default")
        return base::Utf8ToUtf16(family);
    if (!themeFamily.empty())
        return base::Utf8ToUtf16(themeFamily);
    return u"Segoe UI";
}

Size FixedAdvanceMeasurer::measure(const Font& font, std::string_view text) const {
    if (text.empty())
        return {0, 0};
    float widest = 0, line = 0;
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); i += codePointByteLength(text, i)) {
        if (text[i] == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
        } else if (text[i] != '\r') {
            line += advance_ * font.size();
        }
    }
    return {std::max(widest, line), font.size() * static_cast<float>(lines)};
}

}  // namespace lumo
