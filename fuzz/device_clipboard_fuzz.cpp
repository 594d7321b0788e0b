// Fuzzes what a paired peer's clipboard messages reach: the checks of a "clipboard_offer" and the
// answer to a "clipboard_read" against a published offer of one file and one format. The input is
// JSON text; its first byte chooses which of the two it goes to.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include "app/util/debug_log.h"
#include "devices/device_environment.h"
#include "devices/service_session.h"
#include "devices/shared_clipboard.h"
#include "fuzz/fuzz_support.h"

namespace {

using Impl = quorv::RerevireDozezManager::Impl;

struct ClipboardFuzzService {
    ClipboardFuzzService() {
        fuzz_support::SilenceLog();
        folder = std::filesystem::temp_directory_path() / "quorv-clipboard-fuzz";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "listed.bin", std::ios::binary) << std::string(300000, 'x');
        quorv::DeviceEnvironment environment;
        environment.readConfig = [] { return nlohmann::json::object(); };
        environment.postToUi = [](std::function<void()>) { return false; };
        environment.postToIoPool = [](std::function<void()> task) {
            task();
            return true;
        };
        environment.loopbackOnly = true;
        impl = std::make_shared<Impl>(environment);
        impl->random.Seed("quorv clipboard fuzz");
        session = std::make_shared<Impl::Session>(impl->ioContext, impl, *impl->environment.injector,
                                                  impl->environment.timings);
        session->peerDeviceId = "00aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
        impl->PublishLocalOffer(1, quorv::CollectLocalFiles({folder / "listed.bin"}), {{13, "", 64}});
        // A known id, so that inputs can name the offer.
        const auto offer = impl->currentLocalOffer;
        impl->localOffers.clear();
        offer->offerId = "offer";
        impl->localOffers[offer->offerId] = offer;
    }

    std::filesystem::path folder;
    std::shared_ptr<Impl> impl;
    std::shared_ptr<Impl::Session> session;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ClipboardFuzzService service;
    if (size == 0)
        return 0;
    const nlohmann::json message = nlohmann::json::parse(data + 1, data + size, nullptr, false);
    if (message.is_discarded() || !message.is_object())
        return 0;
    try {
        if ((data[0] & 1) != 0) {
            std::string reason;
            std::uint32_t next = 0xC000;
            quorv::CheckRemoteOffer(
                message, [&](const std::string&) { return next++; }, reason);
        } else {
            service.impl->HandleClipboardReadRequest(service.session, message);
            service.impl->ioContext.poll();
            service.impl->ioContext.restart();
        }
    } catch (const nlohmann::json::exception&) {
        // A member of the wrong type: the session would close with the exception's text.
    }
    return 0;
}
