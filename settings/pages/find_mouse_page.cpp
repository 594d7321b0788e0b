#include "settings/pages/find_mouse_page.h"

#include "app/config/config_keys.h"
#include "app/config/sections/find_mouse_config.h"
#include "lumo/core/multi_child_widget.h"
#include "settings/pages/number_input.h"

namespace quorv::settings {

void BuildFindMouse(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto main = page.Section(column, "");
    page.Toggle(main, ConfigPointer(kFindMouseSection, kEnabledKey), "settings.nav.find_mouse",
                "settings.general.find_mouse_desc");

    const auto triggers = page.Section(column, "settings.find_mouse.triggers");
    page.Toggle(triggers, ConfigPointer(kFindMouseSection, kFindMouseCtrlKey), "settings.find_mouse.ctrl",
                "settings.find_mouse.ctrl_desc");
    page.Toggle(triggers, ConfigPointer(kFindMouseSection, kFindMouseShakeKey), "settings.find_mouse.shake",
                "settings.find_mouse.shake_desc");

    const auto appearance = page.Section(column, "settings.find_mouse.appearance");
    page.Input(appearance, ConfigPointer(kFindMouseSection, kFindMouseColorKey), "settings.find_mouse.color",
               "settings.find_mouse.color_desc", 0, 0, true);
    using C = FindMouseConfig;
    NumberInput(page, appearance, C::kSection, C::kSize, "settings.find_mouse.size", "settings.find_mouse.size_desc");
    NumberInput(page, appearance, C::kSection, C::kDuration, "settings.find_mouse.duration",
                "settings.find_mouse.duration_desc");
    NumberInput(page, appearance, C::kSection, C::kHoldDuration, "settings.find_mouse.hold_duration",
                "settings.find_mouse.hold_duration_desc");
    NumberInput(page, appearance, C::kSection, C::kShakeThreshold, "settings.find_mouse.threshold",
                "settings.find_mouse.threshold_desc");
    // The title and the colour stay at full width; the four numbers share a wrapping grid.
    page.WrapGrid(appearance, 2, 300);
}

}  // namespace quorv::settings
