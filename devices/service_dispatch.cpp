// What a peer's messages may do: the dispatch by type, channel and trust, unpairing and the
// heartbeat's answer. An unpaired device may say hello and pair (service_pairing.cpp), nothing else.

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

    if (type == "pair_request") {
        OnPairRequest(session);
        return;
    }
    if (type == "pair_commit") {
        OnPairCommit(s, message);
        return;
    }
    if (type == "pair_nonce") {
        OnPairNonce(session, message);
        return;
    }
    if (type == "pair_accept") {
        OnPairAccept(s);
        return;
    }
    if (type == "pair_reject") {
        OnPairReject(s);
        return;
    }
    if (type == "pair_busy") {
        OnPairBusy(s);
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
        OnInputRefused(s, message);
        return;
    }
    // Any other type is ignored.
}

void RerevireDozezManager::Impl::OnRangeRecord(const std::shared_ptr<Session>& session, const RangeRecord& range) {
    // The rules of a clipboard message, in the same order.
    Session& s = *session;
    if (!enabled.load()) {
        s.Close("feature disabled");
        return;
    }
    if (s.peerDeviceId.empty()) {
        s.Close("message before hello");
        return;
    }
    if (!IsTrusted(s.peerDeviceId, s.peerFingerprint)) {
        s.Close("unpaired message");
        return;
    }
    if (!s.isClipboardChannel) {
        s.Close("clipboard message on control channel");
        return;
    }
    if (!clipboardSync.load()) {
        s.Close("message not allowed on clipboard channel");
        return;
    }
    CompleteRemoteRange(session, range);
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
