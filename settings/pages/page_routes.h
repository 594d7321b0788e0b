#pragma once
// The settings window's pages: which builder serves each page id, and the shell made with them.

#include <memory>
#include <string>

#include "settings/framework/settings_shell.h"

namespace quorv::settings {

// The builders of the pages that exist; every other page id gets the generic editor.
const PageRouter& SettingsPageRouter();

// The settings window's content for one build (the host's shell builder).
std::shared_ptr<lumo::Widget> BuildSettingsShell(const Page& page, const std::string& pendingError);

}  // namespace quorv::settings
