#include "devices/rerevire_dozez_manager.h"

#include "app/config/config_sections.h"
#include "devices/device_input_links.h"
#include "devices/device_log.h"
#include "devices/identity_store.h"
#include "devices/service_impl.h"

namespace quorv {

namespace {

// The configuration's switch; a configuration that cannot be read counts as off.
bool SwitchIsOn(const DeviceEnvironment& environment) {
    try {
        const nlohmann::json config = environment.readConfig();
        return config.is_object() && config.contains(kDeviceSharingSection) &&
               config.at(kDeviceSharingSection).value(kEnabledKey, false);
    } catch (...) {
        LogCurrentException("could not read the device-sharing switch");
        return false;
    }
}

}  // namespace

nlohmann::json EmptyDeviceSnapshot() {
    return {{"type", "rerevire_dozez_snapshot"}, {"peers", nlohmann::json::array()}};
}

RerevireDozezManager::RerevireDozezManager(DeviceEnvironment environment) : environment_(std::move(environment)) {}

RerevireDozezManager::~RerevireDozezManager() {
    Stop();
}

void RerevireDozezManager::SetEnvironment(DeviceEnvironment environment) {
    std::lock_guard lock(mutex_);
    environment_ = std::move(environment);
}

void RerevireDozezManager::Start(const std::filesystem::path& dataFolder) {
    DeviceEnvironment environment;
    {
        std::lock_guard lock(mutex_);
        dataFolder_ = dataFolder;
        stopped_ = false;
        environment = CompleteEnvironment(environment_);
    }
    if (SwitchIsOn(environment))
        EnsureRunning();
}

void RerevireDozezManager::EnsureRunning() {
    try {
        std::lock_guard lock(mutex_);
        if (stopped_ || impl_.load() || dataFolder_.empty())
            return;
        auto impl = std::make_shared<Impl>(environment_);
        try {
            impl->Init(dataFolder_);
        } catch (const IdentityFileUnreadable& unreadable) {
            // The settings window says so too; the file stays for the user to repair or remove.
            identityProblem_ = {{"file", unreadable.File()}, {"reason", unreadable.Reason()}};
            LogCurrentException("device sharing could not start");
            return;
        } catch (...) {
            LogCurrentException("device sharing could not start");
            return;
        }
        identityProblem_ = nullptr;
        HookLinkSlots* const hookSlots = impl->environment.hookSlots;
        impl_.store(std::move(impl));
        if (hookSlots != nullptr) {
            if (!inputLinks_)
                inputLinks_ = std::make_shared<DeviceInputLinks>(*this);
            PublishDeviceInputLinks(*hookSlots, inputLinks_);
            publishedTo_ = hookSlots;
        }
    } catch (...) {
        LogCurrentException("device sharing could not start");
    }
}

void RerevireDozezManager::Stop() {
    std::shared_ptr<Impl> impl;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        impl = impl_.exchange(nullptr);
        if (publishedTo_ != nullptr)
            PublishDeviceInputLinks(*publishedTo_, nullptr);
        publishedTo_ = nullptr;
    }
    if (impl)
        impl->Shutdown();
}

bool RerevireDozezManager::IsRunning() const {
    return impl_.load() != nullptr;
}

void RerevireDozezManager::ReloadConfig() {
    if (!IsRunning()) {
        DeviceEnvironment environment;
        {
            std::lock_guard lock(mutex_);
            environment = CompleteEnvironment(environment_);
        }
        if (SwitchIsOn(environment))
            EnsureRunning();
    }
    if (auto impl = impl_.load())
        impl->Post([](Impl& service) { service.Reload(); });
}

void RerevireDozezManager::SetLayout(const nlohmann::json& entries) {
    EnsureRunning();
    auto impl = impl_.load();
    if (!impl || !entries.is_array())
        return;
    impl->Post([entries](Impl& service) { service.ApplyLayoutRequest(entries); });
}

void RerevireDozezManager::RequestSnapshot(SnapshotCallback callback) {
    EnsureRunning();
    auto impl = impl_.load();
    if (!impl) {
        nlohmann::json snapshot = EmptyDeviceSnapshot();
        {
            std::lock_guard lock(mutex_);
            if (!identityProblem_.is_null())
                snapshot["identity_problem"] = identityProblem_;
        }
        if (callback)
            callback(snapshot);
        return;
    }
    impl->Post([callback = std::move(callback)](Impl& service) {
        if (service.enabled.load())
            service.Announce();
        if (callback)
            callback(service.BuildSnapshot());
    });
}

void RerevireDozezManager::ConnectToPeer(const std::string& deviceId) {
    EnsureRunning();
    if (auto impl = impl_.load())
        impl->Post([deviceId](Impl& service) { service.ConnectToPeer(deviceId, true); });
}

void RerevireDozezManager::RespondToPairing(const std::string& deviceId, const std::string& code, bool accept) {
    if (auto impl = impl_.load())
        impl->Post([deviceId, code, accept](Impl& service) { service.RespondToPairing(deviceId, code, accept); });
}

void RerevireDozezManager::Unpair(const std::string& deviceId) {
    if (auto impl = impl_.load())
        impl->Post([deviceId](Impl& service) { service.Unpair(deviceId); });
}

}  // namespace quorv
