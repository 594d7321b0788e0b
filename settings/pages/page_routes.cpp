#include "settings/pages/page_routes.h"

#include "settings/pages/action_editor.h"
#include "settings/pages/actions_page.h"
#include "settings/pages/general_page.h"
#include "settings/pages/gesture_settings_page.h"
#include "settings/pages/hotkeys_page.h"
#include "settings/pages/language_page.h"
#include "settings/pages/schedule_page.h"

namespace quorv::settings {

const PageRouter& SettingsPageRouter() {
    static const PageRouter router = [] {
        PageRouter r;
        r.pages["gesture"] = &BuildGestureSettings;
        r.pages["general"] = &BuildGeneral;
        r.pages["language"] = &BuildLanguage;
        r.pages["schedule"] = &BuildSchedule;
        r.pages["actions"] = &BuildActions;
        r.pages["hotkey_list"] = &BuildHotkeys;
        r.actionEditor = &BuildActionEditor;
        return r;
    }();
    return router;
}

std::shared_ptr<lumo::Widget> BuildSettingsShell(const Page& page, const std::string& pendingError) {
    return BuildShell(page, pendingError, SettingsPageRouter());
}

}  // namespace quorv::settings
