// A 64 MiB file pasted from a paired device: RemoteRead between two services on loopback (ranges
// of 196,608 bytes, several in flight, read from disk into binary range records inside protected
// records, sealed and opened on the services' cipher workers, each service with a file pool of two
// threads as in the program), against two references in one thread: the same bytes sealed and
// opened as they are, and put through Base64, seal, open and decode (how ranges once travelled).
// Then the same read timed in turns with a plain TCP copy of the file over loopback (read from disk
// in ranges of the same size, written to a socket, read into one buffer): the counters give both
// rates, the ratio of the two times and the processor time of a paste beside its wall time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "app/runtime/workers.h"
#include "app/util/text_conversion.h"
#include "devices/device_system.h"
#include "devices/device_text.h"
#include "devices/record_protection.h"
#include "devices/rerevire_dozez_manager.h"
#include "devices/service_impl.h"

namespace {

using Impl = quorv::RerevireDozezManager::Impl;

constexpr std::size_t kPastedFileBytes = 64u * 1024 * 1024;

class BenchDeviceSystem final : public quorv::DeviceSystem {
public:
    int VirtualScreenWidth() override { return 1920; }
    int VirtualScreenHeight() override { return 1080; }
    std::vector<quorv::DisplayInfo> EnumerateDisplays() override { return {{"d", 0, 0, 1920, 1080, true}}; }
    std::optional<std::string> ComputerName() override { return std::string("bench"); }
    std::optional<quorv::BgraImage> WallpaperThumbnail() override { return std::nullopt; }
    std::uint32_t ClipboardSequenceNumber() override { return 1; }
    std::optional<std::vector<std::uint8_t>> Protect(const std::vector<std::uint8_t>& plain) override { return plain; }
    std::optional<std::vector<std::uint8_t>> Unprotect(const std::vector<std::uint8_t>& sealed) override {
        return sealed;
    }
    std::vector<std::uint32_t> LocalIPv4Addresses() override { return {}; }
};

template <typename Result>
Result OnServiceWorker(Impl& impl, std::function<Result(Impl&)> task) {
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    impl.Post([promise, task](Impl& s) { promise->set_value(task(s)); });
    return future.get();
}

// Two paired services on loopback; A offers one file of kPastedFileBytes.
struct PairedServices {
    PairedServices() {
        std::random_device random;
        root = std::filesystem::temp_directory_path() / ("quorv-clipboard-bench-" + std::to_string(random()));
        for (const char* name : {"a", "b"})
            std::filesystem::create_directories(root / name);
        file = root / "pasted.bin";
        std::vector<char> bytes(kPastedFileBytes);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 131 + (i >> 12));
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        a = Start("a");
        b = Start("b");
        const auto trust = [](Impl& self, const Impl& other) {
            OnServiceWorker<int>(self, [&other](Impl& s) {
                auto& peer = s.PeerRecord(other.deviceId);
                peer.fingerprint = other.fingerprint;
                peer.endpoint = asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 0);
                peer.port = other.sessionPort;
                s.SaveState();
                return 0;
            });
        };
        trust(*a, *b);
        trust(*b, *a);
        Impl& dialler = quorv::DeviceIdLess(a->deviceId, b->deviceId) ? *a : *b;
        const std::string target = &dialler == a.get() ? b->deviceId : a->deviceId;
        OnServiceWorker<int>(dialler, [target](Impl& s) {
            s.ConnectToPeer(target, false);
            return 0;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const bool up =
                OnServiceWorker<bool>(*a, [id = b->deviceId](Impl& s) { return s.clipboardSessions.count(id) != 0; }) &&
                OnServiceWorker<bool>(*b, [id = a->deviceId](Impl& s) { return s.clipboardSessions.count(id) != 0; });
            if (up)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        offerId = OnServiceWorker<std::string>(*a, [this](Impl& s) {
            s.PublishLocalOffer(1, quorv::CollectLocalFiles({file}), {});
            return s.currentLocalOffer ? s.currentLocalOffer->offerId : std::string();
        });
    }
    ~PairedServices() {
        for (auto* manager : {&managerA, &managerB})
            if (*manager)
                (*manager)->Stop();
        for (auto* pool : {&poolA, &poolB})
            if (*pool)
                (*pool)->Join();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::shared_ptr<Impl> Start(const char* name) {
        quorv::DeviceEnvironment environment;
        environment.system = &system;
        environment.readConfig = [] { return nlohmann::json{{"rerevire_dozez", {{"enabled", true}}}}; };
        environment.postToUi = [](std::function<void()>) { return false; };
        // A file pool of its own per service, as large as the program's.
        auto& pool = name[0] == 'a' ? poolA : poolB;
        pool = std::make_unique<quorv::ThreadPool>(std::string("io ") + name, 2);
        environment.postToIoPool = [pool = pool.get()](std::function<void()> task) {
            return pool->Post(std::move(task));
        };
        environment.loopbackOnly = true;
        auto& manager = name[0] == 'a' ? managerA : managerB;
        manager = std::make_unique<quorv::RerevireDozezManager>(environment);
        manager->Start(root / name);
        return manager->Current();
    }

    BenchDeviceSystem system;
    std::filesystem::path root;
    std::filesystem::path file;
    std::unique_ptr<quorv::ThreadPool> poolA;
    std::unique_ptr<quorv::ThreadPool> poolB;
    std::unique_ptr<quorv::RerevireDozezManager> managerA;
    std::unique_ptr<quorv::RerevireDozezManager> managerB;
    std::shared_ptr<Impl> a;
    std::shared_ptr<Impl> b;
    std::string offerId;

    // B pastes A's whole file into the buffer; false when the read fails.
    bool PasteWhole(std::vector<std::uint8_t>& buffer) {
        std::uint32_t read = 0;
        const auto result = b->RemoteRead(a->deviceId, offerId, "file", 0, 0, buffer.data(),
                                          static_cast<std::uint32_t>(buffer.size()), &read);
        return result == quorv::kReadOk && read == buffer.size();
    }
};

void BM_RemoteReadBetweenServices(benchmark::State& state) {
    PairedServices pair;
    if (pair.offerId.empty()) {
        state.SkipWithError("the services did not connect");
        return;
    }
    std::vector<std::uint8_t> buffer(kPastedFileBytes);
    for (auto _ : state) {
        if (!pair.PasteWhole(buffer))
            state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kPastedFileBytes));
}

// The cipher work of a read on one core: each range sealed and opened as it is.
void BM_RangeSealOpenReference(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(kPastedFileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
    quorv::RecordProtection sender;
    quorv::RecordProtection receiver;
    const std::vector<std::uint8_t> secret(32, 0x42);
    const std::vector<std::uint8_t> salt(32, 0x17);
    sender.DeriveKeys(secret, salt, true);
    receiver.DeriveKeys(secret, salt, false);
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> opened;
    std::vector<std::uint8_t> out(kPastedFileBytes);
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < bytes.size(); offset += quorv::kMaxReadChunk) {
            const std::size_t n = std::min<std::size_t>(quorv::kMaxReadChunk, bytes.size() - offset);
            sender.SealInto(bytes.data() + offset, n, record);
            receiver.OpenInto(record.data(), record.size(), opened);
            std::copy(opened.begin(), opened.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kPastedFileBytes));
}

// The per-range work of a read in Base64 text without the network, the disk or the other thread.
void BM_EncodeSealOpenDecodeReference(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(kPastedFileBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
    quorv::RecordProtection sender;
    quorv::RecordProtection receiver;
    const std::vector<std::uint8_t> secret(32, 0x42);
    const std::vector<std::uint8_t> salt(32, 0x17);
    sender.DeriveKeys(secret, salt, true);
    receiver.DeriveKeys(secret, salt, false);
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> opened;
    std::vector<std::uint8_t> out(kPastedFileBytes);
    for (auto _ : state) {
        for (std::size_t offset = 0; offset < bytes.size(); offset += quorv::kMaxReadChunk) {
            const std::size_t n = std::min<std::size_t>(quorv::kMaxReadChunk, bytes.size() - offset);
            const std::string text = quorv::EncodeBase64(bytes.data() + offset, n);
            sender.SealInto(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), record);
            receiver.OpenInto(record.data(), record.size(), opened);
            const auto decoded =
                quorv::Base64Decode(std::string_view(reinterpret_cast<const char*>(opened.data()), opened.size()));
            std::copy(decoded.begin(), decoded.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kPastedFileBytes));
}

// The file copied over a plain loopback TCP connection: one thread reads it from disk in ranges and writes them,
// the caller reads them into out. Milliseconds of wall time.
double PlainTcpCopyMs(const std::filesystem::path& file, std::vector<std::uint8_t>& out) {
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    const auto port = acceptor.local_endpoint().port();
    const auto begin = std::chrono::steady_clock::now();
    std::thread sender([&file, port] {
        asio::io_context senderIo;
        asio::ip::tcp::socket socket(senderIo);
        socket.connect(asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
        std::ifstream in(file, std::ios::binary);
        std::vector<char> range(quorv::kMaxReadChunk);
        while (in) {
            in.read(range.data(), static_cast<std::streamsize>(range.size()));
            const auto got = static_cast<std::size_t>(in.gcount());
            if (got == 0)
                break;
            asio::write(socket, asio::buffer(range.data(), got));
        }
    });
    asio::ip::tcp::socket socket(io);
    acceptor.accept(socket);
    asio::read(socket, asio::buffer(out.data(), out.size()));
    sender.join();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void BM_RemoteReadAgainstPlainTcpCopy(benchmark::State& state) {
    PairedServices pair;
    if (pair.offerId.empty()) {
        state.SkipWithError("the services did not connect");
        return;
    }
    std::vector<std::uint8_t> buffer(kPastedFileBytes);
    double remoteMs = 0;
    double remoteCpuMs = 0;
    double tcpMs = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const std::clock_t cpuBegin = std::clock();
        const bool ok = pair.PasteWhole(buffer);
        remoteCpuMs += 1000.0 * static_cast<double>(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
        remoteMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        if (!ok)
            state.SkipWithError("the read failed");
        tcpMs += PlainTcpCopyMs(pair.file, buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    const double n = static_cast<double>(state.iterations());
    const double megabytes = static_cast<double>(kPastedFileBytes) / 1e6;
    state.counters["remote_MBps"] = remoteMs > 0 ? megabytes * n / (remoteMs / 1e3) : 0;
    state.counters["tcp_MBps"] = tcpMs > 0 ? megabytes * n / (tcpMs / 1e3) : 0;
    state.counters["ratio"] = tcpMs > 0 ? remoteMs / tcpMs : 0;
    // Processor time of the whole process (both services, every thread) per paste: above the wall time
    // when the ciphers run on several cores at once.
    state.counters["remote_cpu_ms"] = remoteCpuMs / n;
    state.counters["remote_wall_ms"] = remoteMs / n;
}

}  // namespace

BENCHMARK(BM_RemoteReadBetweenServices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RangeSealOpenReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeSealOpenDecodeReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoteReadAgainstPlainTcpCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
