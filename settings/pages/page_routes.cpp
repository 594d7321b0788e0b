#include "settings/pages/page_routes.h"

#include "settings/pages/device_sharing_page.h"
#include "settings/pages/gesture_settings_page.h"
#include "settings/pages/input_stats_page.h"

namespace quorv::settings {

const PageRouter& SettingsPageRouter() {
    static const PageRouter router = [] {
        PageRouter r;
        r.pages["gesture"] = &BuildGestureSettings;
        r.pages["input_stats"] = &BuildInputStats;
        r.pages["rerevire_dozez"] = &BuildRerevireDozez;
        return r;
    }();
    return router;
}

std::shared_ptr<lumo::Widget> BuildSettingsShell(const Page& page, const std::string& pendingError) {
    return BuildShell(page, pendingError, SettingsPageRouter());
}

}  // namespace quorv::settings
