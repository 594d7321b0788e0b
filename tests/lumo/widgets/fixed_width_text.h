#pragma once
// Text measured at a fixed width per code point and one font size per line, while the scope lives.

#include <string_view>

#include "lumo/core/utf8.h"
#include "lumo/platform/text_layout.h"

namespace lumo::test {

class FixedWidthText final : public TextMeasurer {
public:
    explicit FixedWidthText(float perCodePoint) : perCodePoint_(perCodePoint) {
        setTextMeasurer(this);
        clearTextLayoutCache();
    }
    ~FixedWidthText() override {
        setTextMeasurer(nullptr);
        clearTextLayoutCache();
    }
    FixedWidthText(const FixedWidthText&) = delete;
    FixedWidthText& operator=(const FixedWidthText&) = delete;

    Size measure(const Font& font, std::string_view text) const override {
        return {perCodePoint_ * static_cast<float>(utf8Length(text)), text.empty() ? 0.0f : font.size()};
    }

private:
    float perCodePoint_;
};

}  // namespace lumo::test
