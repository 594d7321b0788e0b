// The shared layout between paired devices: the message that carries it and the rules by which a
// received layout replaces the stored one.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "devices/device_text.h"
#include "devices/service_impl.h"

namespace quorv {

namespace {

constexpr std::size_t kMaxLayoutDevices = 256;
constexpr double kOriginTolerance = 0.001;

// (revision, author) order: the larger revision, then the byte-wise larger author.
bool IsNewer(std::uint64_t revision, const std::string& author, std::uint64_t storedRevision,
             const std::string& storedAuthor) {
    if (revision != storedRevision)
        return revision > storedRevision;
    return DeviceIdLess(storedAuthor, author);
}

}  // namespace

nlohmann::json RerevireDozezManager::Impl::BuildLayoutMessage() const {
    nlohmann::json devices = nlohmann::json::array();
    devices.push_back({{"device_id", deviceId}, {"x", 0.0}, {"y", 0.0}});
    for (const auto& [id, peer] : peers) {
        if (!peer.fingerprint.empty())
            devices.push_back({{"device_id", id}, {"x", peer.x}, {"y", peer.y}});
    }
    return {{"type", "layout"}, {"revision", layoutRevision}, {"author", layoutAuthor}, {"devices", devices}};
}

bool RerevireDozezManager::Impl::ApplyRemoteLayout(const std::string& senderId, const nlohmann::json& message) {
    if (!message.is_object())
        return false;
    const auto revision = message.find("revision");
    const auto author = message.find("author");
    const auto devices = message.find("devices");
    if (revision == message.end() || !revision->is_number_unsigned() || author == message.end() ||
        !author->is_string() || devices == message.end() || !devices->is_array()) {
        return false;
    }
    const std::string authorId = author->get<std::string>();
    const std::uint64_t newRevision = revision->get<std::uint64_t>();
    if (authorId.empty() || !IsNewer(newRevision, authorId, layoutRevision, layoutAuthor))
        return false;

    std::map<std::string, std::pair<double, double>> positions;
    for (const nlohmann::json& entry : *devices) {
        if (!entry.is_object() || positions.size() >= kMaxLayoutDevices)
            continue;
        const std::string id = entry.value("device_id", std::string());
        if (id.empty())
            continue;
        const double x = entry.value("x", 0.0);
        const double y = entry.value("y", 0.0);
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kLayoutLimit || std::fabs(y) > kLayoutLimit)
            return false;
        positions[id] = {x, y};
    }
    const auto own = positions.find(deviceId);
    const auto sender = positions.find(senderId);
    if (own == positions.end() || sender == positions.end() || std::fabs(sender->second.first) > kOriginTolerance ||
        std::fabs(sender->second.second) > kOriginTolerance) {
        return false;
    }

    std::map<std::string, std::pair<double, double>> arrangement;
    for (const nlohmann::json& entry : layout) {
        if (!entry.is_object())
            continue;
        const std::string id = entry.value("device_id", std::string());
        if (!id.empty() && id != deviceId)
            arrangement[id] = {entry.value("x", 0.5), entry.value("y", 0.0)};
    }
    // Only devices paired with this one take a place: ids this device does not know would each
    // become a peer record and an entry of the identity file.
    const auto [ownX, ownY] = own->second;
    for (const auto& [id, position] : positions) {
        const auto peer = peers.find(id);
        if (id != deviceId && peer != peers.end() && !peer->second.fingerprint.empty())
            arrangement[id] = {position.first - ownX, position.second - ownY};
    }

    layout = nlohmann::json::array();
    for (const auto& [id, position] : arrangement) {
        const double x = std::clamp(position.first, -kLayoutLimit, kLayoutLimit);
        const double y = std::clamp(position.second, -kLayoutLimit, kLayoutLimit);
        layout.push_back({{"device_id", id}, {"x", x}, {"y", y}});
        Peer& peer = PeerRecord(id);
        peer.x = x;
        peer.y = y;
    }
    layoutRevision = newRevision;
    layoutAuthor = authorId;
    SaveState();
    BroadcastLayout(senderId);
    Notify(false);
    return true;
}

}  // namespace quorv
