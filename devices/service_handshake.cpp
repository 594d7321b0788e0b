// The handshake of a session: both ends sign their ephemeral X25519 value with their device key,
// derive the record keys from the shared secret salted with a hash of both identities, and then
// each sends a protected "hello" that ties the session to a device and registers it.

#include <algorithm>

#include "app/util/debug_log.h"
#include "app/util/json_integer.h"
#include "devices/device_crypto.h"
#include "devices/device_text.h"
#include "devices/display_info.h"
#include "devices/peer_text.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;

constexpr std::string_view kControl = "control";
constexpr std::string_view kClipboard = "clipboard";
constexpr std::size_t kMaxDeviceKeyText = 2048;
constexpr std::size_t kEphemeralKeyText = 66;
constexpr std::size_t kMaxSignatureText = 512;

// Empty when the message speaks this program's protocol version; otherwise the reason to close,
// naming the version and the device to update where the message gives a version number.
std::string VersionRefusal(const nlohmann::json& message) {
    const auto version = message.find("version");
    if (version == message.end() || !version->is_number_integer())
        return "protocol version";
    const std::int64_t number = version->get<std::int64_t>();
    if (number == kProtocolVersion)
        return {};
    if (number >= 1 && number < kProtocolVersion)
        return fmt::format("protocol version {} is no longer accepted: update quorv on the other device", number);
    if (number > kProtocolVersion)
        return fmt::format("protocol version {} is newer than this device's {}: update quorv on this device", number,
                           kProtocolVersion);
    return "protocol version";
}

std::string Text(const nlohmann::json& message, const char* name) {
    return message.value(name, std::string());
}

// A hello read whole before anything is made or changed for it.
struct HelloFields {
    std::string id;
    std::string name;
    std::string channel;
    std::int32_t screenWidth = 1920;
    std::int32_t screenHeight = 1080;
    std::vector<DisplayInfo> displays;
};

// The member as a string: absent gives "", any other type fails.
bool StringMember(const nlohmann::json& message, const char* name, std::string& out) {
    const auto found = message.find(name);
    if (found == message.end())
        return true;
    if (!found->is_string())
        return false;
    out = found->get<std::string>();
    return true;
}

// A screen side: absent or a floating number gives the fallback, an integer is clamped to 1..65535,
// any other type fails.
bool ScreenSide(const nlohmann::json& message, const char* name, std::int32_t& out) {
    const auto found = message.find(name);
    if (found != message.end() && !found->is_number())
        return false;
    out = static_cast<std::int32_t>(ClampedIntegerMember<std::int64_t>(message, name, out, 1, 65535));
    return true;
}

// Empty when every member of the hello reads; otherwise the reason to refuse it. Throws nothing.
std::string ReadHello(const nlohmann::json& message, HelloFields& out) {
    if (!message.is_object())
        return "hello fields";
    if (const auto refusal = VersionRefusal(message); !refusal.empty())
        return refusal;
    if (!StringMember(message, "device_id", out.id) || !StringMember(message, "name", out.name) ||
        !StringMember(message, "channel", out.channel))
        return "hello fields";
    if (out.name.size() > kMaxHelloNameBytes)
        return "hello name too long";
    if (!ScreenSide(message, "screen_width", out.screenWidth) ||
        !ScreenSide(message, "screen_height", out.screenHeight))
        return "hello fields";
    if (const auto displays = message.find("displays");
        displays != message.end() && !ReadDisplays(*displays, out.displays))
        return "hello displays";
    return {};
}

}  // namespace

nlohmann::json Session::MakeCryptoMessage(Impl& service, std::string_view type) const {
    return {{"type", type},
            {"version", kProtocolVersion},
            {"device_id", service.deviceId},
            {"name", service.deviceName},
            {"channel", isClipboardChannel ? kClipboard : kControl},
            {"ephemeral_key", HexEncode(ephemeralPublic)},
            {"device_key", HexEncode(service.publicKeyDer)}};
}

void Session::OnHandshake(const nlohmann::json& message) {
    auto service = impl.lock();
    if (!service || handshakeComplete) {
        Close("duplicate handshake");
        return;
    }
    if (const auto refusal = VersionRefusal(message); !refusal.empty()) {
        // The calling side learns which version this side speaks, so that it can say which device to
        // update, before the connection closes.
        if (!isClient && message.at("type") == "crypto_client") {
            SendPlain({{"type", "crypto_server"}, {"version", kProtocolVersion}});
            CloseAfterWrite(refusal);
        } else {
            Close(refusal);
        }
        return;
    }
    const bool fromClient = message.at("type") == "crypto_client";
    if (fromClient == isClient) {
        Close("handshake direction");
        return;
    }
    const std::string channel = Text(message, "channel");
    if (channel != kControl && channel != kClipboard) {
        Close("handshake channel");
        return;
    }
    if (!isClient) {
        isClipboardChannel = channel == kClipboard;
    } else if ((channel == kClipboard) != isClipboardChannel) {
        Close("handshake channel mismatch");
        return;
    }
    const std::string peerId = Text(message, "device_id");
    const std::string deviceKey = Text(message, "device_key");
    const std::string ephemeralKey = Text(message, "ephemeral_key");
    const std::string signature = Text(message, "signature");
    if (!IsCanonicalDeviceId(peerId) || deviceKey.empty() || deviceKey.size() > kMaxDeviceKeyText ||
        ephemeralKey.size() != kEphemeralKeyText || signature.empty() || signature.size() > kMaxSignatureText) {
        Close("handshake fields");
        return;
    }
    if (!peerDeviceId.empty() && peerDeviceId != peerId) {
        Close("handshake identity mismatch");
        return;
    }
    handshakeDeviceId = peerId;
    if (!isClient && !MakeEphemeralKey(*service))
        return;
    const std::string ownEphemeral = HexEncode(ephemeralPublic);
    const std::string ownDeviceKey = HexEncode(service->publicKeyDer);
    if (isClient &&
        (Text(message, "peer_ephemeral_key") != ownEphemeral || Text(message, "peer_device_key") != ownDeviceKey)) {
        Close("handshake binding");
        return;
    }
    nlohmann::json signedPart = message;
    signedPart.erase("signature");
    const auto keyDer = HexDecode(deviceKey);
    const auto peerEphemeral = HexDecode(ephemeralKey);
    if (!VerifyDeviceSignature(keyDer, CanonicalDump(signedPart), signature) ||
        peerEphemeral.size() != X25519Exchange::kPublicValueSize || peerEphemeral[0] != 0x20) {
        Close("handshake signature");
        return;
    }
    peerFingerprint = Fingerprint(keyDer);
    if (!ecdh.ReadPeer(peerEphemeral)) {
        Close("peer ECDH key");
        return;
    }
    const auto secret = ecdh.SharedSecret(service->random);
    if (secret.size() != X25519Exchange::kSecretSize) {
        Close("invalid ECDH secret");
        return;
    }
    const nlohmann::json own = {
        {"device_id", service->deviceId}, {"device_key", ownDeviceKey}, {"ephemeral_key", ownEphemeral}};
    const nlohmann::json peer = {{"device_id", peerId}, {"device_key", deviceKey}, {"ephemeral_key", ephemeralKey}};
    const nlohmann::json transcript = {{"version", kProtocolVersion},
                                       {"channel", channel},
                                       {"client", isClient ? own : peer},
                                       {"server", isClient ? peer : own}};
    const std::string transcriptText = CanonicalDump(transcript);
    std::array<std::uint8_t, 32> hash{};
    if (!Sha256(reinterpret_cast<const std::uint8_t*>(transcriptText.data()), transcriptText.size(), hash) ||
        !protection.DeriveKeys(secret, std::vector<std::uint8_t>(hash.begin(), hash.end()), isClient)) {
        Close("key derivation");
        return;
    }
    transcriptHash.assign(hash.begin(), hash.end());
    // The handshake timer keeps running until the peer's hello is accepted.
    handshakeComplete = true;
    if (!isClient) {
        nlohmann::json answer = MakeCryptoMessage(*service, "crypto_server");
        answer["peer_ephemeral_key"] = ephemeralKey;
        answer["peer_device_key"] = deviceKey;
        answer["signature"] = service->SignWithDeviceKey(CanonicalDump(answer));
        SendPlain(answer);
    }
    Send({{"type", "hello"},
          {"version", kProtocolVersion},
          {"device_id", service->deviceId},
          {"channel", isClipboardChannel ? kClipboard : kControl},
          {"name", service->deviceName},
          {"screen_width", service->screenWidth},
          {"screen_height", service->screenHeight},
          {"displays", DisplaysToJson(service->displays)}});
}

bool RerevireDozezManager::Impl::IsTrusted(const std::string& id, const std::string& peerFingerprint) const {
    const auto found = peers.find(id);
    return found != peers.end() && !found->second.fingerprint.empty() && found->second.fingerprint == peerFingerprint;
}

void RerevireDozezManager::Impl::OnHello(const std::shared_ptr<Session>& session, const nlohmann::json& message) {
    Session& s = *session;
    // The whole hello is read and checked before any record is made or changed: a hello that is
    // refused leaves nothing behind.
    HelloFields hello;
    if (const auto refusal = ReadHello(message, hello); !refusal.empty()) {
        s.Close(refusal);
        return;
    }
    const std::string& id = hello.id;
    if (!IsCanonicalDeviceId(id) || id == deviceId) {
        s.Close("invalid identity");
        return;
    }
    if (s.handshakeDeviceId.empty() || s.handshakeDeviceId != id) {
        s.Close("hello identity mismatch");
        return;
    }
    if (!s.peerDeviceId.empty() && s.peerDeviceId != id) {
        s.Close("identity mismatch");
        return;
    }
    // The key is checked before the session takes the id: a connection that claims a paired
    // device's id with another key never acts in that device's name, not even while closing.
    const auto known = peers.find(id);
    if (known != peers.end() && !known->second.fingerprint.empty() && known->second.fingerprint != s.peerFingerprint) {
        s.Close("trusted identity mismatch");
        return;
    }
    if (hello.channel != kControl && hello.channel != kClipboard) {
        s.Close("invalid channel");
        return;
    }
    if ((hello.channel == kClipboard) != s.isClipboardChannel) {
        s.Close("channel changed after handshake");
        return;
    }
    const bool trustedPeer = IsTrusted(id, s.peerFingerprint);
    // The hello's name, screen and displays are taken only once the session is let in.
    auto takeHello = [&](Peer& peer) {
        peer.name = CleanPeerText(hello.name, kMaxPeerNameBytes);
        if (peer.name.empty())
            peer.name = id;
        peer.screenWidth = hello.screenWidth;
        peer.screenHeight = hello.screenHeight;
        if (!hello.displays.empty())
            peer.displays = std::move(hello.displays);
        s.helloAccepted = true;
        LeaveUnidentified(s);
    };

    if (s.isClipboardChannel) {
        s.peerDeviceId = id;
        const auto found = peers.find(id);
        if (s.isClient && found != peers.end())
            found->second.clipboardConnecting = false;
        if (!clipboardSync.load() || !trustedPeer || controlSessions.count(id) == 0 || found == peers.end() ||
            !found->second.connected) {
            s.Close("clipboard channel without control");
            return;
        }
        if (const auto other = clipboardSessions.find(id);
            other != clipboardSessions.end() && other->second != session) {
            const auto older = other->second;
            older->Close("clipboard channel replaced");
        }
        clipboardSessions[id] = session;
        takeHello(found->second);
        s.trusted = true;
        s.RestartHeartbeat();
        OnClipboardChannelUp(s);
        return;
    }

    if (const auto other = controlSessions.find(id); other != controlSessions.end() && other->second != session) {
        const auto older = other->second;
        if (trustedPeer) {
            older->Close("control channel replaced");
        } else if (MatchesAnnouncement(id, s) && !MatchesAnnouncement(id, *older)) {
            // Of two unpaired sessions under one id, the one from where the id is announced stays.
            older->Close("control channel replaced by the announced device");
        } else {
            s.Close("untrusted control channel already exists");
            return;
        }
    }
    if (!trustedPeer && !s.isClient)
        MakeRoomForIdleStranger(s);
    auto record = peers.find(id);
    if (record == peers.end()) {
        // A stranger's record takes a place among the unpaired devices' records, and goes with its
        // session unless it asks to pair.
        record = AddUnpairedPeer(id, UnpairedRoom::IdleSessionsFirst);
        if (record == peers.end()) {
            s.Close("too many unpaired devices");
            return;
        }
        record->second.deviceId = id;
        NoteHeard(record);
    }
    s.peerDeviceId = id;
    Peer& peer = record->second;
    takeHello(peer);
    controlSessions[id] = session;
    peer.connecting = false;
    if (trustedPeer) {
        s.trusted = true;
        peer.connected = true;
        ConfirmAddress(s, peer);
        s.RestartHeartbeat();
        s.Send(BuildLayoutMessage());
        if (DeviceIdLess(deviceId, id))
            ConnectClipboard(id);
    } else {
        // An unpaired device may only pair; without a pairing under way its connection ends.
        s.ArmTimer(Session::TimerRole::UntrustedIdle);
    }
    if (s.pairAfterHello) {
        s.pairAfterHello = false;
        peer.pairingFingerprint = s.peerFingerprint;
        SendPairRequest(s);
    }
    if (trustedPeer || s.isClient)
        Notify(false);
    else
        NotifySoon();
}

}  // namespace quorv
