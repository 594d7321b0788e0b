#include "settings/framework/navigation_table.h"

#include <algorithm>

namespace quorv::settings {

const std::vector<NavEntry>& NavEntries() {
    static const std::vector<NavEntry> entries = {
        {"general", "settings.nav.general", "settings.nav.general"},
        {"global", "settings.nav.global_block", ""},
        {"actions", "settings.nav.actions", ""},
        {"gesture", "settings.nav.gesture_settings", "settings.nav.gesture"},
        {"gesture_list", "settings.nav.gesture_list", ""},
        {"match_global", "settings.nav.gesture_global", ""},
        {"match_custom", "settings.nav.gesture_custom", ""},
        {"find_mouse", "settings.nav.find_mouse", "settings.nav.utilities"},
        {"selection_toolbar", "settings.nav.selection_toolbar", ""},
        {"screen_edge", "settings.nav.screen_edge", ""},
        {"rerevire_dozez", "settings.nav.rerevire_dozez", ""},
        {"hotkey_list", "settings.nav.hotkeys", ""},
        {"schedule", "settings.nav.schedule", ""},
        {"key_echo", "settings.nav.key_echo", ""},
        {"input_stats", "settings.nav.input_stats", ""},
        {"language", "settings.nav.language", "settings.nav.language"},
    };
    return entries;
}

bool IsNavigationId(std::string_view id) {
    const auto& entries = NavEntries();
    return std::any_of(entries.begin(), entries.end(), [id](const NavEntry& e) { return e.id == id; });
}

}  // namespace quorv::settings
