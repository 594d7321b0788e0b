// Discovery's handling of an announcement with eight displays, once from the same device again and
// again and once from a new device id every time (a flood of spoofed ids), against a plain walk of
// the same datagram that reads each name and record and nothing more (the reference).

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/quiet_log.h"
#include "devices/mdns_message.h"
#include "devices/service_impl.h"

namespace {

using Impl = quorv::RerevireDozezManager::Impl;

quorv::MdnsAnnouncementFields Fields(const std::string& id) {
    quorv::MdnsAnnouncementFields fields;
    fields.deviceId = id;
    fields.deviceName = "Bench laptop";
    fields.fingerprint = std::string(64, 'f');
    fields.sessionPort = 40000;
    fields.wallpaperUrl = "http://" + id + ".local:40001/wallpaper.png?v=0123456789abcdef";
    for (int i = 0; i < 8; ++i)
        fields.displays.push_back({"\\\\.\\DISPLAY" + std::to_string(i + 1), i * 1920, 0, 1920, 1080, i == 0});
    return fields;
}

std::shared_ptr<Impl> Service() {
    quorv_bench::SilenceLog();
    quorv::DeviceEnvironment environment;
    environment.readConfig = [] { return nlohmann::json::object(); };
    environment.postToUi = [](std::function<void()>) { return false; };
    environment.loopbackOnly = true;
    auto service = std::make_shared<Impl>(environment);
    service->deviceId = "00000000000000000000000000000000";
    service->enabled.exchange(true);
    return service;
}

// The unspecified source keeps the service from dialling or downloading.
const asio::ip::udp::endpoint kSender(asio::ip::address_v4::any(), 5353);

void BM_HandleAnnouncement(benchmark::State& state) {
    const auto service = Service();
    const auto datagram = quorv::BuildMdnsAnnouncement(Fields("11111111111111111111111111111111"), 0x0100007F);
    std::memcpy(service->mdnsBuffer.data(), datagram.data(), datagram.size());
    for (auto _ : state) {
        service->HandleMdnsMessage(datagram.size(), kSender);
        benchmark::DoNotOptimize(service->peers.size());
    }
}

void BM_HandleAnnouncementFlood(benchmark::State& state) {
    const auto service = Service();
    // Twice as many ids as unpaired records are kept, so every announcement is from a new device;
    // few enough that the datagrams stay in the cache, as a received one would be.
    std::vector<std::vector<std::uint8_t>> datagrams;
    for (int i = 0; i < 128; ++i) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", i + 1);
        datagrams.push_back(quorv::BuildMdnsAnnouncement(Fields(id), 0x0100007F));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& datagram = datagrams[next++ % datagrams.size()];
        std::memcpy(service->mdnsBuffer.data(), datagram.data(), datagram.size());
        service->HandleMdnsMessage(datagram.size(), kSender);
        benchmark::DoNotOptimize(service->peers.size());
    }
}

void BM_PlainWalkReference(benchmark::State& state) {
    const auto datagram = quorv::BuildMdnsAnnouncement(Fields("11111111111111111111111111111111"), 0x0100007F);
    std::vector<std::uint8_t> buffer(4096);
    std::memcpy(buffer.data(), datagram.data(), datagram.size());
    for (auto _ : state) {
        const std::uint8_t* message = buffer.data();
        const std::size_t size = datagram.size();
        const std::size_t records =
            (message[6] << 8 | message[7]) + (message[8] << 8 | message[9]) + (message[10] << 8 | message[11]);
        std::size_t offset = 12;
        std::string name;
        std::size_t total = 0;
        for (std::size_t i = 0; i < records; ++i) {
            if (!quorv::ReadDnsName(message, size, offset, name) || size - offset < 10)
                break;
            const std::size_t length = message[offset + 8] << 8 | message[offset + 9];
            offset += 10 + length;
            total += name.size() + length;
        }
        benchmark::DoNotOptimize(total);
    }
}

}  // namespace

BENCHMARK(BM_HandleAnnouncement);
BENCHMARK(BM_HandleAnnouncementFlood);
BENCHMARK(BM_PlainWalkReference);
