// What a peer can and cannot do to a running service: a fake peer sends any frame it likes, and
// each case names the reason the service closes with, or shows that the session stays. Every case
// also checks that the paired list, the layout and the identity file are as they were.

#include <gtest/gtest.h>

#include "session_test_support.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;
using test::ClosedWith;
using test::FakeIdentity;
using test::FakePeer;
using test::LogCapture;
using test::ServiceUnderTest;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;

// Ids that sort before any random id: the fake peer opens the clipboard channel.
using test::kOtherId;
using test::kPeerId;

// How far the fake peer gets before the case's own frames.
enum class Stage { Connected, Handshaken, Identified };

struct Case {
    const char* name;
    bool trusted;
    Stage stage;
    std::function<void(FakePeer&, ServiceUnderTest&)> act;
    // Empty: the session stays open (checked with a ping).
    std::string reason;
    const char* channel = "control";
};

std::string Padded(std::size_t totalLength) {
    // {"pad":"...","type":"filler"} of exactly totalLength bytes.
    const std::string head = R"({"pad":")";
    const std::string tail = R"(","type":"filler"})";
    return head + std::string(totalLength - head.size() - tail.size(), 'p') + tail;
}

std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

nlohmann::json Edited(FakePeer& peer, const char* member, nlohmann::json value, bool beforeSigning) {
    nlohmann::json message = peer.CryptoClient("control");
    if (beforeSigning) {
        message[member] = std::move(value);
        return peer.Signed(message);
    }
    message = peer.Signed(message);
    message[member] = std::move(value);
    return message;
}

std::vector<Case> Cases() {
    using S = Stage;
    auto plain = [](std::vector<std::uint8_t> payload) {
        return [payload](FakePeer& p, ServiceUnderTest&) { p.SendFrame(payload); };
    };
    auto sealedText = [](std::string text) {
        return [text](FakePeer& p, ServiceUnderTest&) { p.SendSealedText(text); };
    };
    auto message = [](nlohmann::json m) { return [m](FakePeer& p, ServiceUnderTest&) { p.Send(m); }; };
    auto rangeRecord = [](std::uint64_t requestId, std::size_t size) {
        return [requestId, size](FakePeer& p, ServiceUnderTest&) { p.SendRange(requestId, std::string(size, 'r')); };
    };
    auto client = [](std::function<nlohmann::json(FakePeer&)> make) {
        return [make](FakePeer& p, ServiceUnderTest&) { p.SendPlain(make(p)); };
    };
    auto hello = [](std::function<void(nlohmann::json&, ServiceUnderTest&)> edit) {
        return [edit](FakePeer& p, ServiceUnderTest& s) {
            ASSERT_TRUE(p.ReceiveType("hello"));
            nlohmann::json h = p.Hello("control");
            edit(h, s);
            p.Send(h);
        };
    };
    const nlohmann::json validLayout = {{"type", "layout"}, {"revision", 99}, {"author", kPeerId}, {"devices", {}}};
    return {
        // Frames and records.
        {"empty frame", false, S::Connected,
         [](FakePeer& p, ServiceUnderTest&) {
             p.SendBytes({0, 0, 0, 0});
         },
         "invalid frame"},
        {"plaintext frame over 16 KiB, body never sent", false, S::Connected,
         [](FakePeer& p, ServiceUnderTest&) {
             p.SendBytes({0, 0, 0x40, 0x01});
         },
         "invalid frame"},
        {"frame over 1 MiB after the handshake", true, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) {
             p.SendBytes({0, 0x10, 0, 0x01});
         },
         "invalid frame"},
        {"1 MiB record after the handshake", true, S::Identified,
         sealedText(Padded(1048576 - RecordProtection::kOverhead)), ""},
        {"record of type 2", false, S::Connected, plain({2, '{', '}'}), "invalid record type"},
        {"protected record before the handshake", false, S::Connected, plain({1, 1, 2, 3}), "invalid record type"},
        {"plaintext record after the handshake", true, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) {
             p.SendPlain({{"type", "ping"}});
         },
         "invalid record type"},
        {"plaintext record of the type byte alone", false, S::Connected, plain({0}), "record authentication"},
        {"hello in plaintext", false, S::Connected,
         [](FakePeer& p, ServiceUnderTest&) { p.SendPlain(p.Hello("control")); }, "application before handshake"},
        {"text that is not JSON", false, S::Connected,
         [](FakePeer& p, ServiceUnderTest&) { p.SendPlainText("{not json"); }, "parse_error"},
        {"message that is not an object", true, S::Identified, sealedText("[1,2]"), "type_error"},
        {"64 levels of nesting are read", false, S::Connected,
         [](FakePeer& p, ServiceUnderTest&) { p.SendPlainText(Nested(64)); }, "type_error"},
        {"65 levels of nesting are refused unread", false, S::Connected,
         [](FakePeer& p, ServiceUnderTest&) { p.SendPlainText(Nested(65)); }, "message nested too deeply"},
        {"tampered protected record", true, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) {
             auto record = p.protection.Seal(std::string_view(R"({"type":"ping"})"));
             record[3] ^= 1;
             p.SendFrame(record);
         },
         "record authentication"},
        {"a record sent again", true, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) {
             p.SendFrame(std::vector<std::uint8_t>(p.sentFrames.back().begin() + 4, p.sentFrames.back().end()));
         },
         "record authentication"},
        // The handshake.
        {"crypto_server to the accepting side", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "type", "crypto_server", true); }), "handshake direction"},
        {"version 1", false, S::Connected, client([](FakePeer& p) { return Edited(p, "version", 1, true); }),
         "protocol version 1 is no longer accepted: update quorv on the other device"},
        {"the version before this one", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "version", kProtocolVersion - 1, true); }),
         "protocol version " + std::to_string(kProtocolVersion - 1) +
             " is no longer accepted: update quorv on the other device"},
        {"the version after this one", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "version", kProtocolVersion + 1, true); }),
         "protocol version " + std::to_string(kProtocolVersion + 1) + " is newer than this device's " +
             std::to_string(kProtocolVersion) + ": update quorv on this device"},
        {"version 0", false, S::Connected, client([](FakePeer& p) { return Edited(p, "version", 0, true); }),
         "protocol version"},
        {"version as text", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "version", std::to_string(kProtocolVersion), true); }),
         "protocol version"},
        {"unknown channel", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "channel", "video", true); }), "handshake channel"},
        {"ephemeral key of 64 hex digits", false, S::Connected, client([](FakePeer& p) {
             return Edited(p, "ephemeral_key", p.CryptoClient("control")["ephemeral_key"].get<std::string>().substr(2),
                           true);
         }),
         "handshake fields"},
        {"ephemeral key of 68 hex digits", false, S::Connected, client([](FakePeer& p) {
             return Edited(p, "ephemeral_key", p.CryptoClient("control")["ephemeral_key"].get<std::string>() + "00",
                           true);
         }),
         "handshake fields"},
        {"ephemeral key of a low order point", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "ephemeral_key", "20" + std::string(64, '0'), true); }),
         "invalid ECDH secret"},
        {"device id of 30 hex digits", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "device_id", std::string(30, 'a'), true); }), "handshake fields"},
        {"empty signature", false, S::Connected, client([](FakePeer& p) { return Edited(p, "signature", "", false); }),
         "handshake fields"},
        {"name changed after signing", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "name", "Mallory", false); }), "handshake signature"},
        {"member added after signing", false, S::Connected,
         client([](FakePeer& p) { return Edited(p, "extra", 1, false); }), "handshake signature"},
        {"device key of another device", false, S::Connected, client([](FakePeer& p) {
             FakeIdentity other(kOtherId);
             return Edited(p, "device_key", HexEncode(other.publicKeyDer), false);
         }),
         "handshake signature"},
        {"handshake message after the handshake", true, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) { p.Send(p.Signed(p.CryptoClient("control"))); }, "duplicate handshake"},
        // The hello.
        {"hello of version 1", false, S::Handshaken,
         hello([](nlohmann::json& h, ServiceUnderTest&) { h["version"] = 1; }),
         "protocol version 1 is no longer accepted: update quorv on the other device"},
        {"hello of the version before this one", false, S::Handshaken,
         hello([](nlohmann::json& h, ServiceUnderTest&) { h["version"] = kProtocolVersion - 1; }),
         "protocol version " + std::to_string(kProtocolVersion - 1) +
             " is no longer accepted: update quorv on the other device"},
        {"hello of the version after this one", false, S::Handshaken,
         hello([](nlohmann::json& h, ServiceUnderTest&) { h["version"] = kProtocolVersion + 1; }),
         "protocol version " + std::to_string(kProtocolVersion + 1) + " is newer than this device's " +
             std::to_string(kProtocolVersion) + ": update quorv on this device"},
        {"hello with the service's own id", false, S::Handshaken,
         hello([](nlohmann::json& h, ServiceUnderTest& s) { h["device_id"] = s.Id(); }), "invalid identity"},
        {"hello with another id than the handshake's", false, S::Handshaken,
         hello([](nlohmann::json& h, ServiceUnderTest&) { h["device_id"] = kOtherId; }), "hello identity mismatch"},
        {"hello with an unknown channel", false, S::Handshaken,
         hello([](nlohmann::json& h, ServiceUnderTest&) { h["channel"] = "video"; }), "invalid channel"},
        {"hello naming the other channel", false, S::Handshaken,
         hello([](nlohmann::json& h, ServiceUnderTest&) { h["channel"] = "clipboard"; }),
         "channel changed after handshake"},
        {"message before the hello", true, S::Handshaken, message({{"type", "ping"}}), "message before hello"},
        {"clipboard channel of an unpaired device", false, S::Identified, nullptr, "clipboard channel without control",
         "clipboard"},
        // Dispatch.
        {"ping from an unpaired device", false, S::Identified, message({{"type", "ping"}}), "unpaired message"},
        {"layout from an unpaired device", false, S::Identified, message(validLayout), "unpaired message"},
        {"unpair from an unpaired device", false, S::Identified, message({{"type", "unpair"}}), "unpaired message"},
        {"clipboard offer from an unpaired device", false, S::Identified, message({{"type", "clipboard_offer"}}),
         "unpaired message"},
        {"key from an unpaired device", false, S::Identified, message({{"type", "key"}}), "unpaired message"},
        {"pair acceptance nobody asked for", false, S::Identified, message({{"type", "pair_accept"}}),
         "unexpected pair acceptance"},
        {"pair commitment nobody asked for", false, S::Identified,
         message({{"type", "pair_commit"}, {"commitment", std::string(64, 'a')}}), "unexpected pair commitment"},
        {"pair nonce before any request", false, S::Identified,
         message({{"type", "pair_nonce"}, {"nonce", std::string(64, 'a')}}), "unexpected pair nonce"},
        {"pair acceptance before the code", false, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) {
             p.Send({{"type", "pair_request"}});
             ASSERT_TRUE(p.ReceiveType("pair_commit"));
             p.Send({{"type", "pair_accept"}});
         },
         "unexpected pair acceptance"},
        {"pair nonce of 16 bytes", false, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) {
             p.Send({{"type", "pair_request"}});
             ASSERT_TRUE(p.ReceiveType("pair_commit"));
             p.Send({{"type", "pair_nonce"}, {"nonce", std::string(32, 'a')}});
         },
         "pair nonce fields"},
        {"second pair nonce", false, S::Identified,
         [](FakePeer& p, ServiceUnderTest&) {
             ASSERT_EQ(p.AskToPair().size(), 6u);
             p.Send({{"type", "pair_nonce"}, {"nonce", std::string(64, 'a')}});
         },
         "unexpected pair nonce"},
        {"pair rejection nobody asked for", true, S::Identified, message({{"type", "pair_reject"}}),
         "unexpected pair rejection"},
        {"clipboard message on the control channel", true, S::Identified, message({{"type", "clipboard_offer"}}),
         "clipboard message on control channel"},
        // Range records (the bytes of a clipboard read) take the rules of a clipboard message.
        {"range record on the control channel", true, S::Identified, rangeRecord(1, 10),
         "clipboard message on control channel"},
        {"range record from an unpaired device", false, S::Identified, rangeRecord(1, 10), "unpaired message"},
        {"range record before the hello", true, S::Handshaken, rangeRecord(1, 10), "message before hello"},
        {"range record in plaintext", false, S::Connected, plain({0, kRangeRecordTag, 0, 0, 0, 0, 0, 0, 0, 1, 'x'}),
         "application before handshake"},
        {"truncated range record", true, S::Identified, rangeRecord(1, 0), "range record truncated"},
        {"oversized range record", true, S::Identified, rangeRecord(1, kMaxReadChunk + 1), "range record oversized"},
        {"type member of the wrong type", true, S::Identified, message({{"type", 5}}), "type_error"},
        {"unknown type on a trusted control channel", true, S::Identified, message({{"type", "teleport"}}), ""},
        {"message with the feature off", true, S::Identified,
         [](FakePeer& p, ServiceUnderTest& s) {
             ASSERT_TRUE(WaitFor([&] { return s.HasControl(kPeerId); }));
             s.Do([](Impl& i) { i.enabled.exchange(false); });
             p.Send({{"type", "ping"}});
         },
         "feature disabled"},
    };
}

TEST(SessionRulesTest, EachRefusalClosesWithItsReasonAndChangesNothing) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ServiceUnderTest service;
        FakeIdentity identity(kPeerId);
        if (c.trusted)
            service.Trust(kPeerId, identity.fingerprint);
        const auto before = service.Tables();
        FakePeer peer(identity);
        const std::uint16_t port = service.Port();
        switch (c.stage) {
            case Stage::Connected:
                ASSERT_TRUE(peer.Connect(port));
                break;
            case Stage::Handshaken:
                ASSERT_TRUE(peer.Open(port, c.channel, false));
                break;
            case Stage::Identified:
                ASSERT_TRUE(peer.Open(port, c.channel, true));
                break;
        }
        if (c.act)
            c.act(peer, service);
        if (c.reason.empty()) {
            peer.Send({{"type", "ping"}});
            EXPECT_TRUE(peer.ReceiveType("pong"));
        } else {
            EXPECT_TRUE(peer.WaitClosed());
            EXPECT_TRUE(ClosedWith(log, c.reason) || log.Contains(c.reason)) << "expected: " << c.reason;
        }
        // The feature switch of the last case is restored before comparing.
        service.Do([](Impl& i) { i.enabled.exchange(true); });
        EXPECT_EQ(service.Tables(), before);
        EXPECT_FALSE(service.HasControl(kOtherId));
    }
}

}  // namespace
}  // namespace quorv
