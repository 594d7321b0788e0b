#include <algorithm>
#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/platform/fonts.h"
#include "settings/pages/stats_charts.h"

namespace quorv::settings {

namespace {

// The plot area: 48 from the left (room for the axis labels), 22 from the top, 22 from the right and 42
// from the bottom (room for the dates).
constexpr float kTrendLeft = 48;
constexpr float kTrendTop = 22;
constexpr float kTrendTooltipW = 250;
constexpr float kTrendTooltipH = 142;
constexpr const char* kTrendFont = "Segoe UI";
constexpr const char* kTrendRows[] = {"key_total", "mouse_left", "wheel", "mouse_move_px"};

const lumo::Color kTrendLine{79.0f / 255.0f, 140.0f / 255.0f, 1.0f, 1.0f};

// A number of a day record; 0 when missing or not a number.
double TrendValue(const nlohmann::json& day, const char* key) {
    const auto found = day.find(key);
    return found != day.end() && found->is_number() ? found->get<double>() : 0.0;
}

std::string TrendDate(const nlohmann::json& day) {
    const auto found = day.find("date");
    return found != day.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void TrendText(lumo::Canvas& canvas, const std::string& text, float x, float y, float maxWidth, float maxHeight,
               const lumo::Font& font, const lumo::Color& color) {
    lumo::Paint paint;
    paint.color = color;
    canvas.drawParagraph(text, x, y, font, paint, maxWidth, maxHeight, 0, 0, 0, 1.2f);
}

}  // namespace

Trend::Trend(const Page& page) : palette(MakePalette(page.dark)), translator(page.tr) {
    setSemanticsLabel("input-stats-trend");
    setHeight(270);
    setCornerRadius(12);
    setBorder(1, page.tintColor);
    setBackgroundColor(page.surfaceColor);
}

Trend::~Trend() = default;

int Trend::Shown() const {
    const auto size = data.is_array() ? data.size() : 0;
    return static_cast<int>(std::min<std::size_t>(size, static_cast<std::size_t>(std::max(days, 0))));
}

double Trend::AxisMax() const {
    const int n = Shown();
    double top = 1;
    for (int i = 0; i < n; ++i)
        top = std::max(top, TrendValue(data[data.size() - n + i], "key_total"));
    return std::ceil(top / 4) * 4;
}

float Trend::PointX(int i) const {
    const int n = Shown();
    const float plotW = frame().width - 70;
    return n <= 1 ? kTrendLeft + plotW / 2 : kTrendLeft + static_cast<float>(i) * plotW / static_cast<float>(n - 1);
}

float Trend::PointY(int i) const {
    const int n = Shown();
    const double value = TrendValue(data[data.size() - n + i], "key_total");
    const float plotH = frame().height - 64;
    return static_cast<float>((1 - value / AxisMax()) * plotH) + kTrendTop;
}

void Trend::onEvent(lumo::Event& e) {
    if (e.type == lumo::kEventMouseMove) {
        const auto& m = static_cast<lumo::MouseEvent&>(e);
        const int n = Shown();
        if (n == 0) {
            hoverIndex = -1;
        } else {
            const float x = globalToLocal({m.x, m.y}).x;
            const double at = std::round((x - kTrendLeft) / std::max(frame().width - 70, 1.0f) * (n - 1));
            hoverIndex = static_cast<int>(std::clamp(at, 0.0, static_cast<double>(n - 1)));
        }
        markNeedsRepaint();
    } else if (e.type == lumo::kEventMouseLeave) {
        hoverIndex = -1;
        markNeedsRepaint();
    }
    lumo::Container::onEvent(e);
}

void Trend::onPaint(lumo::Canvas* canvas) {
    const float w = frame().width;
    const float h = frame().height;
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 90 || h <= 90)
        return;
    const int n = Shown();
    const lumo::Font font(kTrendFont, 11);
    if (n == 0) {
        TrendText(*canvas, translator("settings.input_stats.no_data"), 18, 18, w - 36, 30, font, palette.mutedText);
        return;
    }
    const float plotW = w - 70;
    const float plotH = h - 64;
    const float bottom = kTrendTop + plotH;
    const double top = AxisMax();

    lumo::Paint grid;
    grid.style = lumo::Paint::kStroke;
    grid.color = palette.tint;
    for (int k = 0; k <= 4; ++k) {
        const float y = kTrendTop + static_cast<float>(k) * plotH / 4;
        canvas->drawLine(kTrendLeft, y, kTrendLeft + plotW, y, grid);
        TrendText(*canvas, FormatStat("key_total", (4 - k) * top / 4), 4, y - 7, 42, 18, font, palette.mutedText);
    }

    lumo::Path area;
    area.moveTo(PointX(0), bottom);
    for (int i = 0; i < n; ++i)
        area.lineTo(PointX(i), PointY(i));
    area.lineTo(PointX(n - 1), bottom);
    area.close();
    lumo::Paint areaPaint;
    areaPaint.color = lumo::withAlpha(kTrendLine, 0.12f);
    canvas->drawPath(area, areaPaint);

    lumo::Paint line;
    line.style = lumo::Paint::kStroke;
    line.strokeWidth = 3;
    line.color = kTrendLine;
    for (int i = 0; i + 1 < n; ++i)
        canvas->drawLine(PointX(i), PointY(i), PointX(i + 1), PointY(i + 1), line);
    if (n <= 10) {
        lumo::Paint dot;
        dot.color = kTrendLine;
        for (int i = 0; i < n; ++i)
            canvas->drawCircle(PointX(i), PointY(i), 3.5f, dot);
    }

    const int step = std::max(1, n / 7);
    for (int j = 0; j < n; ++j) {
        if (j % step != 0 && j != n - 1)
            continue;
        std::string date = TrendDate(data[data.size() - n + j]);
        if (date.size() > 5)
            date.erase(0, 5);
        TrendText(*canvas, date, PointX(j) - 15, bottom + 12, 45, 20, font, palette.mutedText);
    }

    const int c = hoverIndex;
    if (c < 0 || c >= n || w < 270 || h < 166)
        return;
    const float cx = PointX(c);
    lumo::Paint hoverLine;
    hoverLine.style = lumo::Paint::kStroke;
    hoverLine.color = lumo::withAlpha(palette.accent, 0.4f);
    canvas->drawLine(cx, kTrendTop, cx, bottom, hoverLine);

    float left = cx + 268 > w - 10 ? cx - 268 : cx + 18;
    left = std::clamp(left, 10.0f, std::max(10.0f, w - 260));
    const float boxTop = std::min(std::max(PointY(c) - 71, 12.0f), h - 154);
    const lumo::Rect box = lumo::Rect::fromXYWH(left, boxTop, kTrendTooltipW, kTrendTooltipH);
    canvas->drawShadow(box, 12, 12, lumo::Shadow{0, 5, 12, 0, {0, 0, 0, 0.12f}});
    lumo::Paint face;
    face.color = palette.surface;
    canvas->drawRoundRect(box, 12, 12, face);
    lumo::Paint edge;
    edge.style = lumo::Paint::kStroke;
    edge.color = palette.tint;
    canvas->drawRoundRect(box, 12, 12, edge);

    const nlohmann::json& day = data[data.size() - n + c];
    lumo::Font titleFont(kTrendFont, 12);
    titleFont.weight = 600;
    TrendText(*canvas, TrendDate(day), left + 14, boxTop + 12, 220, 20, titleFont, palette.text);
    canvas->drawLine(left + 14, boxTop + 38, left + 236, boxTop + 38, edge);
    for (int r = 0; r < 4; ++r) {
        const char* key = kTrendRows[r];
        const float y = boxTop + 48 + 21 * static_cast<float>(r);
        TrendText(*canvas, translator(std::string("settings.input_stats.") + key), left + 14, y, 125, 20, font,
                  palette.mutedText);
        const std::string value = FormatStat(key, TrendValue(day, key));
        const float valueW = font.measureText(value).width;
        TrendText(*canvas, value, left + 236 - valueW, y, 110, 20, font, palette.text);
    }
}

}  // namespace quorv::settings
