#pragma once
// A recording canvas that also keeps the paragraphs drawn and the images' opacity and source, for tests of the pages'
// own painters.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lumo/core/recording_canvas.h"
#include "lumo/platform/fonts.h"
#include "settings/framework/settings_assets.h"
#include "tests/support/loaded_resources.h"

namespace quorv::settings::test {

// Adds the embedded assets to a page's state (read from the archive once per test program).
inline void AddPageAssets(nlohmann::json& state) {
    static const nlohmann::json assets = [] {
        const quorv::test_support::LoadedResources resources;
        nlohmann::json loaded = nlohmann::json::object();
        LoadStateAssets(loaded, EmbeddedResources(resources));
        return loaded;
    }();
    state.update(assets);
}

struct DrawnParagraph {
    std::string text;
    float x = 0;
    float y = 0;
    float size = 0;
    float maxWidth = 0;
    int alignment = 0;
    lumo::Color color;
};

class ParagraphCanvas : public lumo::test::RecordingCanvas {
public:
    void drawParagraph(std::string_view text, float x, float y, const lumo::Font& font, const lumo::Paint& paint,
                       float maxWidth, float, int alignment, int, int, float) override {
        paragraphs.push_back({std::string(text), x, y, font.size(), maxWidth, alignment, paint.color});
    }
    void drawImageRect(const lumo::Image& image, const lumo::Rect& source, const lumo::Rect& destination,
                       const lumo::Paint* paint, float opacity) override {
        RecordingCanvas::drawImageRect(image, source, destination, paint, opacity);
        ops.back().alpha = opacity;
        imageSources.push_back(source);
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& p : paragraphs)
            texts.push_back(p.text);
        return texts;
    }
    const DrawnParagraph* Find(const std::string& text) const {
        for (const auto& p : paragraphs)
            if (p.text == text)
                return &p;
        return nullptr;
    }

    std::vector<DrawnParagraph> paragraphs;
    std::vector<lumo::Rect> imageSources;
};

}  // namespace quorv::settings::test
