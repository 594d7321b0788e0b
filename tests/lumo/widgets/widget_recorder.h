#pragma once
// The core's recording canvas, also recording the text and image-source arguments widget tests look at.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/recording_canvas.h"
#include "lumo/core/widget.h"
#include "lumo/platform/text_layout.h"

namespace lumo::test {

class WidgetRecorder : public RecordingCanvas {
public:
    struct TextDraw {
        std::string text;  // the first line of a layout, or the text
        float x = 0.0f;
        float y = 0.0f;
        float width = 0.0f;  // layout width (0 for drawText)
        Color color;
    };
    std::vector<TextDraw> texts;
    std::vector<Rect> imageSources;

    void drawTextLayout(const TextLayout& layout, float x, float y, const Font&, const Paint& paint) override {
        texts.push_back(
            {layout.lines.empty() ? std::string() : layout.lines.front().text, x, y, layout.width, paint.color});
    }
    void drawText(std::string_view text, float x, float y, const Font&, const Paint& paint) override {
        texts.push_back({std::string(text), x, y, 0.0f, paint.color});
    }
    void drawImageRect(const Image& image, const Rect& source, const Rect& destination, const Paint* paint,
                       float opacity) override {
        imageSources.push_back(source);
        RecordingCanvas::drawImageRect(image, source, destination, paint, opacity);
    }
};

// The centre of a laid-out widget in window coordinates: where a test clicks it.
inline Point centreOf(const Widget& w) {
    return w.localToGlobal({w.frame().width / 2, w.frame().height / 2});
}

// Expects two colours equal within float rounding.
inline ::testing::AssertionResult colorNear(const Color& a, const Color& b, float tolerance = 1e-4f) {
    if (std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
        std::abs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << "," << a.g << "," << a.b << "," << a.a << ") vs (" << b.r
                                         << "," << b.g << "," << b.b << "," << b.a << ")";
}

}  // namespace lumo::test
