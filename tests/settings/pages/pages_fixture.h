#pragma once
// The page fixture with the program's own page builders: rebuilds go through the settings page router,
// as in the settings window, and ShowShell builds the whole window content (navigation, header, notices).
//
//   test::PagesFixture f("/general");
//   f.Show();                     // the real builder of "/general" (the generic editor while it has none)

#include <memory>
#include <string>

#include "settings/pages/page_routes.h"
#include "tests/settings/framework/page_fixture.h"

namespace quorv::settings::test {

struct PagesFixture : PageFixture {
    explicit PagesFixture(const std::string& path = "/general", bool dark = false) : PageFixture(path, dark) {
        router = SettingsPageRouter();
    }

    // The window's whole content for page.path, shown and laid out.
    std::shared_ptr<lumo::Widget> ShowShell(const std::string& pendingError = "") {
        ++builds;
        page.draft->listeners.clear();
        page.draft->hotkeyLabels.clear();
        auto shell = BuildSettingsShell(page, pendingError);
        Show(shell);
        rebuild = [this, pendingError] { ShowShell(pendingError); };
        return shell;
    }
};

}  // namespace quorv::settings::test
