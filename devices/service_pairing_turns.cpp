// Whose pairing request the user sees. Strangers' requests are shown one at a time; requests from
// other addresses wait in a short line behind the one shown, and one shown for a while without an
// answer gives way to the next in line (its device is told to try again). Each address and each id
// reaches the user at most a few times a minute, counted when a request is shown. A device that
// asks while its address or id already has a request shown or waiting, or while the line is full,
// is told "busy, try again" rather than refused.

#include <algorithm>

#include "app/util/debug_log.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;

// Requests shown to the user per address and per id within a minute.
constexpr std::size_t kMaxPairRequestsPerMinute = 3;
constexpr auto kPairRequestWindow = std::chrono::seconds(60);
// Requests waiting behind the one shown.
constexpr std::size_t kMaxWaitingPairRequests = 2;
// Addresses and ids whose shown requests are remembered, at most.
constexpr std::size_t kMaxShownPairSources = 256;

std::string AddressKey(const Session& s) {
    return "address " + s.remoteAddress.to_string();
}

std::string IdKey(const Session& s) {
    return "id " + s.peerDeviceId;
}

bool SameSource(const Session& a, const Session& b) {
    return a.remoteAddress == b.remoteAddress || a.peerDeviceId == b.peerDeviceId;
}

}  // namespace

RerevireDozezManager::Impl::PairTurn RerevireDozezManager::Impl::TakePairTurn(const std::shared_ptr<Session>& session) {
    Session& s = *session;
    const auto now = environment.now();
    for (auto entry = shownPairRequests.begin(); entry != shownPairRequests.end();) {
        auto& times = entry->second;
        while (!times.empty() && now - times.front() >= kPairRequestWindow)
            times.pop_front();
        entry = times.empty() ? shownPairRequests.erase(entry) : std::next(entry);
    }
    const auto shown = [&](const std::string& key) {
        const auto found = shownPairRequests.find(key);
        return found == shownPairRequests.end() ? 0 : found->second.size();
    };
    if (shown(AddressKey(s)) >= kMaxPairRequestsPerMinute || shown(IdKey(s)) >= kMaxPairRequestsPerMinute) {
        if (!pairRateLogged) {
            LogFormat("[Devices] more than {} pairing requests within a minute from {}: further ones are refused",
                      kMaxPairRequestsPerMinute, s.remoteAddress.to_string());
        }
        pairRateLogged = true;
        return PairTurn::TooFrequent;
    }
    std::erase_if(pairingQueue, [](const std::weak_ptr<Session>& waiting) {
        const auto other = waiting.lock();
        return !other || other->closed;
    });
    auto holder = pairingTurn.lock();
    if (holder && holder->closed)
        holder.reset();
    if (!holder && pairingQueue.empty()) {
        StartPairTurn(session);
        return PairTurn::Now;
    }
    const bool sameSourceWaits =
        (holder && SameSource(*holder, s)) || std::any_of(pairingQueue.begin(), pairingQueue.end(), [&](const auto& w) {
            const auto other = w.lock();
            return other && SameSource(*other, s);
        });
    if (sameSourceWaits || pairingQueue.size() >= kMaxWaitingPairRequests)
        return PairTurn::Busy;
    s.pairQueued = true;
    s.ArmPairingTimer();
    pairingQueue.push_back(session);
    if (!holder || pairTurnOver)
        PassPairTurn();
    return PairTurn::Queued;
}

void RerevireDozezManager::Impl::StartPairTurn(const std::shared_ptr<Session>& session) {
    pairingTurn = session;
    pairTurnOver = false;
    pairingTurnTimer.expires_after(environment.timings.pairingTurn);
    pairingTurnTimer.async_wait(
        [weak = weak_from_this(), turn = std::weak_ptr<Session>(session)](const asio::error_code& error) {
            const auto service = weak.lock();
            const auto holder = turn.lock();
            if (error || !service || !holder || service->pairingTurn.lock() != holder)
                return;
            service->pairTurnOver = true;
            if (!service->pairingQueue.empty())
                service->PassPairTurn();
        });
}

bool RerevireDozezManager::Impl::HoldsPairTurn(const Session& session) const {
    return pairingTurn.lock().get() == &session;
}

void RerevireDozezManager::Impl::CountShownPairRequest(const Session& session) {
    const auto now = environment.now();
    for (const std::string& key : {AddressKey(session), IdKey(session)}) {
        if (shownPairRequests.size() >= kMaxShownPairSources && shownPairRequests.count(key) == 0)
            shownPairRequests.erase(shownPairRequests.begin());
        shownPairRequests[key].push_back(now);
    }
    pairRateLogged = false;
}

void RerevireDozezManager::Impl::PassPairTurn() {
    const auto holder = pairingTurn.lock();
    if (holder && !holder->closed) {
        // A code the user accepted here waits for the other side's acceptance: it keeps its turn.
        if (holder->pairingExchange.localConfirmed)
            return;
        if (const auto pending = pendingPairRequests.find(holder->peerDeviceId);
            pending != pendingPairRequests.end() && pending->second.lock() == holder)
            pendingPairRequests.erase(pending);
        if (const auto found = peers.find(holder->peerDeviceId); found != peers.end())
            found->second.pairing = false;
        pairingTurn.reset();
        TellPairingBusy(*holder, "pairing request unanswered: another device's goes first");
    }
    pairingTurn.reset();
    AdvancePairQueue();
    Notify(false);
}

void RerevireDozezManager::Impl::ReleasePairTurn(const Session& session) {
    if (session.pairQueued) {
        std::erase_if(pairingQueue, [&](const std::weak_ptr<Session>& waiting) {
            const auto other = waiting.lock();
            return !other || other.get() == &session;
        });
    }
    const auto holder = pairingTurn.lock();
    if (holder && holder.get() != &session)
        return;
    pairingTurn.reset();
    if (holder)
        pairingTurnTimer.cancel();
    AdvancePairQueue();
}

void RerevireDozezManager::Impl::AdvancePairQueue() {
    if (shuttingDown)
        return;
    while (!pairingQueue.empty()) {
        const auto next = pairingQueue.front().lock();
        pairingQueue.pop_front();
        if (!next || next->closed)
            continue;
        next->pairQueued = false;
        StartPairTurn(next);
        AnswerPairRequest(next);
        return;
    }
}

}  // namespace quorv
