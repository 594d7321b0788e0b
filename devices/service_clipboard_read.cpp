// Remote clipboard reads: the requesting side sends ranges of at most 196,608 bytes, several ahead,
// and blocks for each answer in turn (30 s at most each), whose bytes are copied straight into the
// caller's buffer; the offering side checks a request against the offer, reads the range of a
// clipboard format on the UI thread or of a listed file on the file pool (into range records it
// reuses), and answers with the range record, or with a "clipboard_data" refusal.

#include <cstring>
#include <deque>
#include <thread>

#include "app/util/debug_log.h"
#include "devices/device_log.h"
#include "devices/device_system.h"
#include "devices/service_session.h"
#include "devices/shared_clipboard.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;

// A waiting thread looks at the clock this often; the UI thread serves its tasks in between.
constexpr std::chrono::milliseconds kReadWaitSlice{20};
constexpr std::chrono::milliseconds kUiReadWaitSlice{5};
// Ranges of one read asked for ahead of the one waited for.
constexpr std::size_t kReadsInFlight = 8;
// Buffers of file ranges kept for reuse by the offering side, at most.
constexpr std::size_t kMaxSpareReadBuffers = 8;

bool IsUnsignedMember(const nlohmann::json& message, const char* name) {
    const auto found = message.find(name);
    return found != message.end() && found->is_number_unsigned();
}

void EndRead(PendingFileRead& waiter, bool success) {
    {
        std::lock_guard lock(waiter.mutex);
        waiter.success = success;
        waiter.done = true;
    }
    waiter.changed.notify_all();
}

// The waiting thread gives the read up: from now on nothing is written to its buffer.
void AbandonRead(PendingFileRead& waiter) {
    std::lock_guard lock(waiter.mutex);
    waiter.abandoned = true;
}

}  // namespace

ReadResult RerevireDozezManager::Impl::RemoteRead(const std::string& peerId, const std::string& offerId,
                                                  const std::string& kind, std::uint64_t index, std::uint64_t offset,
                                                  std::uint8_t* buffer, std::uint32_t size, std::uint32_t* read) {
    if (read)
        *read = 0;
    if (size == 0)
        return kReadOk;
    if (buffer == nullptr || (kind != "file" && kind != "format"))
        return kReadInvalidArgument;
    if (worker.RunsOnThisThread())
        return kReadFault;
    // Up to kReadsInFlight ranges are asked for ahead, so that the answers stream back to back instead of one
    // round trip each; they are taken in order, and those still out when a range fails are forgotten.
    std::deque<StartedRead> inFlight;
    std::uint32_t asked = 0;
    std::uint32_t total = 0;
    ReadResult result = kReadOk;
    while (total < size) {
        while (inFlight.size() < kReadsInFlight && asked < size) {
            const std::uint32_t n = std::min(size - asked, kMaxReadChunk);
            inFlight.push_back(StartRemoteRead(peerId, offerId, kind, index, offset + asked, buffer + asked, n));
            asked += n;
        }
        const StartedRead next = std::move(inFlight.front());
        inFlight.pop_front();
        std::uint32_t got = 0;
        result = AwaitRemoteRead(next, &got);
        total += got;
        if (result < 0 || got < next.size) {
            if (result >= 0)
                result = kReadShort;
            break;
        }
    }
    for (const StartedRead& abandoned : inFlight) {
        AbandonRead(*abandoned.waiter);
        Post([requestId = abandoned.requestId](Impl& s) { s.ForgetRemoteRead(requestId); });
    }
    if (read)
        *read = total;
    return result;
}

ReadResult RerevireDozezManager::Impl::RemoteReadChunk(const std::string& peerId, const std::string& offerId,
                                                       const std::string& kind, std::uint64_t index,
                                                       std::uint64_t offset, std::uint8_t* buffer, std::uint32_t size,
                                                       std::uint32_t* read) {
    if (read)
        *read = 0;
    if (buffer == nullptr || size == 0 || size > kMaxReadChunk)
        return kReadInvalidArgument;
    if (kind != "file" && kind != "format")
        return kReadInvalidArgument;
    // The answer is delivered on the worker: a read there would wait for itself.
    if (worker.RunsOnThisThread())
        return kReadFault;
    return AwaitRemoteRead(StartRemoteRead(peerId, offerId, kind, index, offset, buffer, size), read);
}

RerevireDozezManager::Impl::StartedRead RerevireDozezManager::Impl::StartRemoteRead(
    const std::string& peerId, const std::string& offerId, const std::string& kind, std::uint64_t index,
    std::uint64_t offset, std::uint8_t* buffer, std::uint32_t size) {
    StartedRead started;
    started.requestId = nextReadRequestId.fetch_add(1);
    started.size = size;
    started.waiter = std::make_shared<PendingFileRead>();
    started.waiter->deviceId = peerId;
    started.waiter->destination = buffer;
    started.waiter->capacity = size;
    nlohmann::json request = {{"type", "clipboard_read"},
                              {"offer_id", offerId},
                              {"request_id", started.requestId},
                              {"kind", kind},
                              {"index", index},
                              {"offset", offset},
                              {"size", size}};
    Post([request = std::move(request), requestId = started.requestId, waiter = started.waiter](Impl& s) {
        s.SendClipboardRead(request, requestId, waiter);
    });
    return started;
}

ReadResult RerevireDozezManager::Impl::AwaitRemoteRead(const StartedRead& started, std::uint32_t* read) {
    if (read)
        *read = 0;
    PendingFileRead& waiter = *started.waiter;
    const auto now = environment.now();
    const auto deadline = now.time_since_epoch() > Clock::duration::max() - kRemoteReadTimeout
                              ? Clock::time_point::max()
                              : now + kRemoteReadTimeout;
    std::unique_lock lock(waiter.mutex);
    while (!waiter.done) {
        if (environment.now() >= deadline) {
            waiter.abandoned = true;
            lock.unlock();
            Post([requestId = started.requestId](Impl& s) { s.ForgetRemoteRead(requestId); });
            return kReadTimedOut;
        }
        lock.unlock();
        const bool served = environment.clipboard->ServeWhileWaiting(kUiReadWaitSlice);
        lock.lock();
        if (!served)
            waiter.changed.wait_for(lock, kReadWaitSlice, [&] { return waiter.done; });
    }
    if (!waiter.success)
        return kReadFault;
    const std::uint32_t count = waiter.received;
    if (read)
        *read = count;
    return count == started.size ? kReadOk : kReadShort;
}

void RerevireDozezManager::Impl::SendClipboardRead(const nlohmann::json& request, std::uint64_t requestId,
                                                   const std::shared_ptr<PendingFileRead>& waiter) {
    const auto session = clipboardSessions.find(waiter->deviceId);
    const auto peer = peers.find(waiter->deviceId);
    if (session == clipboardSessions.end() || peer == peers.end() || !peer->second.connected ||
        session->second->closed) {
        EndRead(*waiter, false);
        return;
    }
    pendingReads[requestId] = waiter;
    session->second->Send(request);
}

void RerevireDozezManager::Impl::CompleteRemoteRead(const std::shared_ptr<Session>& session,
                                                    const nlohmann::json& message) {
    if (!IsUnsignedMember(message, "request_id"))
        return;
    const auto found = pendingReads.find(message.at("request_id").get<std::uint64_t>());
    if (found == pendingReads.end() || found->second->deviceId != session->peerDeviceId)
        return;
    const auto waiter = found->second;
    pendingReads.erase(found);
    EndRead(*waiter, false);
}

void RerevireDozezManager::Impl::CompleteRemoteRange(const std::shared_ptr<Session>& session,
                                                     const RangeRecord& range) {
    const auto found = pendingReads.find(range.requestId);
    if (found == pendingReads.end() || found->second->deviceId != session->peerDeviceId)
        return;
    const auto waiter = found->second;
    pendingReads.erase(found);
    {
        // More bytes than were asked for (never more than kMaxReadChunk) fail the read.
        std::lock_guard lock(waiter->mutex);
        bool success = range.bytes.size() <= waiter->capacity;
        if (success && !waiter->abandoned) {
            std::memcpy(waiter->destination, range.bytes.data(), range.bytes.size());
            waiter->received = static_cast<std::uint32_t>(range.bytes.size());
        }
        waiter->success = success;
        waiter->done = true;
    }
    waiter->changed.notify_all();
}

void RerevireDozezManager::Impl::ForgetRemoteRead(std::uint64_t requestId) {
    pendingReads.erase(requestId);
}

void RerevireDozezManager::Impl::FailPendingReads(const std::string& peerId) {
    for (auto entry = pendingReads.begin(); entry != pendingReads.end();) {
        if (!peerId.empty() && entry->second->deviceId != peerId) {
            ++entry;
            continue;
        }
        EndRead(*entry->second, false);
        entry = pendingReads.erase(entry);
    }
}

void RerevireDozezManager::Impl::HandleClipboardReadRequest(const std::shared_ptr<Session>& session,
                                                            const nlohmann::json& message) {
    if (!IsUnsignedMember(message, "request_id"))
        return;
    const auto requestId = message.at("request_id").get<std::uint64_t>();
    const auto offer = FindReadableOffer(message.value("offer_id", std::string()), session->peerDeviceId);
    const std::string kind = message.value("kind", std::string());
    if (!offer || !IsUnsignedMember(message, "index") || !IsUnsignedMember(message, "offset") ||
        !IsUnsignedMember(message, "size")) {
        SendReadFailure(session, requestId);
        return;
    }
    const auto index = message.at("index").get<std::uint64_t>();
    const auto offset = message.at("offset").get<std::uint64_t>();
    const auto requested = message.at("size").get<std::uint64_t>();
    if (requested == 0 || requested > kMaxReadChunk) {
        SendReadFailure(session, requestId);
        return;
    }
    const auto size = static_cast<std::uint32_t>(requested);
    const auto inside = [&](std::uint64_t itemSize) { return offset <= itemSize && size <= itemSize - offset; };

    if (kind == "format" && index < offer->formats.size() && inside(offer->formats[index].size)) {
        const LocalFormatEntry entry = offer->formats[index];
        const bool posted =
            environment.postToUi([weak = weak_from_this(), session, offer, entry, offset, size, requestId] {
                const auto service = weak.lock();
                if (!service)
                    return;
                std::vector<std::uint8_t> bytes(size);
                const bool ok = service->environment.system->ClipboardSequenceNumber() == offer->sequence &&
                                service->environment.clipboard->ReadFormatRange(entry.format, entry.size, offset,
                                                                                bytes.data(), size);
                service->Post([session, offer, requestId, ok, bytes = std::move(bytes)](Impl& s) {
                    s.SendReadReply(session, offer, requestId, ok, bytes);
                });
            });
        if (!posted)
            SendReadFailure(session, requestId);
        return;
    }
    if (kind == "file" && index < offer->files.size() && !offer->files[index].directory &&
        inside(offer->files[index].size)) {
        const LocalFileEntry& entry = offer->files[index];
        const bool posted =
            environment.postToIoPool([weak = weak_from_this(), session, offer, path = entry.absolutePath,
                                      identity = entry.identity, offset, size, requestId] {
                // The range is read straight into its record (a kept buffer), behind the record's header:
                // the service's thread only checks the offer and queues the record, which a cipher
                // worker seals.
                std::vector<std::uint8_t> record;
                if (const auto service = weak.lock())
                    record = service->TakeReadBuffer();
                bool ok = false;
                try {
                    // Sized at once: a kept buffer of the same size is read over, not zeroed first.
                    StartRangeRecord(record, requestId, size);
                    ok = ReadListedFileRangeInto(path, identity, offset, size, record, kRangeRecordHeader);
                } catch (...) {
                    LogCurrentException("reading a file for a peer failed");
                }
                const auto service = weak.lock();
                if (!service)
                    return;
                service->Post([session, offer, requestId, ok, record = std::move(record)](Impl& s) mutable {
                    if (!ok) {
                        s.GiveBackReadBuffer(std::move(record));
                        s.SendReadFailure(session, requestId);
                    } else {
                        s.SendWrittenReadReply(session, offer, requestId, std::move(record));
                    }
                });
            });
        if (!posted)
            SendReadFailure(session, requestId);
        return;
    }
    SendReadFailure(session, requestId);
}

void RerevireDozezManager::Impl::SendReadReply(const std::shared_ptr<Session>& session,
                                               const std::shared_ptr<LocalFileOffer>& offer, std::uint64_t requestId,
                                               bool ok, const std::vector<std::uint8_t>& bytes) {
    if (session->closed)
        return;
    if (!ok || FindReadableOffer(offer->offerId, session->peerDeviceId) == nullptr) {
        SendReadFailure(session, requestId);
        return;
    }
    session->SendRange(MakeRangeRecord(requestId, bytes.data(), bytes.size()));
}

void RerevireDozezManager::Impl::SendWrittenReadReply(const std::shared_ptr<Session>& session,
                                                      const std::shared_ptr<LocalFileOffer>& offer,
                                                      std::uint64_t requestId, std::vector<std::uint8_t> record) {
    if (session->closed) {
        GiveBackReadBuffer(std::move(record));
        return;
    }
    if (FindReadableOffer(offer->offerId, session->peerDeviceId) == nullptr) {
        GiveBackReadBuffer(std::move(record));
        SendReadFailure(session, requestId);
        return;
    }
    session->SendRange(std::move(record));
}

std::vector<std::uint8_t> RerevireDozezManager::Impl::TakeReadBuffer() {
    std::lock_guard lock(spareReadBuffersLock);
    if (spareReadBuffers.empty())
        return {};
    std::vector<std::uint8_t> buffer = std::move(spareReadBuffers.back());
    spareReadBuffers.pop_back();
    return buffer;
}

void RerevireDozezManager::Impl::GiveBackReadBuffer(std::vector<std::uint8_t> buffer) {
    std::lock_guard lock(spareReadBuffersLock);
    if (spareReadBuffers.size() < kMaxSpareReadBuffers && buffer.capacity() != 0)
        spareReadBuffers.push_back(std::move(buffer));
}

void RerevireDozezManager::Impl::SendReadFailure(const std::shared_ptr<Session>& session, std::uint64_t requestId) {
    if (session->closed)
        return;
    session->SendText(ClipboardDataText(requestId, false, nullptr, 0));
}

}  // namespace quorv
