#pragma once
// The system's save and open dialogs for exporting and importing the configuration file.

#include <windows.h>

#include <filesystem>
#include <optional>

#include "settings/framework/settings_window_environment.h"

namespace quorv {

// The chosen path, or nothing when the user cancels. The dialog starts in startFolder when it is set;
// the save dialog suggests a file name with today's date.
std::optional<std::filesystem::path> ChooseConfigFile(HWND owner, settings::ConfigFileDialog kind,
                                                      const std::filesystem::path& startFolder);

}  // namespace quorv
