#pragma once
// The small sections whose scalar keys are switches: "input_stats" and "selection_toolbar".

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"

namespace quorv {

struct InputStatsConfig {
    static constexpr std::string_view kSection = kInputStatsSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, true};

    static SectionSchema Schema() { return {kSection, {kEnabled}}; }
};

// The keys besides the list of buttons.
struct SelectionToolbarConfig {
    static constexpr std::string_view kSection = kSelectionToolbarSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, false};
    static constexpr BoolSetting kAutoCopy{kSelectionAutoCopyKey, false};
    static constexpr BoolSetting kDoubleCtrlC{kSelectionDoubleCtrlCKey, false};

    static SectionSchema Schema() { return {kSection, {kEnabled, kAutoCopy, kDoubleCtrlC}}; }
};

}  // namespace quorv
