#pragma once
// A peer under the test's full control: its own device key and id, the same primitives as the
// service (X25519, signatures, record protection), and any frame it likes on a loopback
// connection. Blocking calls take deadlines, so a test never waits longer than it says.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <mbedtls/ecp.h>
#include <mbedtls/pk.h>
#include <asio.hpp>
#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "devices/clipboard_range_record.h"
#include "devices/device_crypto.h"
#include "devices/device_text.h"
#include "devices/random_source.h"
#include "devices/record_protection.h"
#include "devices/service_session.h"
#include "devices/x25519_exchange.h"
#include "step_limit.h"

namespace quorv::test {

using namespace std::chrono_literals;

inline std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                                    static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

inline std::vector<std::uint8_t> PlainRecord(std::string_view text) {
    std::vector<std::uint8_t> record{0x00};
    record.insert(record.end(), text.begin(), text.end());
    return record;
}

// A device key and id that last for one test.
struct FakeIdentity {
    FakeIdentity(std::string id) : deviceId(std::move(id)) {
        mbedtls_pk_init(&key);
        random.Seed("quorv fake peer");
        mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY));
        mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key), &RandomSource::Generate, random.Context());
        publicKeyDer = PublicKeyDer(key);
        fingerprint = Fingerprint(publicKeyDer);
    }
    ~FakeIdentity() { mbedtls_pk_free(&key); }
    FakeIdentity(const FakeIdentity&) = delete;
    FakeIdentity& operator=(const FakeIdentity&) = delete;

    std::string Sign(const nlohmann::json& unsignedMessage) {
        return SignWithKey(key, random, CanonicalDump(unsignedMessage));
    }

    std::string deviceId;
    std::string name = "Fake peer";
    mbedtls_pk_context key;
    RandomSource random;
    std::vector<std::uint8_t> publicKeyDer;
    std::string fingerprint;
};

// What is left of the time until the deadline.
inline std::chrono::milliseconds Left(std::chrono::steady_clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

class FakePeer {
public:
    enum class Read { Ok, Closed, Timeout };

    explicit FakePeer(FakeIdentity& identity) : id(identity), socket(io) {}

    bool Connect(std::uint16_t port) {
        asio::error_code error;
        endSeen = false;
        if (source) {
            // Loopback answers on all of 127.0.0.0/8: the connection comes from the address chosen.
            socket.open(asio::ip::tcp::v4(), error);
            if (!error)
                socket.bind({*source, 0}, error);
            if (error)
                return false;
        }
        socket.connect({address, port}, error);
        if (!error)
            socket.set_option(asio::ip::tcp::no_delay(true), error);
        return !error;
    }

    // Listens on loopback; Accept takes the one connection the service makes.
    std::uint16_t Listen() {
        acceptor.emplace(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        return acceptor->local_endpoint().port();
    }
    bool Accept(std::chrono::milliseconds timeout) {
        bool done = false;
        asio::error_code error;
        acceptor->async_accept(socket, [&](const asio::error_code& e) {
            error = e;
            done = true;
        });
        if (!RunUntil(done, timeout)) {
            acceptor->cancel();
            io.restart();
            io.run();
            return false;
        }
        return !error;
    }

    void SendBytes(const std::vector<std::uint8_t>& bytes) {
        asio::error_code ignored;
        asio::write(socket, asio::buffer(bytes), ignored);
    }
    void SendFrame(const std::vector<std::uint8_t>& payload) {
        const auto frame = Frame(payload);
        sentFrames.push_back(frame);
        SendBytes(frame);
    }
    void SendPlain(const nlohmann::json& message) { SendFrame(PlainRecord(CanonicalDump(message))); }
    void SendPlainText(std::string_view text) { SendFrame(PlainRecord(text)); }
    void SendSealedText(std::string_view text) { SendFrame(protection.Seal(text)); }
    void Send(const nlohmann::json& message) { SendSealedText(CanonicalDump(message)); }
    // The bytes of a range as the answer to a read.
    void SendRange(std::uint64_t requestId, std::string_view bytes) {
        const auto record =
            MakeRangeRecord(requestId, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        SendFrame(protection.Seal(record.data(), record.size()));
    }
    void SendRange(const nlohmann::json& requestId, std::string_view bytes) {
        SendRange(requestId.get<std::uint64_t>(), bytes);
    }

    Read ReadFrame(std::vector<std::uint8_t>& payload, std::chrono::milliseconds timeout = kStepLimit) {
        std::array<std::uint8_t, 4> header{};
        const Read first = ReadExact(header.data(), header.size(), timeout);
        if (first != Read::Ok)
            return first;
        const std::size_t n = (std::size_t{header[0]} << 24) | (std::size_t{header[1]} << 16) |
                              (std::size_t{header[2]} << 8) | std::size_t{header[3]};
        payload.assign(n, 0);
        return ReadExact(payload.data(), n, timeout);
    }

    // The next message, opened when protected; nothing on close, timeout or a record that fails. A
    // range record comes as {"type": "range record", "request_id": id, "bytes": its bytes as text}.
    std::optional<nlohmann::json> Receive(std::chrono::milliseconds timeout = kStepLimit) {
        std::vector<std::uint8_t> payload;
        if (ReadFrame(payload, timeout) != Read::Ok || payload.empty())
            return std::nullopt;
        std::vector<std::uint8_t> text;
        if (payload[0] == 0x00)
            text.assign(payload.begin() + 1, payload.end());
        else
            text = protection.Open(payload);
        if (text.empty())
            return std::nullopt;
        const std::string_view plaintext(reinterpret_cast<const char*>(text.data()), text.size());
        if (IsRangeRecord(plaintext)) {
            RangeRecord range;
            if (!ReadRangeRecord(plaintext, range).empty())
                return nlohmann::json{{"type", "malformed range record"}};
            return nlohmann::json{
                {"type", "range record"}, {"request_id", range.requestId}, {"bytes", std::string(range.bytes)}};
        }
        return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    }
    // The next message of the type, skipping others (pings are answered).
    std::optional<nlohmann::json> ReceiveType(std::string_view type, std::chrono::milliseconds timeout = kStepLimit) {
        return ReceiveEither(type, type, timeout);
    }
    // The next message of either type, skipping others (pings are answered).
    std::optional<nlohmann::json> ReceiveEither(std::string_view type, std::string_view other,
                                                std::chrono::milliseconds timeout = kStepLimit) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = Left(deadline);
            if (left <= 0ms)
                return std::nullopt;
            auto message = Receive(left);
            if (!message)
                return std::nullopt;
            if (const std::string got = message->value("type", ""); got == type || got == other)
                return message;
            if (answerPings && message->value("type", "") == "ping")
                Send({{"type", "pong"}});
        }
    }
    // True when the service closes the connection within the timeout (frames before it are skipped).
    bool WaitClosed(std::chrono::milliseconds timeout = kStepLimit) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::vector<std::uint8_t> payload;
        for (;;) {
            const auto left = Left(deadline);
            if (left <= 0ms)
                return false;
            const Read result = ReadFrame(payload, left);
            if (result == Read::Closed)
                return true;
            if (result == Read::Timeout)
                return false;
        }
    }
    // Still open: nothing but frames arrive for the whole period.
    bool StaysOpen(std::chrono::milliseconds period) {
        std::vector<std::uint8_t> payload;
        const auto deadline = std::chrono::steady_clock::now() + period;
        for (;;) {
            const auto left = Left(deadline);
            if (left <= 0ms)
                return true;
            const Read result = ReadFrame(payload, left);
            if (result == Read::Closed)
                return false;
            if (result == Read::Timeout)
                return true;
        }
    }

    // The connecting side's first message, signed; `edit` changes it before (or after) signing.
    nlohmann::json CryptoClient(std::string_view channel) {
        if (ephemeral.empty())
            ephemeral = ecdh.Generate(id.random);
        nlohmann::json message = {{"type", "crypto_client"},
                                  {"version", kProtocolVersion},
                                  {"device_id", id.deviceId},
                                  {"name", id.name},
                                  {"channel", channel},
                                  {"ephemeral_key", HexEncode(ephemeral)},
                                  {"device_key", HexEncode(id.publicKeyDer)}};
        return message;
    }
    nlohmann::json Signed(nlohmann::json message) {
        message["signature"] = id.Sign(message);
        return message;
    }

    // After "crypto_client" was sent: reads "crypto_server" and derives the keys. The transcript
    // uses what this side sent and what the server sent.
    bool FinishClientHandshake(const nlohmann::json& sent, std::chrono::milliseconds timeout = kStepLimit) {
        const auto answer = Receive(timeout);
        if (!answer || answer->value("type", "") != "crypto_server")
            return false;
        serverHello = *answer;
        const auto peerEphemeral = HexDecode(answer->value("ephemeral_key", ""));
        if (!ecdh.ReadPeer(peerEphemeral))
            return false;
        const auto secret = ecdh.SharedSecret(id.random);
        const nlohmann::json transcript = {{"version", kProtocolVersion},
                                           {"channel", sent.at("channel")},
                                           {"client",
                                            {{"device_id", sent.at("device_id")},
                                             {"device_key", sent.at("device_key")},
                                             {"ephemeral_key", sent.at("ephemeral_key")}}},
                                           {"server",
                                            {{"device_id", answer->at("device_id")},
                                             {"device_key", answer->at("device_key")},
                                             {"ephemeral_key", answer->at("ephemeral_key")}}}};
        return DeriveFromTranscript(secret, transcript, true);
    }

    // Connects, completes the handshake on the channel and, with `hello`, exchanges hellos.
    bool Open(std::uint16_t port, std::string_view channel = "control", bool hello = true) {
        if (!Connect(port))
            return false;
        const auto message = Signed(CryptoClient(channel));
        SendPlain(message);
        if (!FinishClientHandshake(message))
            return false;
        if (!hello)
            return true;
        const auto theirs = ReceiveType("hello");
        if (!theirs)
            return false;
        Send(Hello(channel));
        return true;
    }

    nlohmann::json Hello(std::string_view channel) const {
        return {{"type", "hello"},          {"version", kProtocolVersion},
                {"device_id", id.deviceId}, {"channel", channel},
                {"name", id.name},          {"screen_width", 1280},
                {"screen_height", 800},     {"displays", nlohmann::json::array()}};
    }

    // The accepting side's handshake, after Accept: reads "crypto_client", answers it signed and
    // derives the keys.
    bool AnswerHandshake(std::chrono::milliseconds timeout = kStepLimit) {
        const auto client = Receive(timeout);
        if (!client || client->value("type", "") != "crypto_client")
            return false;
        nlohmann::json answer = CryptoClient(client->value("channel", "control"));
        answer["type"] = "crypto_server";
        answer["peer_ephemeral_key"] = client->at("ephemeral_key");
        answer["peer_device_key"] = client->at("device_key");
        SendPlain(Signed(answer));
        if (!ecdh.ReadPeer(HexDecode(client->value("ephemeral_key", ""))))
            return false;
        const auto secret = ecdh.SharedSecret(id.random);
        const nlohmann::json transcript = {{"version", kProtocolVersion},
                                           {"channel", answer.at("channel")},
                                           {"client",
                                            {{"device_id", client->at("device_id")},
                                             {"device_key", client->at("device_key")},
                                             {"ephemeral_key", client->at("ephemeral_key")}}},
                                           {"server",
                                            {{"device_id", answer.at("device_id")},
                                             {"device_key", answer.at("device_key")},
                                             {"ephemeral_key", answer.at("ephemeral_key")}}}};
        return DeriveFromTranscript(secret, transcript, false);
    }

    std::vector<std::uint8_t> NewNonce() {
        std::vector<std::uint8_t> nonce(kPairingNonceSize);
        RandomSource::Generate(id.random.Context(), nonce.data(), nonce.size());
        return nonce;
    }

    // The asking side of a pairing: "pair_request", the service's commitment, this side's nonce and
    // the service's revealed nonce. The code both sides show, or empty when a step fails or the
    // revealed nonce does not match the commitment.
    std::string AskToPair(std::chrono::milliseconds timeout = kStepLimit) {
        Send({{"type", "pair_request"}});
        const auto commit = ReceiveType("pair_commit", timeout);
        if (!commit)
            return {};
        const auto nonce = NewNonce();
        Send({{"type", "pair_nonce"}, {"nonce", HexEncode(nonce)}});
        const auto reveal = ReceiveType("pair_nonce", timeout);
        if (!reveal)
            return {};
        const auto revealed = HexDecode(reveal->value("nonce", ""));
        if (PairingCommitment(transcriptHash, revealed) != commit->value("commitment", ""))
            return {};
        return PairingCode(transcriptHash, nonce, revealed);
    }

    // The answering side of a pairing the service asks for: commits to `committed`, takes the
    // service's nonce and reveals `revealed` (the committed nonce unless the test cheats). The code
    // made with the revealed nonce, or empty when a step fails.
    std::string AnswerPairing(const std::vector<std::uint8_t>& committed, const std::vector<std::uint8_t>& revealed,
                              std::chrono::milliseconds timeout = kStepLimit) {
        if (!ReceiveType("pair_request", timeout))
            return {};
        Send({{"type", "pair_commit"}, {"commitment", PairingCommitment(transcriptHash, committed)}});
        const auto theirs = ReceiveType("pair_nonce", timeout);
        if (!theirs)
            return {};
        Send({{"type", "pair_nonce"}, {"nonce", HexEncode(revealed)}});
        return PairingCode(transcriptHash, HexDecode(theirs->value("nonce", "")), revealed);
    }

    bool DeriveFromTranscript(const std::vector<std::uint8_t>& secret, const nlohmann::json& transcript, bool client) {
        const std::string text = CanonicalDump(transcript);
        std::array<std::uint8_t, 32> hash{};
        Sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), hash);
        transcriptHash.assign(hash.begin(), hash.end());
        return protection.DeriveKeys(secret, std::vector<std::uint8_t>(hash.begin(), hash.end()), client);
    }

    void Close() {
        asio::error_code ignored;
        socket.close(ignored);
    }

    FakeIdentity& id;
    // Where Connect goes: loopback unless the caller names another address.
    asio::ip::address_v4 address = asio::ip::address_v4::loopback();
    // Where Connect comes from: the system's choice unless the caller names a loopback address.
    std::optional<asio::ip::address_v4> source;
    asio::io_context io;
    asio::ip::tcp::socket socket;
    std::optional<asio::ip::tcp::acceptor> acceptor;
    X25519Exchange ecdh;
    std::vector<std::uint8_t> ephemeral;
    RecordProtection protection;
    std::vector<std::uint8_t> transcriptHash;
    nlohmann::json serverHello;
    std::vector<std::vector<std::uint8_t>> sentFrames;
    bool answerPings = true;

private:
    bool RunUntil(bool& done, std::chrono::milliseconds timeout) {
        io.restart();
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            io.run_one_until(deadline);
        }
        return done;
    }

    Read ReadExact(std::uint8_t* data, std::size_t n, std::chrono::milliseconds timeout) {
        if (n == 0)
            return Read::Ok;
        // The end of the stream is seen once by the socket; later reads report it from here.
        if (endSeen)
            return Read::Closed;
        const Read result = ReadExactOnce(data, n, timeout);
        endSeen = result == Read::Closed;
        return result;
    }

    Read ReadExactOnce(std::uint8_t* data, std::size_t n, std::chrono::milliseconds timeout) {
        bool done = false;
        asio::error_code error;
        asio::async_read(socket, asio::buffer(data, n), [&](const asio::error_code& e, std::size_t) {
            error = e;
            done = true;
        });
        if (!RunUntil(done, timeout)) {
            asio::error_code ignored;
            socket.cancel(ignored);
            io.restart();
            while (!done)
                io.run_one();
            return error == asio::error::operation_aborted ? Read::Timeout : (error ? Read::Closed : Read::Ok);
        }
        return error ? Read::Closed : Read::Ok;
    }

    bool endSeen = false;
};

}  // namespace quorv::test
