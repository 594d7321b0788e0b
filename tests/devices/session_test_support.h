#pragma once
// One running service on loopback with short timers, the close lines it logs, and the state that
// a peer's messages must not change: the paired list, the layout and the identity file.

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/util/debug_log.h"
#include "device_test_support.h"
#include "devices/identity_store.h"
#include "devices/input_injector.h"
#include "fake_peer.h"
#include "tests/app/util/startup_log_capture.h"

namespace quorv::test {

// Two device ids of the tests' peers.
inline const std::string kPeerId = "00" + std::string(30, 'a');
inline const std::string kOtherId = "00" + std::string(30, 'b');

// Debug-log lines while a test runs (what the program writes to the debug output).
using LogCapture = testing_support::StartupLogCapture;

// Polls the condition until it holds or the step limit passes.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = kStepLimit) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Every session timer at the same duration.
inline SessionTimings UniformTimings(std::chrono::milliseconds duration) {
    SessionTimings timings;
    timings.connect = timings.handshake = timings.pairing = timings.heartbeat = timings.untrustedIdle = duration;
    return timings;
}
// Slow timers, which never fire by accident.
inline SessionTimings SlowTimings() {
    return UniformTimings(std::chrono::seconds(30));
}
// The slow timers but one: a test that waits for that timer meets no other on a busy machine.
inline SessionTimings SlowTimingsWith(std::chrono::milliseconds SessionTimings::*timer,
                                      std::chrono::milliseconds duration) {
    SessionTimings timings = SlowTimings();
    timings.*timer = duration;
    return timings;
}

// Records what the service injects and moves, over a screen the test sets; an injected move places
// the pointer, keys the test holds are down.
class RecordingInjector final : public InputInjector {
public:
    bool Key(const HeldKey& key, bool up) override {
        std::lock_guard lock(mutex);
        keyEvents.push_back({key, up});
        return accepting;
    }
    bool Mouse(const std::vector<MouseInput>& inputs) override {
        std::lock_guard lock(mutex);
        mouseBatches.push_back(inputs);
        for (const MouseInput& input : inputs)
            if (input.kind == MouseInput::Kind::Move)
                cursor = input.point;
        return accepting;
    }
    ScreenPoint CursorPosition() override {
        std::lock_guard lock(mutex);
        return cursor;
    }
    void SetCursorPosition(ScreenPoint point) override {
        std::lock_guard lock(mutex);
        cursor = point;
        placements.push_back(point);
    }
    InjectionScreen Screen() override {
        std::lock_guard lock(mutex);
        return screen;
    }
    bool IsKeyDown(std::uint32_t virtualKey) override {
        std::lock_guard lock(mutex);
        return down.count(virtualKey) != 0;
    }
    std::uint32_t ScanCodeOf(std::uint32_t virtualKey) override {
        std::lock_guard lock(mutex);
        const auto found = scanCodes.find(virtualKey);
        return found == scanCodes.end() ? 0 : found->second;
    }
    bool ForegroundRefusesInput(const PostJob&) override {
        std::lock_guard lock(mutex);
        return refusing;
    }
    InputRefusal DesktopRefusesInput() override {
        std::lock_guard lock(mutex);
        return desktop;
    }

    // The key-ups, and the button bits of each batch of button-ups.
    std::vector<HeldKey> KeyUps() {
        std::lock_guard lock(mutex);
        std::vector<HeldKey> ups;
        for (const auto& [key, up] : keyEvents)
            if (up)
                ups.push_back(key);
        return ups;
    }
    std::vector<std::uint32_t> ButtonUpBatches() {
        std::lock_guard lock(mutex);
        std::vector<std::uint32_t> batches;
        for (const auto& batch : mouseBatches) {
            std::uint32_t bits = 0;
            for (const MouseInput& input : batch)
                if (input.kind == MouseInput::Kind::Up)
                    bits |= input.button;
            if (bits != 0)
                batches.push_back(bits);
        }
        return batches;
    }

    std::mutex mutex;
    InjectionScreen screen{0, 0, 1920, 1080};
    ScreenPoint cursor{960, 540};
    std::set<std::uint32_t> down;
    std::map<std::uint32_t, std::uint32_t> scanCodes;
    bool accepting = true;
    bool refusing = false;  // the window in front runs as administrator
    InputRefusal desktop = InputRefusal::None;  // the computer is locked, another user is at the console
    std::vector<std::pair<HeldKey, bool>> keyEvents;
    std::vector<std::vector<MouseInput>> mouseBatches;
    std::vector<ScreenPoint> placements;
};

// One service with its own data folder.
class ServiceUnderTest {
public:
    using Impl = RerevireDozezManager::Impl;

    // `onWire`: listeners on every interface and multicast discovery on (only inside a private
    // network namespace).
    explicit ServiceUnderTest(SessionTimings timings = SlowTimings(), const std::filesystem::path* folderPath = nullptr,
                              bool onWire = false)
        : timings_(timings), onWire_(onWire) {
        if (folderPath)
            path_ = *folderPath;
        else
            path_ = folder_.path();
        env.SetConfig(DeviceConfig(true));
        Start();
    }
    ~ServiceUnderTest() { Stop(); }

    void Start() {
        DeviceEnvironment environment = env.Make();
        environment.timings = timings_;
        environment.injector = &injector;
        environment.loopbackOnly = !onWire_;
        manager = std::make_unique<RerevireDozezManager>(environment);
        manager->Start(path_);
        impl = manager->Current();
    }
    void Stop() {
        if (manager)
            manager->Stop();
        impl.reset();
        manager.reset();
    }

    template <typename Result>
    Result Run(std::function<Result(Impl&)> task) {
        return OnWorker<Result>(*impl, std::move(task));
    }
    void Do(std::function<void(Impl&)> task) {
        Run<int>([task](Impl& s) {
            task(s);
            return 0;
        });
    }
    std::uint16_t Port() {
        return Run<std::uint16_t>([](Impl& s) { return s.sessionPort; });
    }
    std::string Id() const { return impl->deviceId; }
    std::string Fingerprint() const { return impl->fingerprint; }
    // Pairs the device as if the user had accepted it earlier (saved to the identity file).
    void Trust(const std::string& id, const std::string& fingerprint) {
        Do([id, fingerprint](Impl& s) {
            auto& peer = s.PeerRecord(id);
            peer.fingerprint = fingerprint;
            peer.name = "trusted";
            s.SaveState();
        });
    }
    // Where the service reaches a device (what discovery will fill in).
    void Locate(const std::string& id, std::uint16_t port) {
        Do([id, port](Impl& s) {
            auto& peer = s.PeerRecord(id);
            peer.endpoint = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
            peer.port = port;
        });
    }
    nlohmann::json Snapshot() {
        return Run<nlohmann::json>([](Impl& s) { return s.BuildSnapshot(); });
    }
    nlohmann::json PeerObject(const std::string& id) {
        const nlohmann::json snapshot = Snapshot();
        for (const auto& peer : snapshot["peers"])
            if (peer["device_id"] == id)
                return peer;
        return nullptr;
    }
    // What a peer's refused messages must leave as it was: the paired list, the layout with its
    // revision and author, and the identity file.
    nlohmann::json Tables() {
        auto tables = Run<nlohmann::json>([](Impl& s) {
            nlohmann::json paired = nlohmann::json::object();
            for (const auto& [id, peer] : s.peers)
                if (!peer.fingerprint.empty())
                    paired[id] = peer.fingerprint;
            return nlohmann::json{
                {"paired", paired}, {"layout", s.layout}, {"revision", s.layoutRevision}, {"author", s.layoutAuthor}};
        });
        std::ifstream file(path_ / kIdentityFileName, std::ios::binary);
        tables["file"] = std::string(std::istreambuf_iterator<char>(file), {});
        return tables;
    }
    // The user's answer to the pairing code the device page shows for the device.
    void Answer(const std::string& id, bool accept) {
        const nlohmann::json peer = PeerObject(id);
        const std::string code = peer.is_object() ? peer.value("pairing_code", std::string()) : std::string();
        manager->RespondToPairing(id, code, accept);
    }
    bool HasControl(const std::string& id) {
        return Run<bool>([id](Impl& s) { return s.controlSessions.count(id) != 0; });
    }
    bool HasClipboard(const std::string& id) {
        return Run<bool>([id](Impl& s) { return s.clipboardSessions.count(id) != 0; });
    }
    const std::filesystem::path& DataFolder() const { return path_; }

    TestEnvironment env;
    RecordingInjector injector;
    std::unique_ptr<RerevireDozezManager> manager;
    std::shared_ptr<Impl> impl;

private:
    TempFolder folder_;
    std::filesystem::path path_;
    SessionTimings timings_;
    bool onWire_ = false;
};

// A closing line of the service for the reason.
inline bool ClosedWith(const LogCapture& log, std::string_view reason) {
    return log.Contains(std::string("closed: ") + std::string(reason) + " (");
}

}  // namespace quorv::test
