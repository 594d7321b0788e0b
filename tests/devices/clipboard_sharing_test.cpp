// Clipboard sharing between two services on loopback over fake clipboards: copies offered and
// placed, pasted through remote reads, clears, locks and eviction, and sharing switched off.

#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "session_test_support.h"

namespace quorv::test {
namespace {

using Impl = RerevireDozezManager::Impl;

// Runs the UI tasks of the given services on a thread of its own, as their UI thread.
class ClipboardUiPump {
public:
    explicit ClipboardUiPump(std::vector<TestEnvironment*> environments) : environments_(std::move(environments)) {
        thread_ = std::thread([this] {
            while (!stop_.load()) {
                for (TestEnvironment* environment : environments_)
                    environment->ui.RunAll();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~ClipboardUiPump() {
        stop_.exchange(true);
        thread_.join();
    }

private:
    std::vector<TestEnvironment*> environments_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::vector<std::uint8_t> PatternBytes(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 31 + seed) ^ (i >> 9));
    return bytes;
}

void ConnectPaired(ServiceUnderTest& a, ServiceUnderTest& b) {
    a.Trust(b.Id(), b.Fingerprint());
    b.Trust(a.Id(), a.Fingerprint());
    a.Locate(b.Id(), b.Port());
    b.Locate(a.Id(), a.Port());
    ServiceUnderTest& dialler = DeviceIdLess(a.Id(), b.Id()) ? a : b;
    const std::string target = &dialler == &a ? b.Id() : a.Id();
    dialler.Do([target](Impl& s) { s.ConnectToPeer(target, false); });
    ASSERT_TRUE(WaitFor([&] { return a.HasClipboard(b.Id()) && b.HasClipboard(a.Id()); }));
}

std::size_t OfferCount(ServiceUnderTest& service) {
    return service.Run<std::size_t>([](Impl& s) { return s.localOffers.size(); });
}

class ClipboardSharingPair : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(ConnectPaired(a, b)); }

    // B holds an offer of A's with these format sizes, and has taken note of placing it.
    bool PlacedOnB(std::vector<std::uint64_t> sizes) {
        return WaitFor([&] {
            const auto placed = b.env.clipboard.CurrentPlaced();
            if (b.impl->clipboardSeqPlaced.load() != b.env.system.clipboardSequence.load())
                return false;
            if (!placed || placed->formats.size() != sizes.size())
                return false;
            for (std::size_t i = 0; i < sizes.size(); ++i)
                if (placed->formats[i].size != sizes[i])
                    return false;
            return true;
        });
    }

    LogCapture log;
    ServiceUnderTest a, b;
    ClipboardUiPump pump{{&a.env, &b.env}};
};

TEST_F(ClipboardSharingPair, TextCopiedOnOneIsPastedOnTheOtherAndNotOfferedBack) {
    a.env.clipboard.CopyText("hello");
    ASSERT_TRUE(PlacedOnB({12, 4}));
    const auto placed = b.env.clipboard.CurrentPlaced();
    EXPECT_TRUE(placed->files.empty());
    EXPECT_EQ(placed->formats[0].format, 13u);
    EXPECT_EQ(placed->formats[1].format, 16u);
    // The receiver locks the offer and takes its own clipboard's new number as seen.
    ASSERT_TRUE(WaitFor([&] {
        return a.Run<bool>([id = b.Id()](Impl& s) {
            return s.currentLocalOffer && s.offerLocks.count(s.currentLocalOffer->offerId) != 0 &&
                   s.offerLocks[s.currentLocalOffer->offerId].count(id) != 0;
        });
    }));
    EXPECT_EQ(b.impl->clipboardSeqSeen.load(), b.env.system.clipboardSequence.load());
    EXPECT_EQ(b.impl->clipboardSeqPlaced.load(), b.env.system.clipboardSequence.load());

    const auto text = b.env.clipboard.Paste(false, 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, a.env.clipboard.Content().at(13));
    // Three polls later B has offered nothing back: A's clipboard still holds its own text.
    const std::uint32_t aSeq = a.env.system.clipboardSequence.load();
    std::this_thread::sleep_for(3 * kClipboardPollInterval);
    EXPECT_EQ(a.env.system.clipboardSequence.load(), aSeq);
    EXPECT_FALSE(a.env.clipboard.CurrentPlaced());
}

TEST_F(ClipboardSharingPair, AnImageAndRegisteredFormatsArriveWhole) {
    const auto image = PatternBytes(500000, 3);
    const std::uint32_t html = a.env.clipboard.Id("HTML Format");
    a.env.clipboard.Copy({{8, image}, {html, {'<', 'b', '>'}}, {2, {1, 2}}});
    ASSERT_TRUE(PlacedOnB({500000, 3}));
    const auto placed = b.env.clipboard.CurrentPlaced();
    EXPECT_EQ(placed->formats[0].format, 8u);
    // The name is registered on B, where it has B's own id.
    EXPECT_EQ(placed->formats[1].format, b.env.clipboard.Id("HTML Format"));
    const auto pasted = b.env.clipboard.Paste(false, 0);
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(*pasted == image);
}

TEST_F(ClipboardSharingPair, CopiedFilesArePastedByteForByte) {
    TempFolder temp;
    const auto file = temp.path() / "big.bin";
    const auto content = PatternBytes(500000, 7);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(content.data()), content.size());
    std::filesystem::create_directories(temp.path() / "folder" / "sub");
    std::ofstream(temp.path() / "folder" / "sub" / "file.txt") << "inside";
    a.env.clipboard.Copy({}, {file, temp.path() / "folder"});
    ASSERT_TRUE(WaitFor([&] {
        const auto placed = b.env.clipboard.CurrentPlaced();
        return placed && placed->files.size() == 4;
    }));
    const auto placed = b.env.clipboard.CurrentPlaced();
    EXPECT_EQ(placed->files[0].path, L"big.bin");
    EXPECT_EQ(placed->files[0].size, 500000u);
    EXPECT_TRUE(placed->files[1].directory);
    EXPECT_EQ(placed->files[3].path, L"folder\\sub\\file.txt");
    const auto pasted = b.env.clipboard.Paste(true, 0);
    ASSERT_TRUE(pasted);
    EXPECT_TRUE(*pasted == content);
    const auto inside = b.env.clipboard.Paste(true, 3);
    ASSERT_TRUE(inside);
    EXPECT_EQ(std::string(inside->begin(), inside->end()), "inside");
    // A folder has nothing to read.
    std::uint8_t byte = 0;
    std::uint32_t read = 0;
    EXPECT_EQ(placed->fileReader(1, 0, &byte, 1, &read), kReadFault);
}

TEST_F(ClipboardSharingPair, NothingOfferableEmptiesThePeersClipboard) {
    a.env.clipboard.CopyText("first");
    ASSERT_TRUE(PlacedOnB({12, 4}));
    // An enhanced metafile alone cannot be offered: B is emptied.
    a.env.clipboard.Copy({{14, {1, 2, 3}}});
    ASSERT_TRUE(WaitFor([&] { return b.env.clipboard.HoldsNothing(); }));
    // The replaced data object let go of A's offer, which is then forgotten.
    ASSERT_TRUE(WaitFor([&] { return OfferCount(a) == 0; }));
}

TEST_F(ClipboardSharingPair, SwitchingSharingOffEmptiesOnlyWhatThePeerPlaced) {
    a.env.clipboard.CopyText("shared");
    ASSERT_TRUE(PlacedOnB({14, 4}));
    b.env.SetConfig({{"rerevire_dozez", {{"enabled", true}, {"clipboard_sync", false}}}});
    b.manager->ReloadConfig();
    ASSERT_TRUE(WaitFor([&] { return b.env.clipboard.HoldsNothing(); }));
    EXPECT_FALSE(a.env.clipboard.Content().empty());
    EXPECT_EQ(b.impl->clipboardSeqPlaced.load(), 0u);
}

TEST_F(ClipboardSharingPair, SwitchingSharingOffKeepsWhatTheUserCopiedSince) {
    a.env.clipboard.CopyText("again");
    ASSERT_TRUE(PlacedOnB({12, 4}));
    b.env.clipboard.Copy({{1, {'m', 'i', 'n', 'e', 0}}});
    b.env.SetConfig({{"rerevire_dozez", {{"enabled", true}, {"clipboard_sync", false}}}});
    b.manager->ReloadConfig();
    ASSERT_TRUE(WaitFor([&] { return !b.HasClipboard(a.Id()); }));
    // The UI tasks posted by then have run once a later one has.
    std::atomic<bool> barrier{false};
    b.env.ui.Post([&] { barrier.exchange(true); });
    ASSERT_TRUE(WaitFor([&] { return barrier.load(); }));
    EXPECT_EQ(b.env.clipboard.Content().count(1), 1u);
}

// The system clipboard refuses a placement while another program has it open: the peer's offer is
// tried again a little later, unless something was copied here meanwhile, and given up after a while.
TEST_F(ClipboardSharingPair, AnOfferRefusedByABusyClipboardIsPlacedOnALaterTry) {
    b.env.clipboard.refusals = 3;
    a.env.clipboard.CopyText("busy");
    ASSERT_TRUE(PlacedOnB({10, 4}));
    EXPECT_EQ(b.env.clipboard.placements.load(), 4);
    EXPECT_EQ(log.Count("the clipboard is busy: the offer of " + a.Id() + " is tried again"), 1u);
    // The refused tries let go of their data objects, and the offer stays readable for the one placed.
    const auto pasted = b.env.clipboard.Paste(false, 0);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_EQ(pasted->size(), 10u);
}

TEST_F(ClipboardSharingPair, ACopyMadeWhileTheClipboardWasBusyIsKept) {
    b.env.clipboard.refusals = 1000;
    a.env.clipboard.CopyText("late");
    ASSERT_TRUE(WaitFor([&] { return b.env.clipboard.placements.load() >= 1; }));
    b.env.clipboard.Copy({{1, {'m', 'i', 'n', 'e', 0}}});
    b.env.clipboard.refusals = 0;
    ASSERT_TRUE(WaitFor([&] { return log.Contains("something was copied here since"); }));
    EXPECT_FALSE(b.env.clipboard.CurrentPlaced());
    EXPECT_EQ(b.env.clipboard.Content().count(1), 1u);
}

TEST_F(ClipboardSharingPair, AClipboardThatStaysBusyIsGivenUpAndANewerOfferStopsTheTries) {
    b.env.clipboard.refusals = 1000;
    a.env.clipboard.CopyText("never");
    ASSERT_TRUE(WaitFor([&] { return log.Contains("the system clipboard refused it 10 times"); }));
    EXPECT_EQ(b.env.clipboard.placements.load(), 10);
    EXPECT_FALSE(b.env.clipboard.CurrentPlaced());

    // A newer offer replaces one still being tried: only the newer one is placed.
    const std::uint64_t generation = b.impl->remoteClipboardGeneration.load();
    a.env.clipboard.CopyText("old");
    ASSERT_TRUE(WaitFor([&] { return b.env.clipboard.placements.load() >= 11; }));
    a.env.clipboard.CopyText("newest");
    ASSERT_TRUE(WaitFor([&] { return b.impl->remoteClipboardGeneration.load() >= generation + 2; }));
    b.env.clipboard.refusals = 0;
    ASSERT_TRUE(PlacedOnB({14, 4}));
    ASSERT_TRUE(WaitFor([&] { return log.Contains("clipboard of " + a.Id() + " placed here"); }));
    EXPECT_EQ(log.Count("clipboard of " + a.Id() + " placed here"), 1u);
}

// Two devices whose UI threads paste from each other at once: each read's wait keeps serving its UI
// thread's tasks (as the system's modal wait does), so each side still answers the other's request,
// which needs that thread; without it both would wait out the 30 s limit.
TEST(ClipboardSharingWait, UiThreadsPastingFromEachOtherBothGetAnswers) {
    LogCapture log;
    ServiceUnderTest a, b;
    ASSERT_NO_FATAL_FAILURE(ConnectPaired(a, b));
    ClipboardUiPump aUi{{&a.env}};
    ClipboardUiPump bUi{{&b.env}};
    const auto uiThreadOf = [](TestEnvironment& environment) {
        std::promise<std::thread::id> id;
        environment.ui.Post([&id] { id.set_value(std::this_thread::get_id()); });
        return id.get_future().get();
    };
    for (TestEnvironment* environment : {&a.env, &b.env}) {
        environment->clipboard.serveWhileWaiting = [environment,
                                                    ui = uiThreadOf(*environment)](std::chrono::milliseconds slice) {
            if (std::this_thread::get_id() != ui)
                return false;
            environment->ui.RunAll();
            std::this_thread::sleep_for(slice);
            return true;
        };
    }

    // A's text placed on B, then a formats-only offer of B's placed on A: each holds one of the other's.
    a.env.clipboard.CopyText("from a");
    ASSERT_TRUE(WaitFor([&] { return b.env.clipboard.CurrentPlaced() != nullptr; }));
    b.Do([sequence = b.env.system.clipboardSequence.load()](Impl& s) {
        s.PublishLocalOffer(sequence, {}, {{13, "", 12}});
    });
    ASSERT_TRUE(WaitFor([&] { return a.env.clipboard.CurrentPlaced() != nullptr; }));

    // Both UI threads start their paste only when both are in a UI task, so neither is free to answer.
    std::atomic<int> entered{0};
    std::promise<ReadResult> aPasted, bPasted;
    const auto pasteOnUi = [&entered](TestEnvironment& environment, std::promise<ReadResult>& result) {
        environment.ui.Post([&entered, &environment, &result] {
            ++entered;
            while (entered.load() < 2)
                std::this_thread::yield();
            ReadResult read = kReadOk;
            environment.clipboard.Paste(false, 0, &read);
            result.set_value(read);
        });
    };
    pasteOnUi(a.env, aPasted);
    pasteOnUi(b.env, bPasted);
    auto aResult = aPasted.get_future();
    auto bResult = bPasted.get_future();
    const bool answered = aResult.wait_for(std::chrono::seconds(20)) == std::future_status::ready &&
                          bResult.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!answered) {
        // Frees the waiting threads (the clock passes their limit) before failing.
        for (TestEnvironment* environment : {&a.env, &b.env}) {
            std::lock_guard lock(environment->mutex);
            environment->now += std::chrono::seconds(31);
        }
    }
    ASSERT_TRUE(answered);
    // Neither clipboard still holds what the other offered, so both answers are refusals, and neither
    // is the time-out.
    EXPECT_EQ(aResult.get(), kReadFault);
    EXPECT_EQ(bResult.get(), kReadFault);
}

TEST(ClipboardSharingStart, ContentPresentAtConnectionIsNotOfferedUntilCopiedAgain) {
    ServiceUnderTest a, b;
    a.env.clipboard.CopyText("before");
    ASSERT_NO_FATAL_FAILURE(ConnectPaired(a, b));
    ClipboardUiPump pump{{&a.env, &b.env}};
    std::this_thread::sleep_for(3 * kClipboardPollInterval);
    EXPECT_FALSE(b.env.clipboard.CurrentPlaced());
    EXPECT_EQ(OfferCount(a), 0u);
    a.env.clipboard.CopyText("before");
    EXPECT_TRUE(WaitFor([&] { return b.env.clipboard.CurrentPlaced() != nullptr; }));
}

TEST(ClipboardOfferTable, TheNinthOfferEvictsTheOldestUnlockedOne) {
    ServiceUnderTest service;
    const auto publish = [&] {
        service.Do([](Impl& s) { s.PublishLocalOffer(5, {}, {{13, "", 4}}); });
        return service.Run<std::string>([](Impl& s) { return s.currentLocalOffer->offerId; });
    };
    const std::string first = publish();
    const std::string second = publish();
    service.Do([first](Impl& s) { s.offerLocks[first] = {kPeerId, kOtherId}; });
    std::vector<std::string> later;
    for (int i = 0; i < 8; ++i)
        later.push_back(publish());
    // The locked first offer stays; the unlocked second one went first, then the oldest others.
    EXPECT_EQ(OfferCount(service), 8u);
    const auto has = [&](const std::string& id) {
        return service.Run<bool>([id](Impl& s) { return s.localOffers.count(id) != 0; });
    };
    EXPECT_TRUE(has(first));
    EXPECT_FALSE(has(second));
    EXPECT_FALSE(has(later[0]));
    EXPECT_TRUE(has(later[1]));
    // One holder leaving keeps the offer for the other; it is gone when no holder is left.
    service.Do([](Impl& s) { s.ReleaseClipboardHolds(kPeerId); });
    EXPECT_TRUE(has(first));
    EXPECT_TRUE(service.Run<bool>([first](Impl& s) { return s.FindReadableOffer(first, kOtherId) != nullptr; }));
    EXPECT_FALSE(service.Run<bool>([first](Impl& s) { return s.FindReadableOffer(first, kPeerId) != nullptr; }));
    service.Do([](Impl& s) { s.ReleaseClipboardHolds(kOtherId); });
    EXPECT_FALSE(has(first));
}

}  // namespace
}  // namespace quorv::test
