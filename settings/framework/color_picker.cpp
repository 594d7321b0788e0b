#include "settings/framework/color_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/util/hex_color.h"
#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/draft.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

constexpr float kMaxHue = 359.99f;
constexpr float kArrowStep = 0.01f;

lumo::ColorSpec Explicit(lumo::Color c) {
    return lumo::ColorSpec::fromColor(c);
}

void MarkField(lumo::TextField& field, bool valid, lumo::Color invalid, float radius) {
    const auto border = Explicit(valid ? lumo::Color{0, 0, 0, 0} : invalid);
    field.setBorderColor(border);
    field.setFocusedBorderColor(border);
    field.setCornerRadius(radius);
}

}  // namespace

lumo::Color PickerColorToColor(const PickerColor& colour) {
    const float h = colour.hue;
    const float c = colour.value * colour.saturation;
    const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
    const float m = colour.value - c;
    float r = c, g = 0, b = x;
    if (h < 60)
        r = c, g = x, b = 0;
    else if (h < 120)
        r = x, g = c, b = 0;
    else if (h < 180)
        r = 0, g = c, b = x;
    else if (h < 240)
        r = 0, g = x, b = c;
    else if (h < 300)
        r = x, g = 0, b = c;
    return {r + m, g + m, b + m, 1};
}

std::string PickerColorToHex(const PickerColor& colour) {
    const lumo::Color c = PickerColorToColor(colour);
    auto channel = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
    return text;
}

bool IsColourText(std::string_view text) {
    return text.size() == 7 && ParseHexRgb(text).has_value();
}

bool PickerColorFromHex(PickerColor& colour, std::string_view text) {
    const std::optional<int> rgb = ParseHexRgb(text);
    if (!rgb)
        return false;
    const float channels[3] = {static_cast<float>((*rgb >> 16) & 0xff) / 255.0f,
                               static_cast<float>((*rgb >> 8) & 0xff) / 255.0f,
                               static_cast<float>(*rgb & 0xff) / 255.0f};
    const auto [r, g, b] = channels;
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    const float d = high - low;
    colour.value = high;
    colour.saturation = high > 0 ? d / high : 0.0f;
    if (d > 0) {
        float h;
        if (high == r)
            h = std::fmod((g - b) / d, 6.0f);
        else if (high == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        colour.hue = 60 * h;
        if (colour.hue < 0)
            colour.hue += 360;
    }
    return true;
}

ColorSurface::ColorSurface(std::shared_ptr<PickerColor> colour, bool strip)
    : color(std::move(colour)), hueStrip(strip) {
    setDebugName("ColorSurface");
    setHeight(strip ? 24.0f : 210.0f);
    setFocusable(true);
}

ColorSurface::~ColorSurface() = default;

std::shared_ptr<ColorSurface> ColorSurface::create(std::shared_ptr<PickerColor> colour, bool strip) {
    return std::make_shared<ColorSurface>(std::move(colour), strip);
}

void ColorSurface::setOnChange(std::function<void()> callback) {
    onChange = std::move(callback);
}

void ColorSurface::onUnmount() {
    if (window() && window()->focusManager.pointerCapture() == this)
        window()->focusManager.releasePointerCapture();
    dragging = false;
    lumo::Widget::onUnmount();
}

void ColorSurface::changed() {
    markNeedsRepaint();
    if (onChange)
        onChange();
}

void ColorSurface::updateFromPointer(float x, float y) {
    const lumo::Point local = globalToLocal({x, y});
    const float nx = frame().width > 0 ? std::clamp(local.x / frame().width, 0.0f, 1.0f) : 0.0f;
    if (hueStrip) {
        color->hue = nx * kMaxHue;
    } else {
        color->saturation = nx;
        color->value = 1 - (frame().height > 0 ? std::clamp(local.y / frame().height, 0.0f, 1.0f) : 0.0f);
    }
    changed();
}

void ColorSurface::onEvent(lumo::Event& e) {
    if (e.type == lumo::kEventMouseDown) {
        auto& mouse = static_cast<lumo::MouseEvent&>(e);
        if (mouse.button != lumo::kButtonPrimary) {
            e.handled = true;
            return;
        }
        if (window()) {
            dragging = true;
            window()->focusManager.setPointerCapture(this);
            requestFocus();
            updateFromPointer(mouse.x, mouse.y);
            e.handled = true;
            return;
        }
    } else if (e.type == lumo::kEventMouseMove && dragging && window()) {
        auto& mouse = static_cast<lumo::MouseEvent&>(e);
        updateFromPointer(mouse.x, mouse.y);
        e.handled = true;
        return;
    } else if (e.type == lumo::kEventMouseUp && dragging) {
        dragging = false;
        if (window())
            window()->focusManager.releasePointerCapture();
        e.handled = true;
        return;
    } else if (e.type == lumo::kEventKeyDown) {
        const int key = static_cast<lumo::KeyEvent&>(e).keyCode;
        if (key == lumo::kKeyLeft || key == lumo::kKeyRight || key == lumo::kKeyUp || key == lumo::kKeyDown) {
            const float step = key == lumo::kKeyRight || key == lumo::kKeyUp ? kArrowStep : -kArrowStep;
            if (hueStrip)
                color->hue = std::clamp(color->hue + step * 360.0f, 0.0f, kMaxHue);
            else if (key == lumo::kKeyLeft || key == lumo::kKeyRight)
                color->saturation = std::clamp(color->saturation + step, 0.0f, 1.0f);
            else
                color->value = std::clamp(color->value + step, 0.0f, 1.0f);
            changed();
            e.handled = true;
            return;
        }
    }
    lumo::Widget::onEvent(e);
}

void ColorSurface::onPaint(lumo::Canvas* canvas) {
    const float w = frame().width;
    const float h = frame().height;
    lumo::Paint fill;
    lumo::LinearGradient across;
    across.endX = w;
    if (hueStrip) {
        for (int i = 0; i <= 6; ++i) {
            across.colors.push_back(PickerColorToColor({i * 60.0f, 1, 1}));
            across.stops.push_back(static_cast<float>(i) / 6.0f);
        }
        fill.setLinearGradient(across);
        canvas->drawRoundRect({0, 0, w, h}, 6, 6, fill);
    } else {
        across.colors = {{1, 1, 1, 1}, PickerColorToColor({color->hue, 1, 1})};
        across.stops = {0, 1};
        fill.setLinearGradient(across);
        canvas->drawRect({0, 0, w, h}, fill);
        lumo::LinearGradient down;
        down.endY = h;
        down.colors = {{0, 0, 0, 0}, {0, 0, 0, 1}};
        down.stops = {0, 1};
        lumo::Paint shade;
        shade.setLinearGradient(down);
        canvas->drawRect({0, 0, w, h}, shade);
    }
    const float limitX = std::max(4.0f, w - 4);
    const float cx = std::clamp((hueStrip ? color->hue / 360.0f : color->saturation) * w, 4.0f, limitX);
    const float cy = hueStrip ? h / 2 : std::clamp((1 - color->value) * h, 4.0f, std::max(4.0f, h - 4));
    lumo::Paint ring;
    ring.style = lumo::Paint::kStroke;
    ring.strokeWidth = 3;
    ring.color = {0, 0, 0, 0.5f};
    canvas->drawCircle(cx, cy, 6, ring);
    ring.strokeWidth = 2;
    ring.color = {1, 1, 1, 1};
    canvas->drawCircle(cx, cy, 5, ring);
}

void OpenColorPicker(const Page& page, const std::string& key, const std::string& title,
                     const std::weak_ptr<lumo::TextField>& field, const std::weak_ptr<lumo::Button>& swatch) {
    const auto anchor = swatch.lock();
    if (!anchor)
        return;
    auto colour = std::make_shared<PickerColor>();
    auto valid = std::make_shared<bool>(true);
    if (const nlohmann::json* stored = FindAt(page.draft->config, key); stored && stored->is_string())
        PickerColorFromHex(*colour, stored->get<std::string>());

    auto square = ColorSurface::create(colour, false);
    square->setSemanticsLabel("Saturation / Brightness");
    auto strip = ColorSurface::create(colour, true);
    strip->setSemanticsLabel("Hue");
    auto preview = lumo::Container::create();
    preview->setSize(44, 36);
    preview->setCornerRadius(8);
    preview->setBorder(1, page.tintColor);
    preview->setBackgroundColor(PickerColorToColor(*colour));
    auto hex = page.MakeTextField("#RRGGBB");
    hex->setHeight(36);
    hex->setText(PickerColorToHex(*colour));
    auto row = lumo::Row::create({preview, Expand(1, hex)});
    row->setSpacing(12);
    auto body = page.MakeColumn();
    body->addChild(square);
    body->addChild(strip);
    body->addChild(row);

    const std::weak_ptr<ColorSurface> weakSquare = square;
    const std::weak_ptr<ColorSurface> weakStrip = strip;
    const std::weak_ptr<lumo::Container> weakPreview = preview;
    const std::weak_ptr<lumo::TextField> weakHex = hex;
    auto surfaceChanged = [colour, valid, weakSquare, weakStrip, weakPreview, weakHex] {
        *valid = true;
        for (const auto& surface : {weakSquare.lock(), weakStrip.lock()})
            if (surface)
                surface->markNeedsRepaint();
        if (const auto shown = weakPreview.lock())
            shown->setBackgroundColor(PickerColorToColor(*colour));
        if (const auto text = weakHex.lock()) {
            text->setText(PickerColorToHex(*colour));
            MarkField(*text, true, {}, 0);
        }
    };
    square->setOnChange(surfaceChanged);
    strip->setOnChange(surfaceChanged);
    hex->setOnChanged([colour, valid, weakSquare, weakStrip, weakPreview, weakHex](const std::string& text) {
        *valid = PickerColorFromHex(*colour, text);
        if (const auto typed = weakHex.lock())
            MarkField(*typed, *valid, lumo::Color::fromRgb(0xEF4444), 4);
        if (!*valid)
            return;
        for (const auto& surface : {weakSquare.lock(), weakStrip.lock()})
            if (surface)
                surface->markNeedsRepaint();
        if (const auto shown = weakPreview.lock())
            shown->setBackgroundColor(PickerColorToColor(*colour));
    });

    auto apply = [page, key, colour, valid, field, swatch] {
        if (!*valid)
            return false;
        const std::string text = PickerColorToHex(*colour);
        WriteAt(page.draft->config, key, text);
        page.draft->texts[key] = text;
        page.draft->invalidPaths.erase(key);
        if (const auto card = field.lock())
            card->setText(text);
        if (const auto button = swatch.lock())
            button->setColors(Explicit(PickerColorToColor(*colour)), Explicit(PickerColorToColor(*colour)));
        if (page.post)
            page.post(ChangedAt(*page.draft, {key}));
        return true;
    };
    page.Modal(anchor, title, std::string(), body, apply, false, 380, false);
}

}  // namespace quorv::settings
