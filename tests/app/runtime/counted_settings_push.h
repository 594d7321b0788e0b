#pragma once
// Counts the settings pushes a feature asks for instead of pushing them (the feature tests).

#include "app/runtime/settings_applier.h"

namespace quorv::testing_support {

class CountedSettingsPush final : public SettingsApplier {
public:
    void ApplySettings() override { ++count; }
    int count = 0;
};

}  // namespace quorv::testing_support
