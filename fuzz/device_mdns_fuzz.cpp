// Fuzzes what strangers on the local network send without a session: the first byte chooses a
// multicast DNS datagram into the service's handling (peer table bounded, nothing taken that the
// reader refused), a request head into the wallpaper endpoint's reading, or a response into the
// wallpaper client's check.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "devices/identity_store.h"
#include "devices/mdns_message.h"
#include "devices/service_impl.h"
#include "devices/wallpaper_http.h"
#include "fuzz/fuzz_support.h"

namespace {

using Impl = quorv::RerevireDozezManager::Impl;

std::shared_ptr<Impl> MakeService() {
    fuzz_support::SilenceLog();
    quorv::DeviceEnvironment environment;
    environment.readConfig = [] { return nlohmann::json::object(); };
    environment.postToUi = [](std::function<void()>) { return false; };
    environment.loopbackOnly = true;
    auto service = std::make_shared<Impl>(environment);
    service->identityPath = std::filesystem::temp_directory_path() / ("quorv-mdns-fuzz-" + std::to_string(::getpid())) /
                            quorv::kIdentityFileName;
    service->deviceId = "80000000000000000000000000000000";
    service->deviceName = "fuzz";
    service->enabled.exchange(true);
    return service;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::shared_ptr<Impl> service = MakeService();
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        const quorv::MdnsReading reading = quorv::ReadMdnsMessage(data, size);
        const bool accepted = quorv::IsAcceptableAnnouncement(reading, service->deviceId);
        const std::size_t before = service->peers.size();
        const std::size_t length = std::min(size, service->mdnsBuffer.size());
        std::copy(data, data + length, service->mdnsBuffer.begin());
        // The unspecified source address keeps the service from dialling or downloading.
        service->HandleMdnsMessage(length, asio::ip::udp::endpoint(asio::ip::address_v4::any(), 5353));
        service->ioContext.poll();
        service->ioContext.restart();
        fuzz_support::Check(service->peers.size() <= 64);
        fuzz_support::Check(accepted || service->peers.size() == before);
        fuzz_support::Check(service->peers.count(service->deviceId) == 0);
        fuzz_support::Check(reading.displays.size() <= quorv::kMaxReceivedDisplays);
        if (accepted) {
            const auto& peer = service->peers.at(reading.deviceId);
            fuzz_support::Check(peer.port != 0 && peer.screenWidth >= 1 && peer.screenWidth <= 65535);
        }
    } else if (mode == 1) {
        quorv::IsWallpaperRequest(std::string_view(reinterpret_cast<const char*>(data), size));
        quorv::WallpaperTarget target;
        if (quorv::ParseWallpaperUrl(std::string_view(reinterpret_cast<const char*>(data), size), target)) {
            fuzz_support::Check(target.port != 0 && target.path.starts_with(quorv::kWallpaperPath) &&
                                target.path.find("\r\n") == std::string::npos);
        }
    } else {
        std::vector<std::uint8_t> body;
        if (quorv::WallpaperResponseBody(std::vector<std::uint8_t>(data, data + size), body))
            fuzz_support::Check(body.size() >= 4 && body[0] == 0x89 && body.size() < size);
    }
    return 0;
}
