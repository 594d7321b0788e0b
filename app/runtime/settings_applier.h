#pragma once
// The settings push: every live window re-reads the current configuration. The main window does it while
// it exists (start-up hands it in through the main window's link); the configuration commands, the
// exclusion rule writes and the settings window ask for it after a change.

namespace quorv {

class SettingsApplier {
public:
    virtual ~SettingsApplier() = default;
    // Pushes the current configuration to the windows. UI thread.
    virtual void ApplySettings() = 0;
};

}  // namespace quorv
