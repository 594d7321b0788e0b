// Input forwarding between two paired services on loopback: the time from the forwarding side's
// mouse hook link taking a move to the controlled side's injector receiving it (p50 and p99 as
// counters), and the wire bytes of one forwarded move with the rate they make at 1000 Hz. The
// reference beside it is one move's record sealed and opened in one thread (the protocol's floor
// without the network).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <random>
#include <thread>

#include "bench/quiet_log.h"
#include "devices/device_system.h"
#include "devices/device_text.h"
#include "devices/input_forwarding.h"
#include "devices/record_protection.h"
#include "devices/rerevire_dozez_manager.h"
#include "devices/service_impl.h"
#include "devices/service_session.h"
#include "devices/x25519_exchange.h"

namespace {

using namespace std::chrono_literals;
using Impl = quorv::RerevireDozezManager::Impl;
using Clock = std::chrono::steady_clock;

// A fixed screen; counts the moves injected.
class CountingInjector final : public quorv::InputInjector {
public:
    bool Key(const quorv::HeldKey&, bool) override { return true; }
    bool Mouse(const std::vector<quorv::MouseInput>& inputs) override {
        for (const auto& input : inputs)
            if (input.kind == quorv::MouseInput::Kind::Move)
                moves.fetch_add(1, std::memory_order_release);
        return true;
    }
    quorv::ScreenPoint CursorPosition() override { return {960, 540}; }
    void SetCursorPosition(quorv::ScreenPoint) override {}
    quorv::InjectionScreen Screen() override { return {0, 0, 1920, 1080}; }
    bool IsKeyDown(std::uint32_t) override { return false; }
    std::uint32_t ScanCodeOf(std::uint32_t) override { return 0; }
    std::atomic<std::uint64_t> moves{0};
};

class BenchSystem final : public quorv::DeviceSystem {
public:
    int VirtualScreenWidth() override { return 1920; }
    int VirtualScreenHeight() override { return 1080; }
    std::vector<quorv::DisplayInfo> EnumerateDisplays() override { return {{"D1", 0, 0, 1920, 1080, true}}; }
    std::optional<std::string> ComputerName() override { return std::string("BENCH"); }
    std::optional<quorv::BgraImage> WallpaperThumbnail() override { return std::nullopt; }
    std::uint32_t ClipboardSequenceNumber() override { return 1; }
    std::optional<std::vector<std::uint8_t>> Protect(const std::vector<std::uint8_t>& plain) override { return plain; }
    std::optional<std::vector<std::uint8_t>> Unprotect(const std::vector<std::uint8_t>& sealed) override {
        return sealed;
    }
    std::vector<std::uint32_t> LocalIPv4Addresses() override { return {}; }
};

struct Side {
    explicit Side(const std::filesystem::path& folder) {
        quorv::DeviceEnvironment environment;
        environment.system = &system;
        environment.readConfig = [] {
            return nlohmann::json{{"rerevire_dozez", {{"enabled", true}, {"clipboard_sync", false}}}};
        };
        environment.postToUi = [](std::function<void()> task) {
            task();
            return true;
        };
        environment.injector = &injector;
        environment.loopbackOnly = true;
        manager = std::make_unique<quorv::RerevireDozezManager>(environment);
        manager->Start(folder);
        impl = manager->Current();
    }
    template <typename Result>
    Result Run(std::function<Result(Impl&)> task) {
        auto promise = std::make_shared<std::promise<Result>>();
        auto future = promise->get_future();
        impl->Post([promise, task](Impl& service) { promise->set_value(task(service)); });
        return future.get();
    }

    BenchSystem system;
    CountingInjector injector;
    std::unique_ptr<quorv::RerevireDozezManager> manager;
    std::shared_ptr<Impl> impl;
};

std::filesystem::path Folder(const char* name) {
    std::random_device random;
    auto path = std::filesystem::temp_directory_path() / ("quorv-forwarding-bench-" + std::to_string(random()) + name);
    std::filesystem::create_directories(path);
    return path;
}

void BM_ForwardedMoveLatency(benchmark::State& state) {
    quorv_bench::SilenceLog();
    const auto folderA = Folder("a");
    const auto folderB = Folder("b");
    {
        Side a(folderA), b(folderB);
        const std::string aId = a.impl->deviceId, bId = b.impl->deviceId;
        const std::uint16_t aPort = a.Run<std::uint16_t>([](Impl& s) { return s.sessionPort; });
        const std::uint16_t bPort = b.Run<std::uint16_t>([](Impl& s) { return s.sessionPort; });
        const auto trust = [](Side& side, const std::string& id, const std::string& fingerprint, std::uint16_t port,
                              double x) {
            side.Run<int>([=](Impl& s) {
                auto& peer = s.PeerRecord(id);
                peer.fingerprint = fingerprint;
                peer.endpoint = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
                peer.port = port;
                peer.x = x;
                s.SaveState();
                return 0;
            });
        };
        trust(a, bId, b.impl->fingerprint, bPort, 1);
        trust(b, aId, a.impl->fingerprint, aPort, -1);
        Side& dialler = quorv::DeviceIdLess(aId, bId) ? a : b;
        const std::string target = &dialler == &a ? bId : aId;
        dialler.Run<int>([target](Impl& s) {
            s.ConnectToPeer(target, false);
            return 0;
        });
        const auto connected = [](Side& side, const std::string& id) {
            return side.Run<bool>([id](Impl& s) { return s.peers.count(id) && s.peers.at(id).connected; });
        };
        const auto deadline = Clock::now() + 10s;
        while (!(connected(a, bId) && connected(b, aId)) && Clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        a.Run<int>([](Impl& s) {
            s.Notify(false);
            return 0;
        });
        b.Run<int>([](Impl& s) {
            s.Notify(false);
            return 0;
        });
        if (!a.impl->OnLocalMouse(quorv::MakeMouseEvent(quorv::kMsgMouseMove, 1919, 540, 0, 0, false, false))) {
            state.SkipWithError("no crossing");
            return;
        }
        const auto entered = Clock::now() + 5s;
        while (b.Run<bool>([](Impl& s) {
            for (const auto& [id, session] : s.controlSessions)
                if (session->enterEdge != 0)
                    return false;
            return true;
        }) && Clock::now() < entered)
            std::this_thread::sleep_for(1ms);

        std::vector<double> latencies;
        // Moves right and left of the park points (960 and 959 by turns), a new position each time
        // (a position reported again carries no motion and sends nothing), so that B's pointer stays
        // near where it entered.
        int count = 0;
        for (auto _ : state) {
            const std::uint64_t before = b.injector.moves.load(std::memory_order_acquire);
            const auto start = Clock::now();
            const int offset = 2 + (count / 2) % 100;
            const int x = count % 2 == 0 ? 960 + offset : 959 - offset;
            ++count;
            a.impl->OnLocalMouse(quorv::MakeMouseEvent(quorv::kMsgMouseMove, x, 540, 0, 0, false, false));
            while (b.injector.moves.load(std::memory_order_acquire) == before) {
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            state.SetIterationTime(seconds);
            latencies.push_back(seconds * 1e6);
        }
        std::sort(latencies.begin(), latencies.end());
        if (!latencies.empty()) {
            state.counters["p50_us"] = latencies[latencies.size() / 2];
            state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
        }
        const nlohmann::json record = {{"type", "mouse"}, {"message", 512}, {"dx", 1}, {"dy", 0}};
        const double bytes = 4 + quorv::RecordProtection::kOverhead + quorv::CanonicalDump(record).size();
        state.counters["wire_bytes_per_move"] = bytes;
        state.counters["kbit_per_s_at_1000Hz"] = bytes * 8 * 1000 / 1000;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folderA, ignored);
    std::filesystem::remove_all(folderB, ignored);
}

// The reference: one move's record serialised, sealed, opened and parsed in one thread.
void BM_SealOpenReference(benchmark::State& state) {
    quorv::RecordProtection sender, receiver;
    const std::vector<std::uint8_t> secret(32, 7), salt(32, 9);
    sender.DeriveKeys(secret, salt, true);
    receiver.DeriveKeys(secret, salt, false);
    int step = 1;
    for (auto _ : state) {
        const auto start = Clock::now();
        const nlohmann::json record = {{"type", "mouse"}, {"message", 512}, {"dx", step}, {"dy", 0}};
        const auto sealed = sender.Seal(quorv::CanonicalDump(record));
        const auto plain = receiver.Open(sealed);
        const auto parsed = nlohmann::json::parse(plain.begin(), plain.end());
        benchmark::DoNotOptimize(parsed);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        step = -step;
    }
}

}  // namespace

BENCHMARK(BM_ForwardedMoveLatency)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_SealOpenReference)->UseManualTime();
