// The "rerevire_dozez_snapshot" the settings window shows, and Notify, which keeps the hook
// thread's summaries current and hands the newest snapshot to the UI thread. At most one snapshot
// waits for the UI thread; a newer one replaces it, so a burst of changes costs one UI task.

#include <mutex>
#include <optional>

#include "app/util/debug_log.h"
#include "devices/device_system.h"
#include "devices/device_text.h"
#include "devices/firewall_hint.h"
#include "devices/service_impl.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

constexpr auto kAvailableFor = std::chrono::seconds(20);
// Changes a snapshot waits for, so a flood of announcements builds one snapshot, not one each.
constexpr auto kSnapshotCoalesce = std::chrono::milliseconds(100);

}  // namespace

struct RerevireDozezManager::Impl::SnapshotMailbox {
    std::mutex mutex;
    std::optional<nlohmann::json> pending;
    bool bringForward = false;
};

nlohmann::json RerevireDozezManager::Impl::BuildSnapshot() const {
    nlohmann::json snapshot = {{"type", "rerevire_dozez_snapshot"},
                               {"device_id", deviceId},
                               {"device_name", deviceName},
                               {"default_device_name", defaultDeviceName},
                               {"screen_width", screenWidth},
                               {"screen_height", screenHeight},
                               {"wallpaper_url", wallpaperUrl},
                               {"wallpaper_data_url", wallpaperDataUrl},
                               {"displays", DisplaysToJson(displays)},
                               {"peers", nlohmann::json::array()},
                               {"paired_config", nlohmann::json::array()},
                               {"layout_config", layout}};
    const auto now = environment.now();
    // Another device heard: one in the peer table (its announcement arrived) or a connection to us.
    snapshot["firewall_hint"] =
        ShouldShowFirewallHint({networkRunning, FirewallHintTime(now), acceptedConnection || !peers.empty()});
    snapshot["program_path"] = environment.programPath;
    nlohmann::json& list = snapshot["peers"];
    nlohmann::json& paired = snapshot["paired_config"];
    for (const auto& [id, peer] : peers) {
        const bool incoming = pendingPairRequests.count(id) != 0;
        // The code of the pairing under way on the device's control session, and whether this
        // side's user still has to answer it.
        std::string code;
        bool confirm = false;
        if (const auto control = controlSessions.find(id); control != controlSessions.end()) {
            const auto& exchange = control->second->pairingExchange;
            code = exchange.code;
            confirm = !code.empty() && !exchange.localConfirmed && !control->second->closed;
        }
        // The key the device presented: shown beside its pairing code while pairing and once paired,
        // so the user can compare the code on both screens before accepting.
        const std::string shownFingerprint = !peer.fingerprint.empty()
                                                 ? peer.fingerprint
                                                 : (peer.pairing || incoming ? peer.pairingFingerprint : std::string());
        list.push_back({{"device_id", id},
                        {"name", peer.name},
                        {"available", IsAvailable(peer, now)},
                        {"paired", !peer.fingerprint.empty()},
                        {"connected", peer.connected},
                        {"pairing", peer.pairing},
                        {"pair_error", peer.pairError},
                        {"pair_busy", peer.pairBusy},
                        {"incoming", incoming},
                        {"fingerprint", shownFingerprint},
                        {"pairing_code", code},
                        {"confirm", confirm},
                        {"x", peer.x},
                        {"y", peer.y},
                        {"screen_width", peer.screenWidth},
                        {"screen_height", peer.screenHeight},
                        {"wallpaper_url", peer.wallpaperUrl},
                        {"wallpaper_data_url", peer.wallpaperDataUrl},
                        {"displays", DisplaysToJson(peer.displays)}});
        if (!peer.fingerprint.empty())
            paired.push_back({{"device_id", id}, {"name", peer.name}, {"fingerprint", peer.fingerprint}});
    }
    return snapshot;
}

void RerevireDozezManager::Impl::Notify(bool bringForward) {
    bool anyConnected = false;
    std::uint32_t mask = 0;
    for (const auto& [id, peer] : peers) {
        if (peer.connected) {
            anyConnected = true;
            mask |= static_cast<std::uint32_t>(EdgeOfOffset(peer.x, peer.y));
        }
    }
    if (!anyPeerConnected.exchange(anyConnected) && anyConnected) {
        clipboardSeqSeen.exchange(environment.system->ClipboardSequenceNumber());
        clipboardSeqPlaced.exchange(0);
        currentLocalOffer.reset();
        clipboardPublished = false;
        Log("[Devices] first peer connected: clipboard sharing starts afresh");
    }
    edgeMask.exchange(mask);
    PostSnapshot(BuildSnapshot(), bringForward);
}

void RerevireDozezManager::Impl::NotifySoon() {
    if (snapshotDue)
        return;
    snapshotDue = true;
    snapshotTimer.expires_after(kSnapshotCoalesce);
    snapshotTimer.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        const auto service = weak.lock();
        if (!service)
            return;
        service->snapshotDue = false;
        if (!error)
            service->Notify(false);
    });
}

bool RerevireDozezManager::Impl::IsAvailable(const Peer& peer, Clock::time_point now) const {
    return peer.port != 0 && now - peer.lastSeen < kAvailableFor;
}

void RerevireDozezManager::Impl::PostSnapshot(nlohmann::json snapshot, bool bringForward) {
    if (!mailbox_)
        mailbox_ = std::make_shared<SnapshotMailbox>();
    bool postTask = false;
    {
        std::lock_guard lock(mailbox_->mutex);
        postTask = !mailbox_->pending.has_value();
        mailbox_->pending = std::move(snapshot);
        mailbox_->bringForward = mailbox_->bringForward || bringForward;
    }
    if (!postTask)
        return;
    auto mailbox = mailbox_;
    auto show = environment.showSnapshot;
    const bool posted = environment.postToUi([mailbox, show] {
        std::optional<nlohmann::json> newest;
        bool forward = false;
        {
            std::lock_guard lock(mailbox->mutex);
            newest.swap(mailbox->pending);
            forward = mailbox->bringForward;
            mailbox->bringForward = false;
        }
        if (newest)
            show(*newest, forward);
    });
    if (!posted) {
        std::lock_guard lock(mailbox_->mutex);
        mailbox_->pending.reset();
        mailbox_->bringForward = false;
    }
}

}  // namespace quorv
