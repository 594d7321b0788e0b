// Fuzzes what a paired peer's clipboard messages reach: the checks of a "clipboard_offer", the
// answer to a "clipboard_read" against a published offer of one file and one format, and a range
// record answering a read of this side. An input that begins with the range record's tag is such a
// record whole; otherwise it is JSON text after a first byte that chooses between the other two.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/util/debug_log.h"
#include "devices/clipboard_range_record.h"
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

// A range record read and handed to a read of 1,000 bytes waiting under its request id: it lands
// whole when it fits, fails the read otherwise, and never writes past the buffer.
void FuzzRangeRecord(ClipboardFuzzService& service, std::string_view plaintext) {
    quorv::RangeRecord range;
    const std::string_view refusal = quorv::ReadRangeRecord(plaintext, range);
    fuzz_support::Check(refusal.empty() ==
                        (plaintext.size() > quorv::kRangeRecordHeader && plaintext.size() <= quorv::kMaxRangeRecord));
    if (!refusal.empty())
        return;
    std::vector<std::uint8_t> buffer(1000);
    auto waiter = std::make_shared<quorv::PendingFileRead>();
    waiter->deviceId = service.session->peerDeviceId;
    waiter->destination = buffer.data();
    waiter->capacity = static_cast<std::uint32_t>(buffer.size());
    service.impl->pendingReads[range.requestId] = waiter;
    service.impl->CompleteRemoteRange(service.session, range);
    fuzz_support::Check(waiter->done && service.impl->pendingReads.empty());
    const bool fits = range.bytes.size() <= buffer.size();
    fuzz_support::Check(waiter->success == fits);
    if (fits) {
        fuzz_support::Check(waiter->received == range.bytes.size());
        fuzz_support::Check(std::equal(range.bytes.begin(), range.bytes.end(), buffer.begin(),
                                       [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ClipboardFuzzService service;
    if (size == 0)
        return 0;
    if (data[0] == quorv::kRangeRecordTag) {
        FuzzRangeRecord(service, std::string_view(reinterpret_cast<const char*>(data), size));
        return 0;
    }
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
