// What a peer's messages may do: the dispatch by type, channel and trust, pairing with the user's
// consent, unpairing and the heartbeat's answer. An unpaired device may say hello and ask to pair,
// nothing else.

#include "app/util/debug_log.h"
#include "devices/device_text.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;

bool IsClipboardMessage(const std::string& type) {
    return type == "clipboard_offer" || type == "clipboard_read" || type == "clipboard_data" ||
           type == "clipboard_lock" || type == "clipboard_unlock" || type == "clipboard_clear";
}

}  // namespace

void RerevireDozezManager::Impl::OnMessage(const std::shared_ptr<Session>& session, const nlohmann::json& message) {
    Session& s = *session;
    const std::string type = message.value("type", std::string());
    if (!enabled.load() && type != "unpair") {
        s.Close("feature disabled");
        return;
    }
    if (type == "hello") {
        OnHello(session, message);
        return;
    }
    if (s.peerDeviceId.empty()) {
        s.Close("message before hello");
        return;
    }
    const std::string id = s.peerDeviceId;
    const bool isLower = DeviceIdLess(deviceId, id);

    if (type == "pair_request") {
        if (s.isClipboardChannel) {
            s.Close("pair request on clipboard channel");
            return;
        }
        Peer& peer = PeerRecord(id);
        if (IsTrusted(id, s.peerFingerprint)) {
            peer.connected = true;
            s.trusted = true;
            s.RestartHeartbeat();
            s.Send({{"type", "pair_accept"}});
            s.Send(BuildLayoutMessage());
            if (isLower)
                ConnectClipboard(id);
            Notify(false);
            return;
        }
        // One request per device waits for the user.
        const auto pending = pendingPairRequests.find(id);
        if (pending != pendingPairRequests.end()) {
            const auto holder = pending->second.lock();
            if (holder && holder != session) {
                LogFormat("[Devices] pairing request of {} ignored: another one waits for an answer", id);
                return;
            }
        }
        peer.pairing = true;
        peer.pairError = false;
        peer.pairingFingerprint = s.peerFingerprint;
        pendingPairRequests[id] = session;
        s.ArmPairingTimer();
        LogFormat("[Devices] pairing request from \"{}\" ({})", peer.name, id);
        // A device that keeps asking brings the settings window forward at most once per interval.
        const auto now = environment.now();
        std::erase_if(pairingPrompts, [&](const auto& entry) {
            return now - entry.second >= environment.timings.pairingPromptInterval;
        });
        const bool bringForward = pairingPrompts.emplace(id, now).second;
        Notify(bringForward);
        return;
    }
    if (type == "pair_accept") {
        if (s.isClipboardChannel || !s.awaitingPairAnswer) {
            s.Close("unexpected pair acceptance");
            return;
        }
        Peer& peer = PeerRecord(id);
        s.awaitingPairAnswer = false;
        s.userPairing = false;
        s.trusted = true;
        peer.fingerprint = s.peerFingerprint;
        peer.pairing = false;
        peer.connected = true;
        s.RestartHeartbeat();
        SaveState();
        s.Send(BuildLayoutMessage());
        if (isLower)
            ConnectClipboard(id);
        Notify(false);
        return;
    }
    if (type == "pair_reject") {
        if (s.isClipboardChannel || !s.awaitingPairAnswer) {
            s.Close("unexpected pair rejection");
            return;
        }
        Peer& peer = PeerRecord(id);
        s.awaitingPairAnswer = false;
        s.userPairing = false;
        peer.pairing = false;
        Notify(false);
        s.Close("pair rejected");
        return;
    }
    // A device that is not (or no longer) paired gets no peer record from its messages.
    if (!IsTrusted(id, s.peerFingerprint)) {
        s.Close("unpaired message");
        return;
    }
    if (type == "ping") {
        s.Send({{"type", "pong"}});
        return;
    }
    if (type == "pong") {
        s.missedHeartbeats = 0;
        return;
    }
    if (!s.isClipboardChannel && IsClipboardMessage(type)) {
        s.Close("clipboard message on control channel");
        return;
    }
    if (s.isClipboardChannel) {
        if (!clipboardSync.load() || !IsClipboardMessage(type))
            s.Close("message not allowed on clipboard channel");
        else
            OnClipboardMessage(session, type, message);
        return;
    }
    if (type == "layout") {
        ApplyRemoteLayout(id, message);
        return;
    }
    if (type == "unpair") {
        s.Close("peer unpaired");
        const bool layoutChanged = ForgetDevice(id);
        SaveState();
        if (layoutChanged)
            CommitLocalLayout();
        Notify(false);
        return;
    }
    if (type == "enter" || type == "mouse" || type == "key") {
        OnForwardedRecord(s, type, message);
        return;
    }
    if (type == "leave") {
        OnLeave(s, message);
        return;
    }
    if (type == "input_refused") {
        OnInputRefused(s);
        return;
    }
    // Any other type is ignored.
}

void RerevireDozezManager::Impl::RespondToPairing(const std::string& id, bool accept) {
    const auto found = peers.find(id);
    const auto control = controlSessions.find(id);
    const auto pending = pendingPairRequests.find(id);
    if (found == peers.end() || control == controlSessions.end() || pending == pendingPairRequests.end())
        return;
    const auto session = pending->second.lock();
    if (!session || session != control->second)
        return;
    pendingPairRequests.erase(pending);
    Peer& peer = found->second;
    peer.pairing = false;
    if (accept) {
        peer.fingerprint = session->peerFingerprint;
        peer.connected = true;
        session->trusted = true;
        session->RestartHeartbeat();
        SaveState();
        session->Send({{"type", "pair_accept"}});
        session->Send(BuildLayoutMessage());
        if (DeviceIdLess(deviceId, id))
            ConnectClipboard(id);
    } else {
        session->Send({{"type", "pair_reject"}});
        session->closeAfterWrite = true;
    }
    Notify(false);
}

void RerevireDozezManager::Impl::Unpair(const std::string& id) {
    const auto found = peers.find(id);
    if (found == peers.end())
        return;
    if (const auto control = controlSessions.find(id); control != controlSessions.end()) {
        const auto session = control->second;
        if (found->second.connected) {
            session->Send({{"type", "unpair"}});
            session->closeAfterWrite = true;
        }
        if (!session->closeAfterWrite)
            session->Close("unpaired");
    }
    if (const auto clip = clipboardSessions.find(id); clip != clipboardSessions.end()) {
        const auto session = clip->second;
        session->Close("unpaired", kOperationAborted);
    }
    const bool layoutChanged = ForgetDevice(id);
    SaveState();
    if (layoutChanged)
        CommitLocalLayout();
    Notify(false);
}

void RerevireDozezManager::Impl::BroadcastLayout(const std::string& exceptDeviceId) {
    const nlohmann::json message = BuildLayoutMessage();
    for (const auto& [id, peer] : peers) {
        if (!peer.connected || id == exceptDeviceId)
            continue;
        if (const auto control = controlSessions.find(id); control != controlSessions.end())
            control->second->Send(message);
    }
}

}  // namespace quorv
