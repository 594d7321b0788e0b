#include "devices/device_environment.h"

#include <nlohmann/json.hpp>

#include "devices/device_system.h"
#include "devices/input_injector.h"
#include "devices/shared_clipboard.h"

namespace quorv {

DeviceEnvironment CompleteEnvironment(DeviceEnvironment environment) {
    if (environment.system == nullptr)
        environment.system = &SystemDeviceSystem();
    if (!environment.readConfig)
        environment.readConfig = [] { return nlohmann::json::object(); };
    if (!environment.postToUi)
        environment.postToUi = [](std::function<void()>) { return false; };
    if (!environment.showSnapshot)
        environment.showSnapshot = [](const nlohmann::json&, bool) {};
    if (!environment.showInputRefusedTip)
        environment.showInputRefusedTip = [](InputRefusal) {};
    if (!environment.encodePng)
        environment.encodePng = [](const std::uint8_t*, int, int, int) { return std::vector<std::uint8_t>(); };
    if (!environment.now)
        environment.now = [] { return std::chrono::steady_clock::now(); };
    if (environment.injector == nullptr)
        environment.injector = &SystemInputInjector();
    if (environment.clipboard == nullptr) {
        static EmptySharedClipboard none;
        environment.clipboard = &none;
    }
    if (!environment.postToIoPool)
        environment.postToIoPool = [](std::function<void()>) { return false; };
    if (!environment.postToBackgroundPool)
        environment.postToBackgroundPool = [](std::function<void()>) { return false; };
    return environment;
}

}  // namespace quorv
