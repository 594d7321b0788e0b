#include "settings/pages/page_routes.h"

#include "settings/pages/action_editor.h"
#include "settings/pages/actions_page.h"
#include "settings/pages/device_sharing_page.h"
#include "settings/pages/find_mouse_page.h"
#include "settings/pages/general_page.h"
#include "settings/pages/gesture_list_page.h"
#include "settings/pages/gesture_rules_page.h"
#include "settings/pages/gesture_settings_page.h"
#include "settings/pages/global_block_page.h"
#include "settings/pages/hotkeys_page.h"
#include "settings/pages/input_stats_page.h"
#include "settings/pages/key_echo_page.h"
#include "settings/pages/language_page.h"
#include "settings/pages/schedule_page.h"
#include "settings/pages/screen_edge_page.h"
#include "settings/pages/selection_toolbar_page.h"

namespace quorv::settings {

const PageRouter& SettingsPageRouter() {
    static const PageRouter router = [] {
        PageRouter r;
        r.pages["actions"] = &BuildActions;
        r.pages["find_mouse"] = &BuildFindMouse;
        r.pages["general"] = &BuildGeneral;
        r.pages["gesture"] = &BuildGestureSettings;
        r.pages["gesture_list"] = &BuildGestures;
        r.pages["global"] = &BuildGlobalBlock;
        r.pages["hotkey_list"] = &BuildHotkeys;
        r.pages["input_stats"] = &BuildInputStats;
        r.pages["key_echo"] = &BuildKeyEcho;
        r.pages["language"] = &BuildLanguage;
        r.pages["match_custom"] = &BuildGestureRules;
        r.pages["match_global"] = &BuildGestureRules;
        r.pages["rerevire_dozez"] = &BuildRerevireDozez;
        r.pages["schedule"] = &BuildSchedule;
        r.pages["screen_edge"] = &BuildScreenEdge;
        r.pages["selection_toolbar"] = &BuildSelectionToolbar;
        r.actionEditor = &BuildActionEditor;
        return r;
    }();
    return router;
}

std::shared_ptr<lumo::Widget> BuildSettingsShell(const Page& page, const std::string& pendingError) {
    return BuildShell(page, pendingError, SettingsPageRouter());
}

}  // namespace quorv::settings
