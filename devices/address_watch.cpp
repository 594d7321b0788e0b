#include "devices/address_watch.h"

#include <algorithm>

namespace quorv {

namespace {

std::uint32_t HostOrder(std::uint32_t networkOrder) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&networkOrder);
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

bool Contains(const std::vector<std::uint32_t>& list, std::uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool IsRoutableAddress(std::uint32_t address) {
    const std::uint32_t host = HostOrder(address);
    return host != 0 && (host >> 16) != 0xA9FEu;
}

AddressChange CompareAddresses(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after) {
    AddressChange change;
    for (const std::uint32_t address : after)
        if (!Contains(before, address) && !Contains(change.added, address))
            change.added.push_back(address);
    for (const std::uint32_t address : before)
        if (!Contains(after, address) && !Contains(change.removed, address))
            change.removed.push_back(address);
    return change;
}

void RoutableAddressClock::Observe(const std::vector<std::uint32_t>& addresses, TimePoint now) {
    std::vector<std::uint32_t> routable;
    for (const std::uint32_t address : addresses)
        if (IsRoutableAddress(address) && !Contains(routable, address))
            routable.push_back(address);
    std::sort(routable.begin(), routable.end());
    if (routable.empty()) {
        routable_.clear();
        since_.reset();
        return;
    }
    if (!since_ || routable != routable_)
        since_ = now;
    routable_ = std::move(routable);
}

}  // namespace quorv
