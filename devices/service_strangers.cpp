// What one address may hold of the service: connections still waiting for their hello, and
// strangers' sessions past their hello that have not asked to pair. At a limit the oldest of that
// address makes room, so a flood from one computer only ever displaces its own connections.

#include <map>

#include "app/util/debug_log.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

using Session = RerevireDozezManager::Impl::Session;

// The oldest open session of `sessions` (kept in the order they were made) that `counts` takes, from
// `address` (any address when unspecified), and how many `counts` takes there.
template <typename Counts>
std::pair<std::shared_ptr<Session>, std::size_t> OldestOf(const std::vector<std::weak_ptr<Session>>& sessions,
                                                          const asio::ip::address& address, const Session& except,
                                                          Counts counts) {
    std::shared_ptr<Session> oldest;
    std::size_t count = 0;
    for (const auto& weak : sessions) {
        auto session = weak.lock();
        if (!session || session.get() == &except || session->closed || !counts(*session))
            continue;
        if (!address.is_unspecified() && session->remoteAddress != address)
            continue;
        if (!oldest)
            oldest = session;
        ++count;
    }
    return {oldest, count};
}

}  // namespace

bool Session::IdleStranger() const {
    return !closed && helloAccepted && !trusted && !isClient && !isClipboardChannel && !pairingExchange.started &&
           !pairQueued;
}

bool RerevireDozezManager::Impl::MatchesAnnouncement(const std::string& id, const Session& session) const {
    const auto found = peers.find(id);
    if (found == peers.end() || found->second.port == 0)
        return false;
    const Peer& peer = found->second;
    return peer.endpoint.address() == session.remoteAddress &&
           (peer.announcedFingerprint.empty() || peer.announcedFingerprint == session.peerFingerprint);
}

void RerevireDozezManager::Impl::MakeRoomForIdleStranger(const Session& session) {
    if (session.remoteAddress.is_unspecified())
        return;
    const auto [oldest, count] =
        OldestOf(sessions, session.remoteAddress, session, [](const Session& other) { return other.IdleStranger(); });
    if (count >= kMaxIdleStrangersPerAddress)
        oldest->Close("too many unpaired connections from one address");
}

void RerevireDozezManager::Impl::MakeRoomForUnidentified(const Session& session) {
    const auto unidentified = [](const Session& other) { return other.unidentified; };
    std::shared_ptr<Session> leaving;
    if (!session.remoteAddress.is_unspecified()) {
        const auto [oldest, count] = OldestOf(sessions, session.remoteAddress, session, unidentified);
        if (count >= kMaxUnidentifiedPerAddress)
            leaving = oldest;
    }
    if (!leaving && unidentifiedSessions >= kMaxUnidentifiedSessions) {
        // The address that holds the most gives up its oldest.
        std::map<asio::ip::address, std::size_t> perAddress;
        asio::ip::address busiest;
        std::size_t most = 0;
        for (const auto& weak : sessions) {
            const auto other = weak.lock();
            if (!other || other->closed || !other->unidentified || other.get() == &session)
                continue;
            const std::size_t held = ++perAddress[other->remoteAddress];
            if (held > most) {
                most = held;
                busiest = other->remoteAddress;
            }
        }
        for (const auto& weak : sessions) {
            const auto other = weak.lock();
            if (other && !other->closed && other->unidentified && other.get() != &session &&
                other->remoteAddress == busiest) {
                leaving = other;
                break;
            }
        }
    }
    if (!leaving)
        return;
    std::size_t leftOut = 0;
    if (unidentifiedLimitLog.Take(environment.now(), leftOut)) {
        LogFormat("[Devices] connections from {} wait for their hello: the oldest of them make room for new ones{}",
                  leaving->remoteAddress.to_string(),
                  leftOut != 0 ? fmt::format("; {} such lines left out", leftOut) : std::string());
    }
    leaving->Close("too many unidentified connections", kOperationAborted);
}

}  // namespace quorv
