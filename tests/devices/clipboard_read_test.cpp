// Remote clipboard reads against a peer under the test's control: the requests a paste sends and
// the answers the offering side gives to good and bad requests.

#include <fstream>
#include <future>
#include <set>

#include <gtest/gtest.h>

#include "session_test_support.h"

namespace quorv::test {
namespace {

using Impl = RerevireDozezManager::Impl;

// A service paired with a fake peer that holds its control and clipboard channels; the service's
// UI tasks run on a thread of their own.
class ClipboardReadPeer : public ::testing::Test {
protected:
    void SetUp() override {
        service.Trust(kPeerId, real.fingerprint);
        ASSERT_TRUE(control.Open(service.Port()));
        ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == true; }));
        ASSERT_TRUE(clipboard.Open(service.Port(), "clipboard"));
        ASSERT_TRUE(WaitFor([&] { return service.HasClipboard(kPeerId); }));
        uiThread = std::thread([this] {
            while (!stopUi.load()) {
                service.env.ui.RunAll();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    void TearDown() override {
        stopUi.exchange(true);
        if (uiThread.joinable())
            uiThread.join();
    }

    // The peer offers a file (500,000 bytes unless told) and a text format; the service places them.
    std::shared_ptr<FakeClipboard::Placed> PeerOffers(const std::string& offerId, std::uint64_t fileSize = 500000) {
        clipboard.Send({{"type", "clipboard_offer"},
                        {"offer_id", offerId},
                        {"files", {{{"path", "big.bin"}, {"size", fileSize}, {"directory", false}}}},
                        {"formats", {{{"format", 13}, {"name", ""}, {"size", 10}}}}});
        std::shared_ptr<FakeClipboard::Placed> placed;
        WaitFor([&] { return (placed = service.env.clipboard.CurrentPlaced()) != nullptr; });
        return placed;
    }

    // The service's answer to one request: a range record or a "clipboard_data" refusal.
    nlohmann::json Ask(nlohmann::json request) {
        request["type"] = "clipboard_read";
        clipboard.Send(request);
        return clipboard.ReceiveEither("range record", "clipboard_data").value_or(nlohmann::json());
    }

    // The offer the service sent for a copy of its own.
    std::string CopyAndReceiveOffer(std::map<std::uint32_t, std::vector<std::uint8_t>> formats,
                                    std::vector<std::filesystem::path> dropped = {}) {
        service.env.clipboard.Copy(std::move(formats), std::move(dropped));
        const auto offer = clipboard.ReceiveType("clipboard_offer");
        return offer ? offer->value("offer_id", std::string()) : std::string();
    }

    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity real{kPeerId};
    FakePeer control{real};
    FakePeer clipboard{real};
    std::atomic<bool> stopUi{false};
    std::thread uiThread;
};

TEST_F(ClipboardReadPeer, AFileReadGoesOutInRangesOfAtMost196608Bytes) {
    const auto placed = PeerOffers("offer-1");
    ASSERT_TRUE(placed);
    ASSERT_TRUE(clipboard.ReceiveType("clipboard_lock"));
    std::vector<std::uint8_t> buffer(500000);
    auto paste = std::async(std::launch::async, [&] {
        std::uint32_t read = 0;
        const ReadResult result = placed->fileReader(0, 0, buffer.data(), 500000, &read);
        return std::make_pair(result, read);
    });
    std::vector<std::uint64_t> sizes;
    for (int i = 0; i < 3; ++i) {
        const auto request = clipboard.ReceiveType("clipboard_read");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->at("offer_id"), "offer-1");
        EXPECT_EQ(request->at("kind"), "file");
        EXPECT_EQ(request->at("offset"), 196608u * i);
        const auto size = request->at("size").get<std::uint64_t>();
        sizes.push_back(size);
        const std::string bytes(size, static_cast<char>('a' + i));
        clipboard.SendRange(request->at("request_id"), bytes);
    }
    EXPECT_EQ(sizes, (std::vector<std::uint64_t>{196608, 196608, 106784}));
    const auto [result, read] = paste.get();
    EXPECT_EQ(result, kReadOk);
    EXPECT_EQ(read, 500000u);
    EXPECT_EQ(buffer[196607], 'a');
    EXPECT_EQ(buffer[196608], 'b');
    EXPECT_EQ(buffer[499999], 'c');
}

TEST_F(ClipboardReadPeer, ALongReadAsksForEightRangesAheadAndForgetsThoseLeftWhenOneFails) {
    constexpr std::uint32_t kSize = 2000000;  // eleven ranges
    const auto placed = PeerOffers("offer-8", kSize);
    ASSERT_TRUE(placed);
    std::vector<std::uint8_t> buffer(kSize);
    auto paste = std::async(std::launch::async, [&] {
        std::uint32_t read = 0;
        const ReadResult result = placed->fileReader(0, 0, buffer.data(), kSize, &read);
        return std::make_pair(result, read);
    });
    std::vector<nlohmann::json> requests;
    for (int i = 0; i < 8; ++i) {
        const auto request = clipboard.ReceiveType("clipboard_read");
        ASSERT_TRUE(request) << "range " << i << " is asked for before any answer";
        EXPECT_EQ(request->at("offset"), 196608u * i);
        requests.push_back(*request);
    }
    EXPECT_FALSE(clipboard.ReceiveType("clipboard_read", std::chrono::milliseconds(200))) << "no ninth ahead";
    const auto answer = [&](const nlohmann::json& request, bool success) {
        const std::string bytes(request.at("size").get<std::size_t>(), 'r');
        if (success)
            clipboard.SendRange(request.at("request_id"), bytes);
        else
            clipboard.Send({{"type", "clipboard_data"},
                            {"request_id", request.at("request_id")},
                            {"success", false},
                            {"data", ""}});
    };
    // Answers may come in any order; the second range's answer first.
    answer(requests[1], true);
    answer(requests[0], true);
    const auto ninth = clipboard.ReceiveType("clipboard_read");
    ASSERT_TRUE(ninth);
    EXPECT_EQ(ninth->at("offset"), 196608u * 8);
    answer(requests[2], false);
    const auto [result, read] = paste.get();
    EXPECT_EQ(result, kReadFault);
    EXPECT_EQ(read, 2 * 196608u);
    EXPECT_EQ(buffer[2 * 196608 - 1], 'r');
    EXPECT_TRUE(WaitFor([&] { return service.Run<bool>([](Impl& s) { return s.pendingReads.empty(); }); }));
    answer(requests[3], true);  // late: ignored
    EXPECT_TRUE(clipboard.StaysOpen(std::chrono::milliseconds(200)));
}

TEST_F(ClipboardReadPeer, LongAnswersAreTakenInTheOrderTheyCameBeforeABadRecordBehindThem) {
    // Records are handed on in the order they came: both answers land before the bad record closes the
    // channel.
    constexpr std::uint32_t kSize = 2 * 196608;
    const auto placed = PeerOffers("offer-9", kSize);
    ASSERT_TRUE(placed);
    std::vector<std::uint8_t> buffer(kSize);
    auto paste = std::async(std::launch::async, [&] {
        std::uint32_t read = 0;
        const ReadResult result = placed->fileReader(0, 0, buffer.data(), kSize, &read);
        return std::make_pair(result, read);
    });
    std::vector<nlohmann::json> requests;
    for (int i = 0; i < 2; ++i) {
        const auto request = clipboard.ReceiveType("clipboard_read");
        ASSERT_TRUE(request);
        requests.push_back(*request);
    }
    for (int i = 0; i < 2; ++i) {
        const std::string bytes(196608, static_cast<char>('p' + i));
        clipboard.SendRange(requests[i].at("request_id"), bytes);
    }
    auto bad = clipboard.protection.Seal(std::string_view(R"({"type":"ping"})"));
    bad[3] ^= 1;
    clipboard.SendFrame(bad);
    const auto [result, read] = paste.get();
    EXPECT_EQ(result, kReadOk);
    EXPECT_EQ(read, kSize);
    EXPECT_EQ(buffer[0], 'p');
    EXPECT_EQ(buffer[kSize - 1], 'q');
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_TRUE(log.Contains("record authentication"));
}

TEST_F(ClipboardReadPeer, ABadLongRecordFailsTheReadOfItsRangeAfterTheRangesBeforeIt) {
    // Long records are opened several at once; the third range's record does not open, so the read
    // ends there with the first two ranges in the buffer, and the fourth never lands.
    constexpr std::uint32_t kRange = 196608;
    constexpr std::uint32_t kSize = 4 * kRange;
    const auto placed = PeerOffers("offer-10", kSize);
    ASSERT_TRUE(placed);
    std::vector<std::uint8_t> buffer(kSize, 0);
    auto paste = std::async(std::launch::async, [&] {
        std::uint32_t read = 0;
        const ReadResult result = placed->fileReader(0, 0, buffer.data(), kSize, &read);
        return std::make_pair(result, read);
    });
    std::vector<nlohmann::json> requests;
    for (int i = 0; i < 4; ++i) {
        const auto request = clipboard.ReceiveType("clipboard_read");
        ASSERT_TRUE(request);
        requests.push_back(*request);
    }
    for (int i = 0; i < 4; ++i) {
        const std::string bytes(kRange, static_cast<char>('k' + i));
        if (i != 2) {
            clipboard.SendRange(requests[i].at("request_id"), bytes);
            continue;
        }
        const auto record = MakeRangeRecord(requests[i].at("request_id").get<std::uint64_t>(),
                                            reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        auto bad = clipboard.protection.Seal(record.data(), record.size());
        bad[bad.size() / 2] ^= 1;
        clipboard.SendFrame(bad);
    }
    const auto [result, read] = paste.get();
    EXPECT_EQ(result, kReadFault);
    EXPECT_EQ(read, 2 * kRange);
    EXPECT_EQ(buffer[0], 'k');
    EXPECT_EQ(buffer[2 * kRange - 1], 'l');
    EXPECT_EQ(buffer[2 * kRange], 0);
    EXPECT_EQ(buffer[kSize - 1], 0);
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_TRUE(log.Contains("record authentication"));
}

TEST_F(ClipboardReadPeer, LongAnswersSealedAsideLeaveInTheCountWithShortOnesBetween) {
    // Ranges of a listed file are sealed away from the session's thread while refusals between them
    // are sealed at once: every record still opens in the order it arrives, with the right bytes.
    constexpr std::size_t kRange = 196608;
    constexpr int kRanges = 6;
    TempFolder temp;
    const auto file = temp.path() / "ranges.bin";
    std::string content(kRanges * kRange, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>('A' + i / kRange * 3 + i % 3);
    std::ofstream(file, std::ios::binary) << content;
    const std::string offerId = CopyAndReceiveOffer({}, {file});
    ASSERT_FALSE(offerId.empty());
    clipboard.Send({{"type", "clipboard_lock"}, {"offer_id", offerId}});
    for (std::uint64_t i = 0; i < kRanges; ++i) {
        clipboard.Send({{"type", "clipboard_read"},
                        {"offer_id", offerId},
                        {"request_id", 100 + i},
                        {"kind", "file"},
                        {"index", 0},
                        {"offset", i * kRange},
                        {"size", kRange}});
        clipboard.Send({{"type", "clipboard_read"},
                        {"offer_id", offerId},
                        {"request_id", 200 + i},
                        {"kind", "file"},
                        {"index", 1},
                        {"offset", 0},
                        {"size", 1}});
    }
    std::set<std::uint64_t> answered;
    for (int n = 0; n < 2 * kRanges; ++n) {
        const auto answer = clipboard.ReceiveEither("range record", "clipboard_data");
        ASSERT_TRUE(answer) << "answer " << n;
        const auto id = answer->at("request_id").get<std::uint64_t>();
        answered.insert(id);
        if (id >= 200) {
            EXPECT_EQ(answer->value("type", ""), "clipboard_data") << id;
            EXPECT_EQ(answer->value("success", true), false) << id;
            continue;
        }
        ASSERT_EQ(answer->value("type", ""), "range record") << id;
        const std::string bytes = answer->value("bytes", std::string());
        ASSERT_EQ(bytes.size(), kRange) << id;
        const std::size_t offset = (id - 100) * kRange;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(offset),
                               content.begin() + static_cast<std::ptrdiff_t>(offset + kRange),
                               [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
            << id;
    }
    EXPECT_EQ(answered.size(), 2u * kRanges);
    EXPECT_TRUE(clipboard.StaysOpen(std::chrono::milliseconds(200)));
}

TEST_F(ClipboardReadPeer, ShortOversizedAndRefusedAnswers) {
    const auto placed = PeerOffers("offer-2");
    ASSERT_TRUE(placed);
    const auto answerWith = [&](bool success, std::size_t bytes) {
        std::vector<std::uint8_t> buffer(100);
        auto paste = std::async(std::launch::async, [&] {
            std::uint32_t read = 0;
            const ReadResult result = placed->fileReader(0, 0, buffer.data(), 100, &read);
            return std::make_pair(result, read);
        });
        const auto request = clipboard.ReceiveType("clipboard_read");
        EXPECT_TRUE(request);
        const std::string data(bytes, 'z');
        const nlohmann::json requestId = request ? request->at("request_id") : nlohmann::json(0);
        if (success)
            clipboard.SendRange(requestId, data);
        else
            clipboard.Send({{"type", "clipboard_data"}, {"request_id", requestId}, {"success", false}, {"data", ""}});
        return paste.get();
    };
    EXPECT_EQ(answerWith(true, 40), std::make_pair(kReadShort, 40u));
    EXPECT_EQ(answerWith(true, 100), std::make_pair(kReadOk, 100u));
    EXPECT_EQ(answerWith(true, 101).first, kReadFault);
    EXPECT_EQ(answerWith(false, 0).first, kReadFault);
}

TEST_F(ClipboardReadPeer, AnAnswerWithItsBytesInJsonFailsTheRead) {
    // The bytes of a range come only in a range record: "clipboard_data" is a refusal, whatever it says.
    const auto placed = PeerOffers("offer-json");
    ASSERT_TRUE(placed);
    std::vector<std::uint8_t> buffer(10, 0);
    auto paste = std::async(std::launch::async, [&] {
        std::uint32_t read = 0;
        const ReadResult result = placed->fileReader(0, 0, buffer.data(), 10, &read);
        return std::make_pair(result, read);
    });
    const auto request = clipboard.ReceiveType("clipboard_read");
    ASSERT_TRUE(request);
    const std::string bytes(10, 'j');
    clipboard.Send({{"type", "clipboard_data"},
                    {"request_id", request->at("request_id")},
                    {"success", true},
                    {"data", EncodeBase64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())}});
    EXPECT_EQ(paste.get(), std::make_pair(kReadFault, 0u));
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(10, 0));
    EXPECT_TRUE(clipboard.StaysOpen(std::chrono::milliseconds(200)));
}

struct BadRangeRecord {
    const char* name;
    // The plaintext sent for the request with this id.
    std::function<std::vector<std::uint8_t>(std::uint64_t requestId)> make;
    const char* reason;
};

class BadRangeRecordTest : public ClipboardReadPeer, public ::testing::WithParamInterface<BadRangeRecord> {};

TEST_P(BadRangeRecordTest, ClosesTheChannelWithItsReasonAndFailsTheWaitingRead) {
    const auto placed = PeerOffers("offer-bad", 2 * kMaxReadChunk);
    ASSERT_TRUE(placed);
    std::vector<std::uint8_t> buffer(kMaxReadChunk, 0);
    auto paste = std::async(std::launch::async, [&] {
        std::uint32_t read = 0;
        const ReadResult result = placed->fileReader(0, 0, buffer.data(), kMaxReadChunk, &read);
        return std::make_pair(result, read);
    });
    const auto request = clipboard.ReceiveType("clipboard_read");
    ASSERT_TRUE(request);
    const auto plaintext = GetParam().make(request->at("request_id").get<std::uint64_t>());
    clipboard.SendFrame(clipboard.protection.Seal(plaintext.data(), plaintext.size()));
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, GetParam().reason) || log.Contains(GetParam().reason))
        << "expected: " << GetParam().reason;
    ASSERT_EQ(paste.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(paste.get().first, kReadFault);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(kMaxReadChunk, 0));
    // The service goes on: the control channel is still up.
    control.Send({{"type", "ping"}});
    EXPECT_TRUE(control.ReceiveType("pong"));
}

std::vector<std::uint8_t> RangeOf(std::uint64_t requestId, std::size_t size) {
    const std::vector<std::uint8_t> bytes(size, 'b');
    return MakeRangeRecord(requestId, bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadRangeRecordTest,
    ::testing::Values(
        BadRangeRecord{"header only", [](std::uint64_t id) { return RangeOf(id, 0); }, "range record truncated"},
        BadRangeRecord{"header cut short",
                       [](std::uint64_t id) {
                           auto record = RangeOf(id, 0);
                           record.resize(5);
                           return record;
                       },
                       "range record truncated"},
        BadRangeRecord{"the tag alone", [](std::uint64_t) { return std::vector<std::uint8_t>{kRangeRecordTag}; },
                       "range record truncated"},
        BadRangeRecord{"one byte over the largest range",
                       [](std::uint64_t id) { return RangeOf(id, kMaxReadChunk + 1); }, "range record oversized"},
        BadRangeRecord{"neither a range nor a message",
                       [](std::uint64_t) {
                           return std::vector<std::uint8_t>{0x03, 'x'};
                       },
                       "parse_error"}),
    [](const ::testing::TestParamInfo<BadRangeRecord>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(ClipboardReadPeer, ASilentPeerTimesOutAndItsLateAnswerIsIgnored) {
    const auto placed = PeerOffers("offer-3");
    ASSERT_TRUE(placed);
    std::vector<std::uint8_t> buffer(10);
    auto paste = std::async(std::launch::async, [&] { return placed->formatReader(0, 0, buffer.data(), 10, nullptr); });
    const auto request = clipboard.ReceiveType("clipboard_read");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->at("kind"), "format");
    EXPECT_EQ(paste.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    {
        std::lock_guard lock(service.env.mutex);
        service.env.now += std::chrono::seconds(31);
    }
    EXPECT_EQ(paste.get(), kReadTimedOut);
    clipboard.SendRange(request->at("request_id"), std::string(10, 'L'));
    EXPECT_TRUE(WaitFor([&] { return service.Run<bool>([](Impl& s) { return s.pendingReads.empty(); }); }));
    EXPECT_TRUE(clipboard.StaysOpen(std::chrono::milliseconds(200)));
}

TEST_F(ClipboardReadPeer, AClosedConnectionFailsAWaitingReadAtOnce) {
    const auto placed = PeerOffers("offer-4");
    ASSERT_TRUE(placed);
    std::vector<std::uint8_t> buffer(10);
    auto paste = std::async(std::launch::async, [&] { return placed->formatReader(0, 0, buffer.data(), 10, nullptr); });
    ASSERT_TRUE(clipboard.ReceiveType("clipboard_read"));
    clipboard.Close();
    // Well before the 30 s limit (the test's clock does not move at all).
    ASSERT_EQ(paste.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(paste.get(), kReadFault);
}

TEST_F(ClipboardReadPeer, HostileOffersAreIgnoredWholeAndTheChannelStaysOpen) {
    const auto offerWith = [&](nlohmann::json files, nlohmann::json formats) {
        clipboard.Send({{"type", "clipboard_offer"}, {"offer_id", "bad"}, {"files", files}, {"formats", formats}});
    };
    offerWith(nlohmann::json::array(), {{{"format", 8}, {"size", 300ull << 20}}});
    offerWith({{{"path", "../escape.txt"}, {"size", 1}}}, nlohmann::json::array());
    offerWith({{{"path", "C:/Windows/x"}, {"size", 1}}}, nlohmann::json::array());
    offerWith({{{"path", "NUL"}, {"size", 1}}}, nlohmann::json::array());
    ASSERT_TRUE(WaitFor([&] { return log.Count("clipboard offer of " + kPeerId + " ignored") >= 4; }));
    EXPECT_TRUE(log.Contains("ignored: a format larger than 256 MiB"));
    EXPECT_TRUE(log.Contains("ignored: an unsafe path"));
    EXPECT_FALSE(service.env.clipboard.CurrentPlaced());
    // The next good offer is placed on the same connection.
    EXPECT_TRUE(PeerOffers("good"));
}

TEST_F(ClipboardReadPeer, FormatNamesTakenFromPeersAreBounded) {
    const auto namedOffer = [&](int first, int count) {
        nlohmann::json formats = nlohmann::json::array();
        for (int i = first; i < first + count; ++i)
            formats.push_back({{"format", 0u}, {"name", "peer-format-" + std::to_string(i)}, {"size", 1u}});
        const std::string id = "named-" + std::to_string(first) + "-" + std::to_string(count);
        clipboard.Send(
            {{"type", "clipboard_offer"}, {"offer_id", id}, {"files", nlohmann::json::array()}, {"formats", formats}});
        return id;
    };
    for (int batch = 0; batch < 4; ++batch) {
        namedOffer(batch * 256, 256);
        const auto lock = clipboard.ReceiveType("clipboard_lock");
        ASSERT_TRUE(lock);
    }
    EXPECT_EQ(service.Run<std::size_t>([](Impl& s) { return s.peerFormatNames.size(); }), kMaxPeerFormatNames);
    // One name more is refused with its offer; names already taken still serve.
    namedOffer(1024, 1);
    ASSERT_TRUE(WaitFor([&] { return log.Contains("ignored: a format name that cannot be registered"); }));
    const std::string reused = namedOffer(0, 2);
    const auto lock = clipboard.ReceiveType("clipboard_lock");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->value("offer_id", std::string()), reused);
}

TEST_F(ClipboardReadPeer, TheOfferingSideAnswersOnlyRequestsInsideWhatItListed) {
    TempFolder temp;
    const auto file = temp.path() / "listed.txt";
    std::ofstream(file, std::ios::binary) << "0123456789";
    std::filesystem::create_directories(temp.path() / "dir");
    const std::string offerId = CopyAndReceiveOffer({{13, {'h', 0, 'i', 0, 0, 0}}}, {file, temp.path() / "dir"});
    ASSERT_FALSE(offerId.empty());
    clipboard.Send({{"type", "clipboard_lock"}, {"offer_id", offerId}});
    const auto request = [&](std::uint64_t id, const char* kind, std::uint64_t index, std::uint64_t offset,
                             std::uint64_t size) {
        return nlohmann::json{{"offer_id", offerId}, {"request_id", id}, {"kind", kind},
                              {"index", index},      {"offset", offset}, {"size", size}};
    };
    const auto served = [](const nlohmann::json& answer) { return answer.value("type", "") == "range record"; };
    const auto good = Ask(request(1, "file", 0, 2, 8));
    EXPECT_EQ(good.value("request_id", 0u), 1u);
    ASSERT_TRUE(served(good));
    EXPECT_EQ(good.value("bytes", std::string()), "23456789");
    const auto format = Ask(request(2, "format", 0, 0, 6));
    EXPECT_TRUE(served(format));
    EXPECT_EQ(format.value("bytes", std::string()), std::string("h\0i\0\0\0", 6));

    nlohmann::json noIndex = request(9, "file", 0, 0, 1);
    noIndex.erase("index");
    nlohmann::json unknownOffer = request(10, "file", 0, 0, 1);
    unknownOffer["offer_id"] = "elsewhere";
    const std::vector<std::pair<const char*, nlohmann::json>> refused = {
        {"one byte past the end", request(3, "file", 0, 3, 8)},
        {"size 0", request(4, "file", 0, 0, 0)},
        {"size 196,609", request(5, "format", 0, 0, 196609)},
        {"a folder", request(6, "file", 1, 0, 1)},
        {"another kind", request(7, "clipboard", 0, 0, 1)},
        {"an index past the list", request(8, "file", 5, 0, 1)},
        {"no index", noIndex},
        {"an unknown offer", unknownOffer},
        {"an offset past 64 bits", request(11, "file", 0, ~0ull, 2)},
    };
    for (const auto& [what, message] : refused) {
        const auto answer = Ask(message);
        EXPECT_EQ(answer.value("type", ""), "clipboard_data") << what;
        EXPECT_EQ(answer.value("success", true), false) << what;
        EXPECT_EQ(answer.value("data", std::string("x")), "") << what;
        EXPECT_EQ(answer.value("request_id", 0u), message.at("request_id")) << what;
    }
    // Without a request id there is nothing to answer.
    nlohmann::json anonymous = request(12, "file", 0, 0, 1);
    anonymous.erase("request_id");
    anonymous["type"] = "clipboard_read";
    clipboard.Send(anonymous);
    EXPECT_FALSE(clipboard.ReceiveEither("range record", "clipboard_data", std::chrono::milliseconds(300)));

    // A new copy: the old offer's formats are gone with the clipboard, its files stay readable to
    // the holder of its lock.
    service.env.clipboard.CopyText("newer");
    ASSERT_TRUE(clipboard.ReceiveType("clipboard_offer"));
    EXPECT_FALSE(served(Ask(request(13, "format", 0, 0, 6))));
    EXPECT_TRUE(served(Ask(request(14, "file", 0, 0, 10))));
    // After the unlock the old offer is gone.
    clipboard.Send({{"type", "clipboard_unlock"}, {"offer_id", offerId}});
    EXPECT_FALSE(served(Ask(request(15, "file", 0, 0, 10))));

    // A listed file replaced by a link after the walk: no byte of the link's target is served.
    const std::string second = CopyAndReceiveOffer({}, {file});
    ASSERT_FALSE(second.empty());
    // (Moved away, not removed, so that its file number is not reused at once.)
    std::filesystem::rename(file, temp.path() / "moved.txt");
    std::ofstream(temp.path() / "target.txt") << "SECRETDATA";
    std::error_code linkError;
    std::filesystem::create_symlink(temp.path() / "target.txt", file, linkError);
    if (linkError)
        std::ofstream(file, std::ios::binary) << "SECRETDATA";
    nlohmann::json viaLink = request(16, "file", 0, 0, 10);
    viaLink["offer_id"] = second;
    EXPECT_FALSE(served(Ask(viaLink)));
}

}  // namespace
}  // namespace quorv::test
