#include "settings/pages/page_routes.h"

#include "settings/pages/gesture_list_page.h"
#include "settings/pages/gesture_rules_page.h"
#include "settings/pages/gesture_settings_page.h"

namespace quorv::settings {

const PageRouter& SettingsPageRouter() {
    static const PageRouter router = [] {
        PageRouter r;
        r.pages["gesture"] = &BuildGestureSettings;
        r.pages["gesture_list"] = &BuildGestures;
        r.pages["match_global"] = &BuildGestureRules;
        r.pages["match_custom"] = &BuildGestureRules;
        return r;
    }();
    return router;
}

std::shared_ptr<lumo::Widget> BuildSettingsShell(const Page& page, const std::string& pendingError) {
    return BuildShell(page, pendingError, SettingsPageRouter());
}

}  // namespace quorv::settings
