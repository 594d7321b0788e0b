#include <algorithm>
#include <cmath>
#include <cstring>

#include "lumo/core/canvas.h"
#include "lumo/platform/fonts.h"
#include "lumo/platform/retained_layer.h"
#include "settings/pages/stats_charts.h"

namespace quorv::settings {

namespace {

// The layout's grid: 23 key units wide, 6.5 high; keys are 4 pixels apart.
constexpr float kHeatGridWidth = 23.0f;
constexpr float kHeatGridHeight = 6.5f;
constexpr float kHeatKeyGap = 4.0f;
// Paints of one recording of the legends (each legend is a few).
constexpr std::uint64_t kHeatLegendPaintLimit = 8192;

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

void DrawHeatLegend(lumo::Canvas& canvas, const std::string& text, float x, float y, float width,
                    const lumo::Font& font, const lumo::Paint& paint) {
    canvas.drawParagraph(text, x, y, font, paint, width, 12, 1, 1, 0, 1.2f);
}

}  // namespace

KeyboardHeat::KeyboardHeat(nlohmann::json keys, bool dark) : layout(std::move(keys)), palette(MakePalette(dark)) {
    setSemanticsLabel("input-stats-keyboard");
    setHeight(260);
    setCornerRadius(14);
    setBorder(1, palette.tint);
    setBackgroundColor(palette.surface);
}

KeyboardHeat::~KeyboardHeat() = default;

lumo::Rect HeatGeometry::KeyBox(const nlohmann::json& key) const {
    const float left = (key.at("x").get<float>() - 1) * unit + offsetX;
    const float top = (key.at("y").get<float>() - 1) * unit + offsetY;
    return {left, top, left + key.value("w", 1.0f) * unit - kHeatKeyGap,
            top + key.value("h", 1.0f) * unit - kHeatKeyGap};
}

void KeyboardHeat::SetData(const nlohmann::json& snapshot) {
    counts.clear();
    maxCount = 1;
    if (const auto top = snapshot.find("key_top"); top != snapshot.end()) {
        for (const auto& element : *top) {
            double& count = counts[element.at("key").get<std::string>()];
            count += element.at("count").get<double>();
            maxCount = std::max(maxCount, count);
        }
    }
    markNeedsRepaint();
}

void KeyboardHeat::onPaint(lumo::Canvas* canvas) {
    const float w = frame().width;
    const float h = frame().height;
    if (!std::isfinite(w) || !std::isfinite(h) || w < 48 || h < 48 || !layout.is_array() || layout.empty())
        return;
    const HeatGeometry g{std::min((h - 24 + kHeatKeyGap) / kHeatGridHeight, (w - 24 + kHeatKeyGap) / kHeatGridWidth), 0,
                         0};
    const HeatGeometry geometry{g.unit, (w - (kHeatGridWidth * g.unit - kHeatKeyGap)) / 2,
                                (h - (kHeatGridHeight * g.unit - kHeatKeyGap)) / 2};
    for (const auto& key : layout) {
        const lumo::Rect box = geometry.KeyBox(key);
        if (box.width() < 8 || box.height() < 8)
            continue;
        const auto found = counts.find(key.at("code").get<std::string>());
        const double count = found == counts.end() ? 0.0 : found->second;
        lumo::Paint fill;
        fill.color = lumo::lerpColor(palette.surface, palette.accent, static_cast<float>(Tint(count)));
        canvas->drawRoundRect(box, 4, 4, fill);
        lumo::Paint outline;
        outline.style = lumo::Paint::kStroke;
        outline.strokeWidth = 1;
        outline.color = lumo::lerpColor(palette.tint, palette.accent, count > 0 ? 0.22f : 0.1f);
        canvas->drawRoundRect(box, 4, 4, outline);
    }
    // The legends depend on the size and the theme only; keys never overlap, so drawing them after every
    // key's fill gives the same picture, and their recording is replayed while the counts change.
    if (!legends)
        legends = std::make_unique<lumo::RetainedLayer>(kHeatLegendPaintLimit);
    std::uint32_t wBits = 0, hBits = 0;
    std::memcpy(&wBits, &w, sizeof wBits);
    std::memcpy(&hBits, &h, sizeof hBits);
    const std::uint64_t legendKey = (std::uint64_t(wBits) << 32 | hBits) ^ (palette.dark ? 0x9E3779B97F4A7C15ull : 0);
    canvas->drawRetained(
        *legends, legendKey, [this, canvas, geometry] { PaintLegends(*canvas, geometry); }, false);
}

void KeyboardHeat::PaintLegends(lumo::Canvas& canvas, const HeatGeometry& geometry) const {
    lumo::Paint textPaint;
    textPaint.color = palette.text;
    for (const auto& key : layout) {
        const lumo::Rect box = geometry.KeyBox(key);
        const float keyW = box.width(), keyH = box.height();
        if (keyW < 8 || keyH < 8)
            continue;
        const std::string label = UpperAscii(key.at("label").get<std::string>());
        const auto second = key.find("label2");
        const bool twoLines = second != key.end() && second->is_string();
        lumo::Font font("Consolas", twoLines ? 8.32f : 8.8f);
        font.weight = 700;
        const float room = keyW - 4;
        const lumo::Font secondFont = font;  // the shifted symbol keeps the size
        const float measured = font.measureText(label).width;
        if (measured > room)
            font.setSize(std::max(1.0f, room * font.size() / measured));
        if (twoLines) {
            const float y = box.top + (keyH - 24) / 2;
            DrawHeatLegend(canvas, second->get<std::string>(), box.left + 2, y, room, secondFont, textPaint);
            DrawHeatLegend(canvas, label, box.left + 2, y + 12, room, font, textPaint);
        } else {
            DrawHeatLegend(canvas, label, box.left + 2, box.top + (keyH - 12) / 2, room, font, textPaint);
        }
    }
}

}  // namespace quorv::settings
