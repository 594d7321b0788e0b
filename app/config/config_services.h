#pragma once
// What the configuration store needs of the program around it: the UI thread (where it writes its file and
// tells its section listeners) and the error reports. Start-up hands them to the store
// (ConfigManager::SetServiceHooks) before the configuration is loaded; the store skips a hook left empty (a
// test that runs without that service). The services that re-read their settings listen to their sections
// instead (ConfigManager::ListenToSections, config_followers.h).

#include <functional>
#include <string>

namespace quorv {

struct ConfigServiceHooks {
    // UI-thread dispatch: whether the caller runs on the UI thread, and posting a task there (false
    // when it could not be posted, e.g. before the main window exists).
    std::function<bool()> isOnUiThread;
    std::function<bool(std::function<void()>)> postToUi;

    // Error reports: record an event (category, name, detail).
    std::function<void(std::string category, std::string name, std::string detail)> recordEvent;
};

}  // namespace quorv
