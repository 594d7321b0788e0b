#include "capture/surface/image_toolbar_model.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/i18n/translator.h"
#include "app/resources/resource_manager.h"
#include "capture/surface/image_toolbar_layout.h"
#include "lumo/platform/image.h"
#include "overlays/shared/text_replace.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {

namespace {

constexpr const char* kIconFile = "screenshot_toolbar_icons.json";
constexpr std::string_view kIconKeyPrefix = "btn-";

struct NamedText {
    const char* name;
    const char* text;
};

// Texts shown when the language tables hold none for a name.
constexpr NamedText kToolbarFallbacks[] = {
    {"edit-rect", "Rectangle"},
    {"edit-ellipse", "Ellipse"},
    {"edit-arrow", "Arrow"},
    {"edit-line", "Line"},
    {"edit-brush", "Brush"},
    {"edit-text", "Text"},
    {"edit-mosaic", "Mosaic"},
    {"edit-undo", "Undo (Ctrl+Z)"},
    {"edit-redo", "Redo (Ctrl+Y)"},
    {"ocr", "Recognize Text"},
    {"qr", "Scan QR Code"},
    {"pin", "Pin to Screen"},
    {"crop", "Crop Lock"},
    {"long-screenshot", "Long Screenshot"},
    {"zoom-original", "Original Size"},
    {"save", "Save (Ctrl+S)"},
    {"cancel", "Cancel (Esc)"},
    {"done-copy", "Done & Copy (Enter)"},
    {"window-minimize", "Minimize"},
    {"window-maximize", "Maximize / Restore"},
    {"window-close", "Close"},
};

constexpr NamedText kOptionFallbacks[] = {
    {"stroke_small", "Thin"}, {"stroke_medium", "Medium"}, {"stroke_large", "Thick"},
    {"red", "Red"},           {"green", "Green"},          {"blue", "Blue"},
    {"yellow", "Yellow"},     {"magenta", "Magenta"},      {"cyan", "Cyan"},
    {"white", "White"},       {"black", "Black"},          {"pixel", "Pixelate"},
    {"blur", "Blur"},
};

std::string FallbackOf(const NamedText* table, std::size_t count, const std::string& name) {
    for (std::size_t i = 0; i < count; ++i)
        if (name == table[i].name)
            return table[i].text;
    return name;
}

std::string TooltipKey(const std::string& name) {
    if (name == "window-close")
        return "settings.common.close";
    if (name == "window-minimize")
        return "actions.minimize_window";
    if (name == "window-maximize")
        return "actions.maximize_restore";
    std::string id = name;
    std::replace(id.begin(), id.end(), '-', '_');
    return "screenshot.toolbar." + id + "_tooltip";
}

// The colour an icon's "currentColor" becomes.
const char* IconColor(const std::string& name, bool dark) {
    if (name == "done-copy")
        return "#ffffff";
    if (name == "cancel")
        return dark ? "#fb7185" : "#f43f5e";
    return dark ? "#f5f5f5" : "#18181b";
}

}  // namespace

ImageToolbarModel BuildImageToolbarModel(const ConfigManager& config, const ResourceManager& resources,
                                         const Translator& texts) {
    const ThemePalette palette(config, "screenshot");
    std::optional<ResourceView> icons = resources.Get(kIconFile);
    if (!icons)
        throw std::runtime_error("Missing screenshot toolbar icons");
    return BuildImageToolbarModel(icons->text(), palette.dark, texts);
}

ImageToolbarModel BuildImageToolbarModel(std::string_view iconFile, bool dark, const Translator& language) {
    const ThemePalette palette = ThemePalette::Of(dark);
    ImageToolbarModel model;
    model.dark = dark;
    model.title = language.Translate("image_editor.title", "Edit Image");
    model.panelColor = dark ? lumo::Color{24.0f / 255.0f, 24.0f / 255.0f, 28.0f / 255.0f, 0.846f}
                            : lumo::Color{1.0f, 1.0f, 1.0f, 0.79f};
    model.textColor = palette.text;
    model.borderColor = palette.border;

    const nlohmann::json icons = nlohmann::json::parse(iconFile);
    if (!icons.is_object())
        throw std::runtime_error("Invalid screenshot toolbar icon");
    for (const auto& [key, value] : icons.items()) {
        // The key's first four characters are the "btn-" prefix.
        const std::string name = key.substr(kIconKeyPrefix.size());
        model.tooltips[name] =
            language.Translate(TooltipKey(name), FallbackOf(kToolbarFallbacks, std::size(kToolbarFallbacks), name));
        if (!value.is_string())
            throw std::runtime_error("Invalid screenshot toolbar icon");
        const std::string svg = ReplaceAllText(value.get<std::string>(), "currentColor", IconColor(name, dark));
        std::shared_ptr<lumo::Image> image = lumo::Image::fromData(svg.data(), svg.size());
        if (!image || image->empty() || image->width() <= 0.0f || image->height() <= 0.0f)
            throw std::runtime_error("Invalid screenshot toolbar icon");
        model.icons[name] = std::move(image);
    }
    for (const ImageOptionEntry& option : kImageOptionEntries) {
        model.tooltips[option.name] =
            language.Translate(std::string("screenshot.options.") + option.name,
                               FallbackOf(kOptionFallbacks, std::size(kOptionFallbacks), option.name));
    }
    return model;
}

}  // namespace quorv
