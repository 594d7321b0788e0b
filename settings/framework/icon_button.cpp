#include "settings/framework/icon_button.h"

#include "lumo/core/canvas.h"
#include "lumo/platform/image.h"

namespace quorv::settings {

std::string IconSvg(const std::string& glyph, const std::string& stroke) {
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='" + stroke +
           "' stroke-width='2.5' stroke-linecap='round' stroke-linejoin='round'>" + glyph + "</svg>";
}

std::string IconStroke(const std::string& glyph, bool danger, bool dark) {
    if (danger)
        return "#ef4444";
    const bool isClose = glyph == kCloseGlyph;
    if (dark)
        return isClose ? "#a3a3a3" : "#f5f5f5";
    return isClose ? "#52525b" : "#18181b";
}

IconButton::IconButton(const Page& page, const std::string& label, const std::string& glyph, bool danger, float size)
    : WidgetOf(std::string()), iconSize(size) {
    const bool isClose = glyph == kCloseGlyph;
    const lumo::Color dangerRed = lumo::Color::fromRgb(0xEF4444);
    const lumo::Color colour = danger ? dangerRed : (isClose ? page.mutedColor : page.textColor);
    setTextVariant();
    setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(colour));
    setHoverColor({colour.r, colour.g, colour.b, 0.1f});
    markNeedsLayout();
    setSize(24, 24);
    setCornerRadius(6);
    setSemanticsLabel(label);
    const std::string svg = IconSvg(glyph, IconStroke(glyph, danger, page.dark));
    icon = lumo::Image::fromData(svg.data(), svg.size());
}

IconButton::~IconButton() = default;

void IconButton::onPaint(lumo::Canvas* canvas) {
    lumo::Button::onPaint(canvas);
    if (icon && !icon->empty() && (icon->width() > 0 || icon->height() > 0))
        canvas->drawImage(*icon, (frame().width - iconSize) * 0.5f, (frame().height - iconSize) * 0.5f, iconSize,
                          iconSize, nullptr, 1.0f);
}

}  // namespace quorv::settings
