#pragma once
// The toolkit's font description and the process-wide text services: family resolution, single-line
// measuring, the graphics factories and the UTF-8 / UTF-16 conversion pair (the lenient code-point rule
// that positions are counted by is lumo/core/utf8.h). Measuring goes through a
// TextMeasurer: DirectWrite on Windows, a fixed-advance stand-in elsewhere, or one a test installs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lumo/core/geometry.h"
#include "lumo/core/theme.h"
#include "lumo/core/utf8.h"

namespace lumo {

class Font {
public:
    Font() = default;
    Font(std::string family, float size);

    std::string family() const { return family_; }
    void setFamily(std::string family) { family_ = std::move(family); }
    float size() const { return size_; }
    // Sizes that are not finite or not above 0 become 1.
    void setSize(float size);

    // Extent of the text set on one line (line breaks start new lines); {0, 0} for an empty text.
    Size measureText(std::string_view text) const;

    int weight = 400;
    bool italic = false;

private:
    std::string family_ = "default";
    float size_ = 14.0f;
};

// The size rule: a size that is not finite or not above 0 becomes 1.
float sanitizeFontSize(float size);

// The family to hand to the text engine: the font's own unless empty or "default", else the theme's family,
// else "Segoe UI". The text engine resolves with the default theme family.
std::u16string resolveFontFamily(const Font& font, std::string_view themeFamily = kDefaultFontFamily);

// Creates the process-wide Direct2D and DirectWrite factories once; later calls return at once.
void ensureGraphicsFactories();

// Measures one line of text. The platform's measurer is used unless a test installs another.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Size measure(const Font& font, std::string_view text) const = 0;
};
// Installs a measurer for the whole process (null restores the platform's). For tests: while one is
// installed it stands in for the whole text engine, so layouts come from the fallback line breaker.
void setTextMeasurer(const TextMeasurer* measurer);
bool textMeasurerInstalled();
// The platform measurer: DirectWrite on Windows, a fixed-advance stand-in elsewhere.
const TextMeasurer& platformTextMeasurer();

// The stand-in: every code point advances by `advance` × the font size; each line is one font size tall;
// a line feed starts a new line.
class FixedAdvanceMeasurer final : public TextMeasurer {
public:
    explicit FixedAdvanceMeasurer(float advance = 0.5f) : advance_(advance) {}
    Size measure(const Font& font, std::string_view text) const override;

private:
    float advance_;
};

}  // namespace lumo
