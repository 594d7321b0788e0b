// Discovery over multicast DNS on the service's worker: the socket, the periodic announcement and
// query, the reading of what others announce into the peer table, and the tick that ages peers
// and starts the connections a paired device with the smaller id makes.

#include <algorithm>
#include <system_error>

#include "app/util/debug_log.h"
#include "devices/device_log.h"
#include "devices/device_text.h"
#include "devices/mdns_message.h"
#include "devices/peer_text.h"
#include "devices/service_impl.h"

namespace quorv {

namespace {

using asio::ip::udp;

constexpr auto kAnnouncePeriod = std::chrono::seconds(5);
constexpr auto kDiscoveryTickPeriod = std::chrono::seconds(10);
constexpr auto kPeerSilence = std::chrono::seconds(20);
// A query is answered at most this often, so a flood of queries is no flood of announcements; a query
// heard sooner is answered at the end of the interval, never dropped (a device that starts up just
// after another's query was answered would otherwise hear of it only at the next announcement).
constexpr auto kQueryAnswerInterval = std::chrono::seconds(1);
// Unpaired devices remembered at once; the one silent longest makes room for a new one.
constexpr std::size_t kMaxUnpairedPeers = 64;
// Senders whose last datagram is remembered for recognising repeats.
constexpr std::size_t kMaxMdnsMemos = 64;

// An address in network byte order, as its four bytes lie in memory.
asio::ip::address_v4 AddressOf(std::uint32_t address) {
    const auto* octets = reinterpret_cast<const std::uint8_t*>(&address);
    return asio::ip::address_v4({octets[0], octets[1], octets[2], octets[3]});
}

std::string AddressText(std::uint32_t address) {
    return AddressOf(address).to_string();
}

// A fresh record that keeps the storage of the texts a new device's announcement fills again.
void ResetKeepingStorage(RerevireDozezManager::Impl::Peer& peer) {
    RerevireDozezManager::Impl::Peer fresh;
    const auto reuse = [](auto& to, auto& from) {
        to = std::move(from);
        to.clear();
    };
    reuse(fresh.deviceId, peer.deviceId);
    reuse(fresh.name, peer.name);
    reuse(fresh.announcedFingerprint, peer.announcedFingerprint);
    reuse(fresh.wallpaperUrl, peer.wallpaperUrl);
    reuse(fresh.displays, peer.displays);
    peer = std::move(fresh);
}

// "[Devices] found device <name> (<id>) at <address> port <port>", put together without a format
// string to interpret: a flood of new devices writes one such line each.
void LogFoundDevice(const RerevireDozezManager::Impl::Peer& peer, const udp::endpoint& sender, std::size_t leftOut) {
    const auto appendNumber = [](std::string& line, unsigned value) {
        const fmt::format_int digits(value);
        line.append(digits.data(), digits.size());
    };
    std::string line;
    line.reserve(64 + peer.name.size() + peer.deviceId.size());
    line.append("[Devices] found device ")
        .append(LogSafePeerText(peer.name))
        .append(" (")
        .append(LogSafePeerText(peer.deviceId))
        .append(") at ");
    if (sender.address().is_v4()) {
        const auto octets = sender.address().to_v4().to_bytes();
        for (std::size_t i = 0; i < octets.size(); ++i) {
            if (i != 0)
                line += '.';
            appendNumber(line, octets[i]);
        }
    } else {
        line.append(sender.address().to_string());
    }
    line.append(" port ");
    appendNumber(line, peer.port);
    if (leftOut != 0) {
        line.append("; ");
        appendNumber(line, static_cast<unsigned>(leftOut));
        line.append(" such lines left out");
    }
    WriteLog(std::move(line));
}

const udp::endpoint& GroupEndpoint() {
    static const udp::endpoint group(asio::ip::make_address_v4(std::string(kMdnsGroup)), kMdnsPort);
    return group;
}

}  // namespace

void RerevireDozezManager::Impl::StartDiscovery() {
    asio::error_code error;
    multicastSocket.open(udp::v4(), error);
    if (error)
        throw std::system_error(error, "open");
    multicastSocket.set_option(asio::socket_base::reuse_address(true), error);
    if (error)
        throw std::system_error(error, "set_option");
    multicastSocket.bind(udp::endpoint(asio::ip::address_v4::any(), kMdnsPort), error);
    if (error)
        throw std::system_error(error, "bind");

    const auto group = GroupEndpoint().address().to_v4();
    bool joined = false;
    for (const std::uint32_t address : localAddresses) {
        multicastSocket.set_option(asio::ip::multicast::join_group(group, AddressOf(address)), error);
        if (error)
            LogFormat("[Devices] could not join the multicast group on {}: {}", AddressText(address), error.message());
        else
            joined = true;
    }
    if (!joined) {
        multicastSocket.set_option(asio::ip::multicast::join_group(group), error);
        if (error)
            LogFormat("[Devices] could not join the multicast group: {}", error.message());
    }
    multicastSocket.set_option(asio::ip::multicast::enable_loopback(true), error);
    if (error)
        throw std::system_error(error, "set_option");

    ReceiveMdns();
    AnnounceAndReschedule();
    ArmDiscoveryTick();
}

void RerevireDozezManager::Impl::AnnounceAndReschedule() {
    // A tick that was already due when networking stopped still runs: it must not start the next one.
    if (!networkRunning)
        return;
    Announce();
    announceTimer.expires_after(kAnnouncePeriod);
    announceTimer.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        const auto service = weak.lock();
        if (!error && service)
            service->AnnounceAndReschedule();
    });
}

void RerevireDozezManager::Impl::Announce() {
    if (!multicastSocket.is_open() || !enabled.load())
        return;
    if (!announceLogged)
        LogFormat("[Devices] announcing {} on {} local addresses", kServiceTypeName, localAddresses.size());
    announceLogged = true;
    SendMdnsAnnouncement();
    SendMdnsQuery(BuildMdnsQuery());
}

void RerevireDozezManager::Impl::SendMulticast(const std::vector<std::uint8_t>& datagram, std::uint32_t address) {
    asio::error_code error;
    if (address != 0)
        multicastSocket.set_option(asio::ip::multicast::outbound_interface(AddressOf(address)), error);
    if (!error)
        multicastSocket.send_to(asio::buffer(datagram), GroupEndpoint(), 0, error);
    if (error) {
        LogFormat("[Devices] multicast send on {} failed: {}", address != 0 ? AddressText(address) : "default",
                  error.message());
    }
}

void RerevireDozezManager::Impl::SendMdnsAnnouncement() {
    if (!multicastSocket.is_open())
        return;
    MdnsAnnouncementFields fields{deviceId,    deviceName,   fingerprint,  sessionPort,
                                  screenWidth, screenHeight, wallpaperUrl, displays};
    if (localAddresses.empty())
        SendMulticast(BuildMdnsAnnouncement(fields, 0), 0);
    for (const std::uint32_t address : localAddresses)
        SendMulticast(BuildMdnsAnnouncement(fields, address), address);
}

void RerevireDozezManager::Impl::SendMdnsQuery(const std::vector<std::uint8_t>& query) {
    if (!multicastSocket.is_open())
        return;
    if (localAddresses.empty())
        SendMulticast(query, 0);
    for (const std::uint32_t address : localAddresses)
        SendMulticast(query, address);
}

void RerevireDozezManager::Impl::ReceiveMdns() {
    multicastSocket.async_receive_from(asio::buffer(mdnsBuffer), mdnsSender,
                                       [weak = weak_from_this()](const asio::error_code& error, std::size_t size) {
                                           if (const auto service = weak.lock())
                                               service->OnMdnsDatagram(error, size);
                                       });
}

void RerevireDozezManager::Impl::OnMdnsDatagram(const asio::error_code& error, std::size_t size) {
    if (!error) {
        if (!receiveLogged)
            LogFormat("[Devices] first multicast datagram: {} bytes from {}", size, mdnsSender.address().to_string());
        receiveLogged = true;
        try {
            HandleMdnsMessage(size, mdnsSender);
        } catch (const std::exception& e) {
            LogFormat("[Devices] multicast datagram failed: {}", e.what());
        }
    }
    if (multicastSocket.is_open())
        ReceiveMdns();
}

const MdnsReading& RerevireDozezManager::Impl::ReadMdnsMessageOnce(const asio::ip::udp::endpoint& sender,
                                                                   std::size_t size) {
    auto memo = mdnsMemos.find(sender);
    if (memo == mdnsMemos.end()) {
        if (mdnsMemos.size() >= kMaxMdnsMemos) {
            // The new sender takes over a remembered one's entry and its storage.
            auto entry = mdnsMemos.extract(mdnsMemos.begin());
            entry.key() = sender;
            memo = mdnsMemos.insert(std::move(entry)).position;
        } else {
            memo = mdnsMemos.emplace(sender, MdnsMemo{}).first;
        }
    } else if (memo->second.bytes.size() == size &&
               std::equal(mdnsBuffer.begin(), mdnsBuffer.begin() + size, memo->second.bytes.begin())) {
        return memo->second.reading;
    }
    memo->second.bytes.assign(mdnsBuffer.begin(), mdnsBuffer.begin() + size);
    ReadMdnsMessage(mdnsBuffer.data(), size, memo->second.reading);
    return memo->second.reading;
}

void RerevireDozezManager::Impl::HandleMdnsMessage(std::size_t size, const asio::ip::udp::endpoint& sender) {
    if (!enabled.load())
        return;
    const MdnsReading& reading = ReadMdnsMessageOnce(sender, std::min(size, mdnsBuffer.size()));
    const Clock::time_point now = environment.now();
    if (reading.queryForUs)
        AnswerMdnsQuery();
    if (!IsAcceptableAnnouncement(reading, deviceId))
        return;

    auto found = peers.find(reading.deviceId);
    if (found == peers.end()) {
        found = AddUnpairedPeer(reading.deviceId, UnpairedRoom::SilentRecordsFirst);
        if (found == peers.end())
            return;
    }
    Peer& peer = found->second;
    const bool isNew = peer.port == 0;
    const bool paired = !peer.fingerprint.empty();
    if (paired) {
        // Anyone can announce a paired device's public id: the announcement only says where the
        // device may be called. Its name, screen and displays come from its authenticated hello;
        // while it is connected the address of that session stands, and after it the address of
        // the last authenticated session is called first (an announcement from elsewhere counts
        // once a call there has failed).
        const bool becameAvailable = !IsAvailable(peer, now);
        if (!peer.connected && (peer.confirmedAddress.is_unspecified() || peer.confirmedAddress == sender.address())) {
            peer.endpoint = sender;
            peer.port = reading.port;
        }
        peer.lastSeen = now;
        NoteHeard(found);
        if (isNew)
            LogFoundDeviceWithinBudget(peer, sender);
        if (peer.connected)
            FetchPeerWallpaper(reading.deviceId, reading.wallpaperUrl);
        if (becameAvailable)
            NotifySoon();
        if (!peer.connected && !peer.connecting && DeviceIdLess(deviceId, reading.deviceId))
            ConnectToPeer(reading.deviceId, false);
        return;
    }
    const std::string cleaned = CleanPeerText(reading.name, kMaxPeerNameBytes);
    const std::string& name = cleaned.empty() ? reading.deviceId : cleaned;
    // What the device page shows of the device; an announcement repeating it changes nothing there.
    bool visibleChange = !IsAvailable(peer, now) || peer.name != name || peer.screenWidth != reading.screenWidth ||
                         peer.screenHeight != reading.screenHeight ||
                         (!reading.displays.empty() && peer.displays != reading.displays);
    peer.deviceId = reading.deviceId;
    peer.name = name;
    peer.announcedFingerprint = reading.fingerprint;
    peer.endpoint = sender;
    peer.port = reading.port;
    peer.screenWidth = reading.screenWidth;
    peer.screenHeight = reading.screenHeight;
    if (!reading.displays.empty())
        peer.displays = reading.displays;
    peer.lastSeen = now;
    NoteHeard(found);
    if (isNew)
        LogFoundDeviceWithinBudget(peer, sender);

    // Only a different URL can replace the one shown.
    const bool otherWallpaper = peer.wallpaperUrl != reading.wallpaperUrl;
    FetchPeerWallpaper(reading.deviceId, reading.wallpaperUrl);
    if (visibleChange || (otherWallpaper && peer.wallpaperUrl == reading.wallpaperUrl))
        NotifySoon();
}

void RerevireDozezManager::Impl::LogFoundDeviceWithinBudget(const Peer& peer, const asio::ip::udp::endpoint& sender) {
    std::size_t leftOut = 0;
    if (foundDeviceLog.Take(environment.now(), leftOut))
        LogFoundDevice(peer, sender, leftOut);
}

void RerevireDozezManager::Impl::AnswerMdnsQuery() {
    const Clock::time_point now = environment.now();
    if (!lastQueryAnswer || now - *lastQueryAnswer >= kQueryAnswerInterval) {
        if (queryAnswerDue) {
            queryAnswerDue = false;
            queryAnswerTimer.cancel();
        }
        lastQueryAnswer = now;
        SendMdnsAnnouncement();
        return;
    }
    if (queryAnswerDue)
        return;
    queryAnswerDue = true;
    queryAnswerTimer.expires_after(kQueryAnswerInterval - (now - *lastQueryAnswer));
    queryAnswerTimer.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        const auto service = weak.lock();
        if (error || !service || !service->queryAnswerDue)
            return;
        service->queryAnswerDue = false;
        if (!service->enabled.load())
            return;
        service->lastQueryAnswer = service->environment.now();
        service->SendMdnsAnnouncement();
    });
}

RerevireDozezManager::Impl::PeerTable::iterator RerevireDozezManager::Impl::AddUnpairedPeer(const std::string& id,
                                                                                            UnpairedRoom room) {
    const bool sessionsFirst = room == UnpairedRoom::IdleSessionsFirst;
    for (const bool idleSessions : {sessionsFirst, !sessionsFirst}) {
        auto entry = heardUnpaired.begin();
        while (heardUnpaired.size() >= kMaxUnpairedPeers && entry != heardUnpaired.end()) {
            auto found = peers.find(*entry);
            const bool current = found != peers.end() && found->second.heardListed && found->second.heardAt == entry;
            if (!current || !found->second.fingerprint.empty()) {
                if (current)
                    found->second.heardListed = false;
                entry = heardUnpaired.erase(entry);
                continue;
            }
            const Peer& peer = found->second;
            const auto control = controlSessions.find(found->first);
            if (peer.connected || peer.connecting || peer.pairing) {
                ++entry;
                continue;
            }
            if (control != controlSessions.end()) {
                // A stranger's session that has not asked to pair holds no record against others.
                if (!idleSessions || !control->second->IdleStranger()) {
                    ++entry;
                    continue;
                }
                const std::string heldId = found->first;
                const auto holder = control->second;
                holder->Close("too many unpaired devices");
                // The close may have removed the record and its entry; what is left is taken over.
                found = peers.find(heldId);
                if (found == peers.end() || controlSessions.count(heldId) != 0 || !found->second.heardListed) {
                    entry = heardUnpaired.begin();
                    continue;
                }
                entry = found->second.heardAt;
            } else if (idleSessions) {
                ++entry;
                continue;
            }
            // The new device takes over the record (of the one silent longest, or of the idle
            // stranger), the storage of its texts and its place in the list.
            auto record = peers.extract(found);
            record.key() = id;
            ResetKeepingStorage(record.mapped());
            *entry = id;
            heardUnpaired.splice(heardUnpaired.end(), heardUnpaired, entry);
            record.mapped().heardAt = entry;
            record.mapped().heardListed = true;
            return peers.insert(std::move(record)).position;
        }
    }
    if (heardUnpaired.size() >= kMaxUnpairedPeers)
        return peers.end();
    return peers.emplace(id, Peer{}).first;
}

void RerevireDozezManager::Impl::NoteHeard(PeerTable::iterator found) {
    Peer& peer = found->second;
    if (!peer.fingerprint.empty()) {
        if (peer.heardListed)
            heardUnpaired.erase(peer.heardAt);
        peer.heardListed = false;
    } else if (peer.heardListed) {
        heardUnpaired.splice(heardUnpaired.end(), heardUnpaired, peer.heardAt);
    } else {
        peer.heardAt = heardUnpaired.insert(heardUnpaired.end(), found->first);
        peer.heardListed = true;
    }
}

void RerevireDozezManager::Impl::ArmDiscoveryTick() {
    discoveryTimer.expires_after(kDiscoveryTickPeriod);
    discoveryTimer.async_wait([weak = weak_from_this()](const asio::error_code& error) {
        const auto service = weak.lock();
        if (!error && service)
            service->OnDiscoveryTick();
    });
}

void RerevireDozezManager::Impl::OnDiscoveryTick() {
    if (!networkRunning)
        return;
    ExpireSilentPeers();
    ArmDiscoveryTick();
}

void RerevireDozezManager::Impl::ExpireSilentPeers() {
    const Clock::time_point now = environment.now();
    std::vector<std::string> clipboardPeers;
    for (auto& [id, peer] : peers) {
        if (!peer.connected && now - peer.lastSeen > kPeerSilence)
            peer.port = 0;
        if (peer.connected && DeviceIdLess(deviceId, id))
            clipboardPeers.push_back(id);
    }
    for (const std::string& id : clipboardPeers)
        ConnectClipboard(id);
    Notify(false);
}

}  // namespace quorv
