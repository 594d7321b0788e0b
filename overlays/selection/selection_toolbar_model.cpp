#include "overlays/selection/selection_toolbar_model.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/config/config_keys.h"
#include "app/util/debug_log.h"
#include "overlays/shared/text_replace.h"

namespace quorv {

std::vector<ToolbarButton> ReadToolbarButtons(const nlohmann::json& config) {
    std::vector<ToolbarButton> buttons;
    if (!config.is_object()) {
        return buttons;
    }
    const auto section = config.find(kSelectionToolbarSection);
    if (section == config.end() || !section->is_object()) {
        return buttons;
    }
    const auto list = section->find(kSelectionButtonsKey);
    if (list == section->end() || !list->is_array()) {
        return buttons;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        if (!entry.is_object()) {
            LogFormat("[SelectionToolbar] button {} is not an object; skipped", i);
            continue;
        }
        const auto enabled = entry.find("enabled");
        if (enabled == entry.end() || !enabled->is_boolean()) {
            LogFormat("[SelectionToolbar] button {} has no boolean \"enabled\"; skipped", i);
            continue;
        }
        const auto action = entry.find("action");
        if (!enabled->get<bool>() || action == entry.end() || !action->is_string() ||
            action->get_ref<const std::string&>().empty()) {
            continue;
        }
        const auto icon = entry.find("icon");
        buttons.push_back({action->get<std::string>(), icon != entry.end() && icon->is_string()
                                                           ? icon->get<std::string>()
                                                           : std::string(kToolbarFallbackIcon)});
    }
    return buttons;
}

std::string ToolbarIconSvg(const nlohmann::json& iconSet, const std::string& name) {
    if (iconSet.is_object()) {
        for (const std::string& key : {name, std::string(kToolbarFallbackIcon)}) {
            const auto found = iconSet.find(key);
            if (found != iconSet.end() && found->is_string()) {
                return found->get<std::string>();
            }
        }
    }
    throw std::runtime_error("Missing selection toolbar fallback icon");
}

std::string ColourToolbarIcon(std::string svg, bool dark) {
    return ReplaceAllText(std::move(svg), "currentColor", dark ? "#f5f5f5" : "#18181b");
}

ToolbarCard ComputeToolbarCard(std::size_t buttons, int workWidth, float scale) {
    const float s = scale > 0 ? scale : 1.0f;
    float row = 0;
    if (buttons > 0) {
        row =
            static_cast<float>(buttons) * kToolbarButtonSize + static_cast<float>(buttons - 1) * kToolbarButtonSpacing;
    }
    const float available = std::max(static_cast<float>(workWidth) / s - 24.0f, 1.0f);
    ToolbarCard card;
    card.contentWidth = row + 12.0f;
    card.scrolls = card.contentWidth > available;
    card.width = std::min(card.contentWidth, available);
    card.height = card.scrolls ? 58.0f : 46.0f;
    return card;
}

ToolbarWindow PlaceToolbarWindow(const ScreenRect& work, const ScreenRect& card, const ToolbarCard& size, float scale,
                                 float tooltipTextWidth) {
    const float s = scale > 0 ? scale : 1.0f;
    const float workWidth = static_cast<float>(work.right - work.left);
    const float forTooltip =
        std::isfinite(tooltipTextWidth) ? std::min(std::ceil(tooltipTextWidth) + 36.0f, kToolbarWindowMaxWidth) : 0.0f;
    ToolbarWindow window;
    window.width = static_cast<int>(
        std::ceil(std::min(workWidth / s, std::max({size.width + 40.0f, 240.0f, forTooltip})) * s));
    const int cardWidth = card.right - card.left;
    window.left = std::clamp(card.left + (cardWidth - window.width) / 2, work.left,
                             std::max(work.left, work.right - window.width));
    const int band = static_cast<int>(std::ceil(40.0f * s));
    window.top = card.top - band;
    window.height = static_cast<int>(std::ceil((size.height + 80.0f) * s));
    window.tooltipY = window.top < work.top ? static_cast<float>(band) / s + size.height + 8.0f : 8.0f;
    window.cardLeft = static_cast<float>(card.left - window.left) / s;
    window.cardTop = static_cast<float>(band) / s;
    return window;
}

}  // namespace quorv
