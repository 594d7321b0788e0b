// The program's native services for the whole test program, as start-up installs them before any
// action runs.
#include <gtest/gtest.h>

#include "actions/commands/default_native_services.h"
#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"

namespace {

class ProgramNativeServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { quorv::NativeActions::Services() = quorv::DefaultNativeServices(config_); }

private:
    // The store the configuration commands read and write (empty: no test loads it).
    quorv::ConfigManager config_;
};

[[maybe_unused]] ::testing::Environment* const kProgramNativeServices =
    ::testing::AddGlobalTestEnvironment(new ProgramNativeServicesEnvironment);

}  // namespace
