// The local addresses as the system reports their changes: read again, the multicast group joined and left
// per address, the sessions on a gone address closed (a paired peer is called again when its announcement
// or answer arrives) and this device announced anew.
#include <algorithm>

#include "app/util/debug_log.h"
#include "devices/device_system.h"
#include "devices/service_impl.h"
#include "devices/service_session.h"

namespace quorv {

namespace {

// An address in network byte order, as its four bytes lie in memory.
asio::ip::address_v4 InterfaceAddress(std::uint32_t address) {
    const auto* octets = reinterpret_cast<const std::uint8_t*>(&address);
    return asio::ip::address_v4({octets[0], octets[1], octets[2], octets[3]});
}

}  // namespace

void RerevireDozezManager::Impl::WatchAddresses() {
    if (watchingAddresses)
        return;
    watchingAddresses = environment.system->WatchAddressChanges([weak = weak_from_this()] {
        // A system thread: the change is read on the worker. A burst posts several reads; the later ones
        // find nothing new.
        if (const auto service = weak.lock())
            asio::post(service->ioContext, [weak] {
                if (const auto current = weak.lock())
                    current->OnAddressesChanged();
            });
    });
}

void RerevireDozezManager::Impl::OnAddressesChanged() {
    if (!networkRunning || shuttingDown)
        return;
    const std::vector<std::uint32_t> now = environment.system->LocalIPv4Addresses();
    const AddressChange change = CompareAddresses(localAddresses, now);
    addressClock.Observe(now, environment.now());
    if (!change.Any())
        return;
    LogFormat("[Devices] local addresses changed: {} now, {} new, {} gone", now.size(), change.added.size(),
              change.removed.size());
    localAddresses = now;
    if (multicastSocket.is_open()) {
        const auto group = asio::ip::make_address_v4(std::string(kMdnsGroup));
        asio::error_code error;
        for (const std::uint32_t address : change.removed)
            multicastSocket.set_option(asio::ip::multicast::leave_group(group, InterfaceAddress(address)), error);
        for (const std::uint32_t address : change.added) {
            multicastSocket.set_option(asio::ip::multicast::join_group(group, InterfaceAddress(address)), error);
            if (error)
                LogFormat("[Devices] could not join the multicast group on {}: {}",
                          InterfaceAddress(address).to_string(), error.message());
        }
    }
    // A session whose local end was a gone address hears nothing more: it ends now, so its peer is called again.
    for (const auto& weak : std::vector<std::weak_ptr<Session>>(sessions)) {
        const auto session = weak.lock();
        if (!session || session->closed)
            continue;
        asio::error_code error;
        const auto local = session->socket.local_endpoint(error);
        if (error || !local.address().is_v4())
            continue;
        const auto bytes = local.address().to_v4().to_bytes();
        std::uint32_t value = 0;
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(&value));
        if (std::find(change.removed.begin(), change.removed.end(), value) != change.removed.end())
            session->Close("local address gone");
    }
    announceLogged = false;
    Announce();
    Notify(false);
}

std::chrono::steady_clock::duration RerevireDozezManager::Impl::FirewallHintTime(
    std::chrono::steady_clock::time_point now) const {
    const std::optional<std::chrono::steady_clock::time_point> stable = addressClock.StableSince();
    if (!stable)
        return {};
    const auto since = std::max(networkStartedAt, *stable);
    return now > since ? now - since : std::chrono::steady_clock::duration{};
}

}  // namespace quorv
