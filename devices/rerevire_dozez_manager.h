#pragma once
// The device-sharing service: a thread-safe facade over the worker-side service object. The main
// window starts it with the data folder and stops it once at shutdown; configuration changes and
// the settings window's requests reach it here. The service exists from start when the
// configuration's switch is on, else from the first request that needs it; its network runs only
// while the switch is on. Nothing here throws.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runtime/main_window_services.h"
#include "devices/device_environment.h"

namespace quorv {

class DeviceInputLinks;
class HookLinkSlots;

class RerevireDozezManager : public DeviceSharingControl {
public:
    class Impl;
    using SnapshotCallback = std::function<void(const nlohmann::json& snapshot)>;

    explicit RerevireDozezManager(DeviceEnvironment environment = {});
    ~RerevireDozezManager() override;
    RerevireDozezManager(const RerevireDozezManager&) = delete;
    RerevireDozezManager& operator=(const RerevireDozezManager&) = delete;

    // Replaces the environment (start-up, before Start).
    void SetEnvironment(DeviceEnvironment environment);

    void Start(const std::filesystem::path& dataFolder) override;
    void EnsureRunning();
    void Stop() override;
    bool IsRunning() const;

    void ReloadConfig();
    void SetLayout(const nlohmann::json& entries);
    void RequestSnapshot(SnapshotCallback callback);
    void ConnectToPeer(const std::string& deviceId);
    // The user's answer to the pairing code shown for the device; an answer to a code other than
    // the one its pairing shows now is ignored.
    void RespondToPairing(const std::string& deviceId, const std::string& code, bool accept);
    void Unpair(const std::string& deviceId);

    // The running service or null (read without the mutex).
    std::shared_ptr<Impl> Current() const { return impl_.load(); }

private:
    std::mutex mutex_;
    std::filesystem::path dataFolder_;
    bool stopped_ = false;
    DeviceEnvironment environment_;
    std::atomic<std::shared_ptr<Impl>> impl_;
    std::shared_ptr<DeviceInputLinks> inputLinks_;
    // The slots the links were published to while the service runs (null: none).
    HookLinkSlots* publishedTo_ = nullptr;
    // {"file", "reason"} of an identity file the last start could not use; null otherwise.
    nlohmann::json identityProblem_;
};

// The snapshot given when no service runs (RequestSnapshot adds "identity_problem" {"file", "reason"}
// while the identity file cannot be used).
nlohmann::json EmptyDeviceSnapshot();

}  // namespace quorv
