// Clipboard sharing: the poll that notices a copy, the offers this device publishes with the locks
// peers hold on them, and the placement of a peer's offer on the local clipboard. The system
// clipboard is touched only in UI tasks, folders are walked on the file pool, and every table
// belongs to the worker.

#include <algorithm>
#include <array>

#include "app/util/debug_log.h"
#include "devices/device_log.h"
#include "devices/device_system.h"
#include "devices/device_text.h"
#include "devices/service_session.h"
#include "devices/shared_clipboard.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;

// The record overhead of one protected message.
constexpr std::size_t kOfferRecordOverhead = 17;

}  // namespace

void RerevireDozezManager::Impl::PollClipboard() {
    clipboardTimer.expires_after(kClipboardPollInterval);
    clipboardTimer.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        const auto service = weak.lock();
        // A tick already due when the shutdown cancelled the timer must not arm it again.
        if (error || !service || service->shuttingDown)
            return;
        if (service->enabled.load() && service->clipboardSync.load() && service->anyPeerConnected.load()) {
            service->environment.postToUi([weak] {
                if (const auto alive = weak.lock())
                    alive->CheckClipboard();
            });
        }
        service->PollClipboard();
    });
}

void RerevireDozezManager::Impl::CheckClipboard() {
    DeviceSystem& system = *environment.system;
    const std::uint32_t seq = system.ClipboardSequenceNumber();
    if (seq == 0 || seq == clipboardSeqSeen.load())
        return;
    std::optional<ClipboardListing> listing = environment.clipboard->List();
    if (!listing || system.ClipboardSequenceNumber() != seq)
        return;
    clipboardSeqSeen.exchange(seq);
    clipboardSeqPlaced.exchange(0);
    if (listing->dropped.empty()) {
        Post([formats = std::move(listing->formats)](Impl& s) mutable {
            s.PublishClipboardState({}, std::move(formats));
        });
        return;
    }
    Post([](Impl& s) { s.currentLocalOffer.reset(); });
    auto walk = [weak = weak_from_this(), seq, dropped = std::move(listing->dropped),
                 formats = std::move(listing->formats)]() mutable {
        std::vector<LocalFileEntry> files;
        try {
            files = CollectLocalFiles(dropped);
        } catch (...) {
            LogCurrentException("walking the copied files failed");
        }
        if (const auto service = weak.lock()) {
            service->Post([seq, files = std::move(files), formats = std::move(formats)](Impl& s) mutable {
                if (s.clipboardSeqSeen.load() == seq)
                    s.PublishClipboardState(std::move(files), std::move(formats));
            });
        }
    };
    if (!environment.postToIoPool(std::move(walk)))
        Log("[Devices] the copied files could not be walked: the file pool is gone");
}

void RerevireDozezManager::Impl::PublishClipboardState(std::vector<LocalFileEntry> files,
                                                       std::vector<LocalFormatEntry> formats) {
    currentLocalOffer.reset();
    if (files.empty() && formats.empty()) {
        clipboardPublished = true;
        Log("[Devices] nothing to share on the clipboard: peers clear theirs");
        SendToClipboardPeers({{"type", "clipboard_clear"}});
        return;
    }
    PublishLocalOffer(clipboardSeqSeen.load(), std::move(files), std::move(formats));
}

void RerevireDozezManager::Impl::PublishLocalOffer(std::uint32_t sequence, std::vector<LocalFileEntry> files,
                                                   std::vector<LocalFormatEntry> formats) {
    if (files.empty() && formats.empty())
        return;
    std::array<std::uint8_t, 16> idBytes{};
    if (RandomSource::Generate(random.Context(), idBytes.data(), idBytes.size()) != 0) {
        Log("[Devices] no random bytes for a clipboard offer: nothing offered");
        return;
    }
    auto offer = std::make_shared<LocalFileOffer>();
    offer->offerId = HexEncode(idBytes.data(), idBytes.size());
    offer->sequence = sequence;
    offer->files = std::move(files);
    offer->formats = std::move(formats);
    const nlohmann::json message = BuildClipboardOffer(*offer);
    const std::size_t length = CanonicalDump(message).size();
    if (length + kOfferRecordOverhead > kMaxFramePayload) {
        LogFormat("[Devices] clipboard offer of {} bytes does not fit one frame: nothing offered", length);
        return;
    }
    currentLocalOffer = offer;
    localOffers[offer->offerId] = offer;
    localOfferOrder.push_back(offer->offerId);
    while (localOfferOrder.size() > kMaxRememberedOffers) {
        const auto victim = std::find_if(localOfferOrder.begin(), localOfferOrder.end(), [&](const std::string& id) {
            const auto locks = offerLocks.find(id);
            return id != offer->offerId && (locks == offerLocks.end() || locks->second.empty());
        });
        if (victim == localOfferOrder.end())
            break;
        offerLocks.erase(*victim);
        localOffers.erase(*victim);
        localOfferOrder.erase(victim);
    }
    clipboardPublished = true;
    LogFormat("[Devices] clipboard offered to peers: {} files, {} formats", offer->files.size(), offer->formats.size());
    SendToClipboardPeers(message);
}

void RerevireDozezManager::Impl::SendToClipboardPeers(const nlohmann::json& message) {
    for (const auto& [id, session] : clipboardSessions) {
        const auto peer = peers.find(id);
        if (peer != peers.end() && peer->second.connected)
            session->Send(message);
    }
}

void RerevireDozezManager::Impl::OnClipboardMessage(const std::shared_ptr<Session>& session, const std::string& type,
                                                    const nlohmann::json& message) {
    if (type == "clipboard_offer") {
        ApplyRemoteClipboardOffer(session, message);
    } else if (type == "clipboard_clear") {
        LogFormat("[Devices] {} has nothing on its clipboard: clearing ours", session->peerDeviceId);
        ++remoteClipboardGeneration;
        currentLocalOffer.reset();
        ApplyRemoteClipboardClear();
    } else if (type == "clipboard_lock" || type == "clipboard_unlock") {
        HandleOfferLock(session, message, type == "clipboard_lock");
    } else if (type == "clipboard_read") {
        HandleClipboardReadRequest(session, message);
    } else if (type == "clipboard_data") {
        CompleteRemoteRead(session, message);
    }
}

void RerevireDozezManager::Impl::ApplyRemoteClipboardOffer(const std::shared_ptr<Session>& session,
                                                           const nlohmann::json& message) {
    const std::string peerId = session->peerDeviceId;
    // Registered names are atoms the system keeps for the whole session: a peer gets a bounded number.
    const FormatRegistrar registrar = [this](const std::string& name) -> std::uint32_t {
        const bool ownName =
            name == kFileGroupDescriptorFormat || name == kFileContentsFormat || name == kPreferredDropEffectFormat;
        if (!ownName && peerFormatNames.count(name) == 0) {
            if (peerFormatNames.size() >= kMaxPeerFormatNames)
                return 0;
            peerFormatNames.insert(name);
        }
        return environment.clipboard->RegisterFormat(name);
    };
    std::string reason;
    std::optional<RemoteOffer> offer = CheckRemoteOffer(message, registrar, reason);
    if (!offer) {
        LogFormat("[Devices] clipboard offer of {} ignored: {}", peerId, reason);
        return;
    }
    currentLocalOffer.reset();
    const std::uint64_t generation = ++remoteClipboardGeneration;
    const bool posted =
        environment.postToUi([weak = weak_from_this(), peerId, offer = std::move(*offer), generation]() mutable {
            if (const auto service = weak.lock()) {
                const std::uint32_t sequence = service->environment.system->ClipboardSequenceNumber();
                service->PlacePeerOffer(peerId, std::move(offer), generation, sequence, 0);
            }
        });
    if (!posted)
        LogFormat("[Devices] clipboard offer of {} not placed: the UI thread takes no tasks", peerId);
}

void RerevireDozezManager::Impl::PlacePeerOffer(const std::string& peerId, RemoteOffer offer,
                                                  std::uint64_t generation, std::uint32_t sequence, int attempt) {
    if (generation != remoteClipboardGeneration.load())
        return;
    if (attempt > 0 && environment.system->ClipboardSequenceNumber() != sequence) {
        LogFormat("[Devices] clipboard offer of {} not placed: something was copied here since", peerId);
        return;
    }
    const std::string offerId = offer.offerId;
    const std::size_t fileCount = offer.files.size();
    const std::size_t formatCount = offer.formats.size();
    auto reader = [weak = weak_from_this(), peerId, offerId](const char* kind) {
        return RemoteReader([weak, peerId, offerId, kind](std::uint64_t index, std::uint64_t offset,
                                                          std::uint8_t* buffer, std::uint32_t size,
                                                          std::uint32_t* read) -> ReadResult {
            const auto alive = weak.lock();
            if (!alive) {
                if (read)
                    *read = 0;
                return kReadFault;
            }
            return alive->RemoteRead(peerId, offerId, kind, index, offset, buffer, size, read);
        });
    };
    auto release = [weak = weak_from_this(), peerId, offerId] {
        if (const auto alive = weak.lock())
            alive->PostOfferLock(peerId, offerId, false);
    };
    // The clipboard keeps what it is given; the offer stays here for another try.
    if (!environment.clipboard->PlaceRemoteOffer(offer.files, reader("file"), offer.formats, reader("format"),
                                                 release)) {
        if (attempt + 1 >= kPlaceAttempts) {
            LogFormat("[Devices] clipboard offer of {} not placed: the system clipboard refused it {} times", peerId,
                      kPlaceAttempts);
            return;
        }
        if (attempt == 0)
            LogFormat("[Devices] the clipboard is busy: the offer of {} is tried again", peerId);
        Post([peerId, offer = std::move(offer), generation, sequence, attempt](Impl& s) mutable {
            auto timer = std::make_shared<asio::steady_timer>(s.ioContext, kPlaceRetryInterval);
            timer->async_wait([weak = s.weak_from_this(), timer, peerId, offer = std::move(offer), generation, sequence,
                               attempt](const asio::error_code& error) mutable {
                const auto service = weak.lock();
                if (error || !service)
                    return;
                service->environment.postToUi([weak, peerId, offer = std::move(offer), generation, sequence,
                                               attempt]() mutable {
                    if (const auto alive = weak.lock())
                        alive->PlacePeerOffer(peerId, std::move(offer), generation, sequence, attempt + 1);
                });
            });
        });
        return;
    }
    LogFormat("[Devices] clipboard of {} placed here: {} files, {} formats", peerId, fileCount, formatCount);
    PostOfferLock(peerId, offerId, true);
    const std::uint32_t seq = environment.system->ClipboardSequenceNumber();
    clipboardSeqSeen.exchange(seq);
    clipboardSeqPlaced.exchange(seq);
}

void RerevireDozezManager::Impl::ApplyRemoteClipboardClear() {
    environment.postToUi([weak = weak_from_this()] {
        const auto service = weak.lock();
        if (!service || !service->environment.clipboard->Clear())
            return;
        const std::uint32_t seq = service->environment.system->ClipboardSequenceNumber();
        service->clipboardSeqSeen.exchange(seq);
        service->clipboardSeqPlaced.exchange(seq);
    });
}

void RerevireDozezManager::Impl::HandleOfferLock(const std::shared_ptr<Session>& session, const nlohmann::json& message,
                                                 bool lock) {
    const std::string offerId = message.value("offer_id", std::string());
    if (offerId.empty() || offerId.size() > kMaxOfferIdBytes || localOffers.count(offerId) == 0)
        return;
    if (lock) {
        offerLocks[offerId].insert(session->peerDeviceId);
        return;
    }
    if (const auto locks = offerLocks.find(offerId); locks != offerLocks.end()) {
        locks->second.erase(session->peerDeviceId);
        if (locks->second.empty())
            offerLocks.erase(locks);
    }
    // Another device's lock keeps the offer readable for that device.
    const bool current = currentLocalOffer && currentLocalOffer->offerId == offerId;
    if (!current && offerLocks.count(offerId) == 0) {
        localOffers.erase(offerId);
        std::erase(localOfferOrder, offerId);
    }
}

std::shared_ptr<LocalFileOffer> RerevireDozezManager::Impl::FindReadableOffer(const std::string& offerId,
                                                                              const std::string& peerId) const {
    const auto found = localOffers.find(offerId);
    if (found == localOffers.end())
        return nullptr;
    if (found->second == currentLocalOffer)
        return found->second;
    const auto locks = offerLocks.find(offerId);
    return locks != offerLocks.end() && locks->second.count(peerId) != 0 ? found->second : nullptr;
}

void RerevireDozezManager::Impl::SendOfferLock(const std::string& peerId, const std::string& offerId, bool lock) {
    if (const auto session = clipboardSessions.find(peerId); session != clipboardSessions.end())
        session->second->Send({{"type", lock ? "clipboard_lock" : "clipboard_unlock"}, {"offer_id", offerId}});
}

void RerevireDozezManager::Impl::PostOfferLock(const std::string& peerId, const std::string& offerId, bool lock) {
    Post([peerId, offerId, lock](Impl& s) { s.SendOfferLock(peerId, offerId, lock); });
}

void RerevireDozezManager::Impl::OnClipboardChannelUp(Session& session) {
    if (currentLocalOffer)
        session.Send(BuildClipboardOffer(*currentLocalOffer));
    else if (clipboardPublished)
        session.Send({{"type", "clipboard_clear"}});
}

void RerevireDozezManager::Impl::ReleaseClipboardHolds(const std::string& peerId) {
    FailPendingReads(peerId);
    for (auto locks = offerLocks.begin(); locks != offerLocks.end();) {
        if (locks->second.erase(peerId) == 0 || !locks->second.empty()) {
            ++locks;
            continue;
        }
        const std::string offerId = locks->first;
        locks = offerLocks.erase(locks);
        if (!currentLocalOffer || currentLocalOffer->offerId != offerId) {
            localOffers.erase(offerId);
            std::erase(localOfferOrder, offerId);
        }
    }
}

void RerevireDozezManager::Impl::StopClipboardSharing(bool syncTurnedOff) {
    ++remoteClipboardGeneration;
    currentLocalOffer.reset();
    FailPendingReads({});
    if (!syncTurnedOff)
        return;
    const std::uint32_t placed = clipboardSeqPlaced.exchange(0);
    if (placed == 0)
        return;
    // Only what this service placed goes: a later copy of the user's stays.
    environment.postToUi([weak = weak_from_this(), placed] {
        const auto service = weak.lock();
        if (!service || service->environment.system->ClipboardSequenceNumber() != placed)
            return;
        if (service->environment.clipboard->Clear())
            service->clipboardSeqSeen.exchange(service->environment.system->ClipboardSequenceNumber());
    });
}

}  // namespace quorv
