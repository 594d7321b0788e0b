#pragma once
// Shared fixtures of the device-sharing tests: a private data folder, a steerable system adapter,
// a UI queue the test drains itself, and a way to run code on a service's worker and wait for it.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "devices/device_environment.h"
#include "devices/device_system.h"
#include "devices/rerevire_dozez_manager.h"
#include "devices/service_impl.h"
#include "fake_clipboard.h"
#include "step_limit.h"

namespace quorv::test {

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("quorv-devices-" + std::to_string(random()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Answers that tests set; protection is reversible and marks its output so tests can tell.
class FakeDeviceSystem final : public DeviceSystem {
public:
    int screenWidth = 2560;
    int screenHeight = 1440;
    std::vector<DisplayInfo> displays{{"\\\\.\\DISPLAY1", 0, 0, 2560, 1440, true}};
    std::optional<std::string> computerName = std::string("DESK-7");
    std::optional<BgraImage> wallpaper;
    std::atomic<std::uint32_t> clipboardSequence{41};
    bool protectionWorks = true;

    int VirtualScreenWidth() override { return screenWidth; }
    int VirtualScreenHeight() override { return screenHeight; }
    std::vector<DisplayInfo> EnumerateDisplays() override { return displays; }
    std::optional<std::string> ComputerName() override { return computerName; }
    std::optional<BgraImage> WallpaperThumbnail() override { return wallpaper; }
    std::uint32_t ClipboardSequenceNumber() override { return clipboardSequence; }
    std::optional<std::vector<std::uint8_t>> Protect(const std::vector<std::uint8_t>& plain) override {
        if (!protectionWorks)
            return std::nullopt;
        std::vector<std::uint8_t> sealed{'P', 'R', 'O', 'T'};
        for (std::uint8_t byte : plain)
            sealed.push_back(byte ^ 0x5a);
        return sealed;
    }
    std::optional<std::vector<std::uint8_t>> Unprotect(const std::vector<std::uint8_t>& sealed) override {
        if (!protectionWorks || sealed.size() < 4 || sealed[0] != 'P' || sealed[1] != 'R')
            return std::nullopt;
        std::vector<std::uint8_t> plain;
        for (std::size_t i = 4; i < sealed.size(); ++i)
            plain.push_back(sealed[i] ^ 0x5a);
        return plain;
    }
    std::vector<std::uint32_t> LocalIPv4Addresses() override {
        std::lock_guard lock(addressMutex_);
        return addresses_;
    }
    bool WatchAddressChanges(std::function<void()> changed) override {
        std::lock_guard lock(addressMutex_);
        addressWatcher_ = std::move(changed);
        return true;
    }
    void StopWatchingAddresses() override {
        std::lock_guard lock(addressMutex_);
        addressWatcher_ = nullptr;
    }
    // Replaces the addresses and reports the change as the system does, from the calling thread; false when
    // nobody watches.
    bool ChangeAddresses(std::vector<std::uint32_t> addresses) {
        std::function<void()> watcher;
        {
            std::lock_guard lock(addressMutex_);
            addresses_ = std::move(addresses);
            watcher = addressWatcher_;
        }
        if (watcher)
            watcher();
        return static_cast<bool>(watcher);
    }
    bool Watched() {
        std::lock_guard lock(addressMutex_);
        return static_cast<bool>(addressWatcher_);
    }
    // An IPv4 address in network byte order.
    static std::uint32_t Ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        std::uint32_t value = 0;
        auto* bytes = reinterpret_cast<std::uint8_t*>(&value);
        bytes[0] = a;
        bytes[1] = b;
        bytes[2] = c;
        bytes[3] = d;
        return value;
    }

private:
    std::mutex addressMutex_;
    std::vector<std::uint32_t> addresses_;
    std::function<void()> addressWatcher_;
};

// UI tasks queue here until the test runs them.
class FakeUi {
public:
    bool Post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        if (!accepting)
            return false;
        tasks_.push_back(std::move(task));
        return true;
    }
    std::size_t Pending() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    void RunAll() {
        std::vector<std::function<void()>> tasks;
        {
            std::lock_guard lock(mutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task();
    }
    bool accepting = true;

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

struct Shown {
    nlohmann::json snapshot;
    bool bringForward = false;
};

// A configuration document with the device-sharing section.
inline nlohmann::json DeviceConfig(bool enabled, const std::string& name = "") {
    return {{"rerevire_dozez", {{"enabled", enabled}, {"device_name", name}, {"clipboard_sync", true}}}};
}

// An environment over the fakes: loopback listeners, a configuration the test changes, a clock the
// test moves, a PNG encoder that records the image size it was given.
struct TestEnvironment {
    FakeDeviceSystem system;
    FakeClipboard clipboard{system.clipboardSequence};
    // Set before a (re)start to use a real clipboard in place of the fake.
    SharedClipboard* systemClipboard = nullptr;
    FakeUi ui;
    std::mutex mutex;
    nlohmann::json config = DeviceConfig(false);
    std::vector<Shown> shown;
    int refusedInputTips = 0;
    std::vector<InputRefusal> refusedInputReasons;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point(std::chrono::hours(1000));
    // Walks dropped folders and reads files for peers; joined first, while the fakes are still there.
    ThreadPool io{"device test io", 2};

    void SetConfig(nlohmann::json value) {
        std::lock_guard lock(mutex);
        config = std::move(value);
    }

    DeviceEnvironment Make() {
        DeviceEnvironment environment;
        environment.system = &system;
        environment.readConfig = [this] {
            std::lock_guard lock(mutex);
            return config;
        };
        environment.postToUi = [this](std::function<void()> task) { return ui.Post(std::move(task)); };
        environment.showSnapshot = [this](const nlohmann::json& snapshot, bool bringForward) {
            shown.push_back({snapshot, bringForward});
        };
        environment.showInputRefusedTip = [this](InputRefusal refusal) {
            ++refusedInputTips;
            refusedInputReasons.push_back(refusal);
        };
        environment.encodePng = [](const std::uint8_t*, int width, int height, int stride) {
            // "PNG" of the size, enough to see what was encoded.
            std::string text =
                "png:" + std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(stride);
            return std::vector<std::uint8_t>(text.begin(), text.end());
        };
        environment.now = [this] {
            std::lock_guard lock(mutex);
            return now;
        };
        environment.clipboard = systemClipboard != nullptr ? systemClipboard : &clipboard;
        environment.postToIoPool = PostTo(io);
        environment.loopbackOnly = true;
        return environment;
    }
};

// Runs `task` on the service's worker and waits for it (the step limit at most).
template <typename Result>
Result OnWorker(RerevireDozezManager::Impl& impl, std::function<Result(RerevireDozezManager::Impl&)> task) {
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    impl.Post([promise, task](RerevireDozezManager::Impl& service) { promise->set_value(task(service)); });
    if (future.wait_for(kStepLimit) != std::future_status::ready) {
        ADD_FAILURE() << "the service's worker did not answer";
        return Result{};
    }
    return future.get();
}

// The snapshot a request delivers on the worker (the step limit at most).
inline nlohmann::json RequestSnapshotAndWait(RerevireDozezManager& manager) {
    auto promise = std::make_shared<std::promise<nlohmann::json>>();
    auto future = promise->get_future();
    manager.RequestSnapshot([promise](const nlohmann::json& snapshot) { promise->set_value(snapshot); });
    if (future.wait_for(kStepLimit) != std::future_status::ready) {
        ADD_FAILURE() << "no snapshot";
        return nullptr;
    }
    return future.get();
}

}  // namespace quorv::test
