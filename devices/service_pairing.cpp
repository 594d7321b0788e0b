// Pairing on a control channel. The asking side sends "pair_request"; the answering side commits
// to a random nonce ("pair_commit"), the asking side sends its own nonce ("pair_nonce") and the
// answering side reveals its nonce ("pair_nonce"), which must match the commitment. Both sides then
// show the code derived from the session's transcript and both nonces, and each user accepts or
// rejects it; each acceptance is sent as "pair_accept". The device's key is stored only once this
// side's user accepted and the other side's acceptance arrived.

#include <algorithm>

#include "app/util/debug_log.h"
#include "devices/device_crypto.h"
#include "devices/device_text.h"
#include "devices/peer_text.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;

constexpr std::size_t kCommitmentText = 64;
// A device whose request the user declined is refused without asking for this long.
constexpr auto kDeclinedFor = std::chrono::minutes(5);
constexpr std::size_t kMaxDeclinedPairings = 64;

bool NewNonce(RandomSource& random, std::vector<std::uint8_t>& nonce) {
    nonce.assign(kPairingNonceSize, 0);
    return RandomSource::Generate(random.Context(), nonce.data(), nonce.size()) == 0;
}

}  // namespace

void RerevireDozezManager::Impl::SendPairRequest(Session& s) {
    s.awaitingPairAnswer = true;
    s.pairingExchange = {};
    s.pairingExchange.started = true;
    s.ArmPairingTimer();
    s.Send({{"type", "pair_request"}});
}

void RerevireDozezManager::Impl::OnPairRequest(const std::shared_ptr<Session>& session) {
    Session& s = *session;
    if (s.isClipboardChannel) {
        s.Close("pair request on clipboard channel");
        return;
    }
    if (s.pairingExchange.started || s.pairQueued) {
        s.Close("pair request during a pairing");
        return;
    }
    if (IsTrusted(s.peerDeviceId, s.peerFingerprint)) {
        AnswerPairRequest(session);
        return;
    }
    const auto now = environment.now();
    std::erase_if(declinedPairings, [&](const auto& entry) { return now - entry.second >= kDeclinedFor; });
    if (declinedPairings.count({s.peerDeviceId, s.peerFingerprint}) != 0) {
        s.Close("pairing declined recently");
        return;
    }
    // A stranger's request goes to the user now, waits in line, or is told to try again later.
    switch (const PairTurn turn = TakePairTurn(session)) {
        case PairTurn::Now:
            AnswerPairRequest(session);
            return;
        case PairTurn::Queued:
            return;
        case PairTurn::TooFrequent:
        case PairTurn::Busy:
            TellPairingBusy(s, turn == PairTurn::TooFrequent ? "pairing requests too frequent"
                                                             : "another pairing request waits for an answer");
            return;
    }
}

void RerevireDozezManager::Impl::AnswerPairRequest(const std::shared_ptr<Session>& session) {
    Session& s = *session;
    const std::string& id = s.peerDeviceId;
    const bool trusted = IsTrusted(id, s.peerFingerprint);
    s.pairingExchange.started = true;
    if (!NewNonce(random, s.pairingExchange.ownNonce)) {
        s.Close("pairing nonce");
        return;
    }
    const std::string commitment = PairingCommitment(s.transcriptHash, s.pairingExchange.ownNonce);
    if (commitment.empty()) {
        s.Close("pairing commitment");
        return;
    }
    if (!trusted) {
        Peer& peer = PeerRecord(id);
        peer.pairing = true;
        peer.pairError = false;
        peer.pairingFingerprint = s.peerFingerprint;
        s.ArmPairingTimer();
    }
    s.Send({{"type", "pair_commit"}, {"commitment", commitment}});
    Notify(false);
}

void RerevireDozezManager::Impl::TellPairingBusy(Session& s, std::string_view reason) {
    s.Send({{"type", "pair_busy"}});
    s.CloseAfterWrite(reason);
}

void RerevireDozezManager::Impl::OnPairBusy(Session& s) {
    if (s.isClipboardChannel || !s.awaitingPairAnswer || !s.pairingExchange.peerCommitment.empty()) {
        s.Close("unexpected pair busy");
        return;
    }
    s.awaitingPairAnswer = false;
    s.userPairing = false;
    if (const auto found = peers.find(s.peerDeviceId); found != peers.end()) {
        found->second.pairing = false;
        found->second.pairBusy = true;
    }
    Notify(false);
    s.Close("pairing busy: try again later");
}

void RerevireDozezManager::Impl::OnPairCommit(Session& s, const nlohmann::json& message) {
    if (s.isClipboardChannel || !s.awaitingPairAnswer || !s.pairingExchange.peerCommitment.empty()) {
        s.Close("unexpected pair commitment");
        return;
    }
    const std::string commitment = message.value("commitment", std::string());
    if (commitment.size() != kCommitmentText || HexDecode(commitment).size() != kCommitmentText / 2) {
        s.Close("pair commitment fields");
        return;
    }
    s.pairingExchange.peerCommitment = commitment;
    if (!NewNonce(random, s.pairingExchange.ownNonce)) {
        s.Close("pairing nonce");
        return;
    }
    s.Send({{"type", "pair_nonce"}, {"nonce", HexEncode(s.pairingExchange.ownNonce)}});
}

void RerevireDozezManager::Impl::OnPairNonce(const std::shared_ptr<Session>& session, const nlohmann::json& message) {
    Session& s = *session;
    auto& exchange = s.pairingExchange;
    const bool asking = s.awaitingPairAnswer;
    const bool expected = asking ? !exchange.peerCommitment.empty() : exchange.started && !exchange.ownNonce.empty();
    if (s.isClipboardChannel || !expected || !exchange.peerNonce.empty()) {
        s.Close("unexpected pair nonce");
        return;
    }
    const auto nonce = HexDecode(message.value("nonce", std::string()));
    if (nonce.size() != kPairingNonceSize) {
        s.Close("pair nonce fields");
        return;
    }
    if (asking && PairingCommitment(s.transcriptHash, nonce) != exchange.peerCommitment) {
        s.Close("pair nonce does not match its commitment");
        return;
    }
    exchange.peerNonce = nonce;
    exchange.code = asking ? PairingCode(s.transcriptHash, exchange.ownNonce, nonce)
                           : PairingCode(s.transcriptHash, nonce, exchange.ownNonce);
    if (exchange.code.empty()) {
        s.Close("pairing code");
        return;
    }
    if (asking) {
        Notify(false);
        return;
    }
    s.Send({{"type", "pair_nonce"}, {"nonce", HexEncode(exchange.ownNonce)}});
    const std::string id = s.peerDeviceId;
    if (IsTrusted(id, s.peerFingerprint)) {
        // The device is paired here already: this side's acceptance goes at once.
        exchange.localConfirmed = true;
        s.Send({{"type", "pair_accept"}});
        return;
    }
    if (!HoldsPairTurn(s)) {
        s.Close("another pairing request waits for an answer");
        return;
    }
    CountShownPairRequest(s);
    pendingPairRequests[id] = session;
    const Peer& peer = PeerRecord(id);
    LogFormat("[Devices] pairing request from \"{}\" ({})", LogSafePeerText(peer.name), LogSafePeerText(id));
    // A device that keeps asking brings the settings window forward at most once per interval.
    const auto now = environment.now();
    std::erase_if(pairingPrompts,
                  [&](const auto& entry) { return now - entry.second >= environment.timings.pairingPromptInterval; });
    const bool bringForward = pairingPrompts.emplace(id, now).second;
    Notify(bringForward);
}

void RerevireDozezManager::Impl::OnPairAccept(Session& s) {
    auto& exchange = s.pairingExchange;
    if (s.isClipboardChannel || exchange.code.empty() || exchange.peerConfirmed) {
        s.Close("unexpected pair acceptance");
        return;
    }
    exchange.peerConfirmed = true;
    if (exchange.localConfirmed)
        CompletePairing(s);
}

void RerevireDozezManager::Impl::OnPairReject(Session& s) {
    if (s.isClipboardChannel || !s.pairingExchange.started) {
        s.Close("unexpected pair rejection");
        return;
    }
    s.awaitingPairAnswer = false;
    s.userPairing = false;
    if (const auto found = peers.find(s.peerDeviceId); found != peers.end())
        found->second.pairing = false;
    pendingPairRequests.erase(s.peerDeviceId);
    Notify(false);
    s.Close("pair rejected");
}

void RerevireDozezManager::Impl::CompletePairing(Session& s) {
    const std::string id = s.peerDeviceId;
    Peer& peer = PeerRecord(id);
    pendingPairRequests.erase(id);
    ReleasePairTurn(s);
    if (s.trusted) {
        // Paired here already (the other side had forgotten it): nothing is stored again.
        s.Send(BuildLayoutMessage());
        return;
    }
    s.awaitingPairAnswer = false;
    s.userPairing = false;
    s.trusted = true;
    peer.fingerprint = s.peerFingerprint;
    peer.pairing = false;
    peer.connected = true;
    ConfirmAddress(s, peer);
    s.RestartHeartbeat();
    SaveState();
    s.Send(BuildLayoutMessage());
    if (DeviceIdLess(deviceId, id))
        ConnectClipboard(id);
    Notify(false);
}

void RerevireDozezManager::Impl::ConfirmAddress(Session& s, Peer& peer) {
    asio::error_code error;
    const auto remote = s.socket.remote_endpoint(error);
    if (!error) {
        peer.endpoint = asio::ip::udp::endpoint(remote.address(), peer.endpoint.port());
        peer.confirmedAddress = remote.address();
    }
}

void RerevireDozezManager::Impl::RespondToPairing(const std::string& id, const std::string& code, bool accept) {
    const auto found = peers.find(id);
    const auto control = controlSessions.find(id);
    if (found == peers.end() || control == controlSessions.end())
        return;
    const auto session = control->second;
    auto& exchange = session->pairingExchange;
    // Only a code both sides can see is answered, only once, and only the code the user saw: an
    // answer given to an earlier pairing's code does not answer this one.
    if (session->closed || exchange.code.empty() || exchange.localConfirmed || code != exchange.code)
        return;
    pendingPairRequests.erase(id);
    if (accept) {
        exchange.localConfirmed = true;
        session->Send({{"type", "pair_accept"}});
        if (exchange.peerConfirmed)
            CompletePairing(*session);
        else
            Notify(false);
        return;
    }
    found->second.pairing = false;
    if (!session->awaitingPairAnswer) {
        // A declined device is not asked about again for a while.
        if (declinedPairings.size() >= kMaxDeclinedPairings)
            declinedPairings.erase(std::min_element(declinedPairings.begin(), declinedPairings.end(),
                                                    [](const auto& a, const auto& b) { return a.second < b.second; }));
        declinedPairings[{id, session->peerFingerprint}] = environment.now();
    }
    session->awaitingPairAnswer = false;
    session->userPairing = false;
    session->Send({{"type", "pair_reject"}});
    session->closeAfterWrite = true;
    ReleasePairTurn(*session);
    Notify(false);
}

}  // namespace quorv
