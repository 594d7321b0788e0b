#pragma once
// The local addresses as they change: a program started at logon before Wi-Fi connects, a computer waking
// from sleep, a dock, a VPN or another network. Device sharing reads them again when the system reports a
// change, joins the multicast group on the new ones, leaves it on the gone ones and announces itself again;
// and the firewall hint counts its time only from when a routable address has been stable.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorv {

// Addresses are IPv4 in network byte order, as DeviceSystem::LocalIPv4Addresses gives them.

// Whether an address can reach other computers: neither 0.0.0.0 nor link-local (169.254.0.0/16, what an
// adapter takes while it waits for DHCP).
bool IsRoutableAddress(std::uint32_t address);

struct AddressChange {
    std::vector<std::uint32_t> added;    // in the new list's order
    std::vector<std::uint32_t> removed;  // in the old list's order
    bool Any() const { return !added.empty() || !removed.empty(); }
};

AddressChange CompareAddresses(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after);

// Since when the routable addresses have been what they are now; nothing while there is none.
class RoutableAddressClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    // The addresses read at `now` (the first reading, or a later one).
    void Observe(const std::vector<std::uint32_t>& addresses, TimePoint now);
    std::optional<TimePoint> StableSince() const { return since_; }

private:
    std::vector<std::uint32_t> routable_;
    std::optional<TimePoint> since_;
};

}  // namespace quorv
