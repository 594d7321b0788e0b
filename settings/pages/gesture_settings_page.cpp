#include "settings/pages/gesture_settings_page.h"

#include "app/config/config_keys.h"
#include "app/config/sections/gesture_config.h"
#include "lumo/core/multi_child_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/pages/number_input.h"

namespace quorv::settings {
namespace {

constexpr float kDisabledOpacity = 0.55f;

// The result position is offered only while the recognition result is shown.
void FollowShowResult(const Draft& draft, const std::shared_ptr<lumo::Column>& positionRow) {
    const bool shown = ReadAs<bool>(draft.config, ConfigPointer(GestureConfig::kSection, GestureConfig::kShowResult.name),
                                    GestureConfig::kShowResult.fallback);
    SetSubtreeEnabled(positionRow, shown);
    positionRow->setOpacity(shown ? 1.0f : kDisabledOpacity);
}

}  // namespace

void BuildGestureSettings(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto main = page.Section(column, "");
    page.Toggle(main, ConfigPointer(kGestureSection, kEnabledKey), "settings.nav.gesture",
                "settings.general.gestures_desc");

    const auto recognition = page.Section(column, "settings.gesture.recognition");
    using C = GestureConfig;
    NumberInput(page, recognition, C::kSection, C::kSensitivity, "settings.gesture.sensitivity",
                "settings.gesture.sensitivity_desc");
    NumberInput(page, recognition, C::kSection, C::kStationaryTimeout, "settings.gesture.stationary_timeout",
                "settings.gesture.stationary_timeout_desc");
    NumberInput(page, recognition, C::kSection, C::kStartDistance, "settings.gesture.start_distance",
                "settings.gesture.start_distance_desc");

    const auto appearance = page.Section(column, "settings.gesture.appearance");
    page.Input(appearance, ConfigPointer(kGestureSection, kGestureColorKey), "settings.gesture.color",
               "settings.gesture.color_desc", 0, 0, true);
    page.Input(appearance, ConfigPointer(kGestureSection, kGestureMatchColorKey), "settings.gesture.match_color",
               "settings.gesture.match_color_desc", 0, 0, true);
    NumberInput(page, appearance, C::kSection, C::kWidth, "settings.gesture.width", "settings.gesture.width_desc");

    const auto behavior = page.Section(column, "settings.gesture.behavior");
    page.Toggle(behavior, ConfigPointer(kGestureSection, kGestureShowTrailKey), "settings.gesture.show_trail",
                "settings.gesture.show_trail_desc");
    const auto positionRow = page.MakeColumn();
    page.Toggle(behavior, ConfigPointer(kGestureSection, kGestureShowResultKey), "settings.gesture.show_result",
                "settings.gesture.show_result_desc",
                [draft = page.draft, weak = std::weak_ptr<lumo::Column>(positionRow)] {
                    if (const auto row = weak.lock())
                        FollowShowResult(*draft, row);
                });
    page.Choice(positionRow, ConfigPointer(kGestureSection, kGestureResultPositionKey),
                "settings.gesture.result_position", "settings.gesture.result_position_desc",
                {{"top", page.tr("settings.gesture.result_position_top")},
                 {"middle", page.tr("settings.gesture.result_position_middle")},
                 {"bottom", page.tr("settings.gesture.result_position_bottom")}});
    behavior->addChild(positionRow);
    FollowShowResult(*page.draft, positionRow);
    page.Toggle(behavior, ConfigPointer(kGestureSection, kGestureAddModeKey), "settings.gesture.add_mode",
                "settings.gesture.add_mode_desc");
}

}  // namespace quorv::settings
