// The service's stored state: the configuration section it reads and the pairings and layout it
// keeps in the identity file.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "app/config/config_keys.h"
#include "app/config/config_sections.h"
#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/json_integer.h"
#include "devices/peer_text.h"
#include "devices/service_impl.h"

namespace quorv {

namespace {

double ClampOffset(double value) {
    return std::clamp(value, -kLayoutLimit, kLayoutLimit);
}

}  // namespace

RerevireDozezManager::Impl::Peer& RerevireDozezManager::Impl::PeerRecord(const std::string& id) {
    const auto [found, created] = peers.try_emplace(id);
    Peer& peer = found->second;
    if (created) {
        // Not heard yet: silent longer than any device discovery has heard.
        peer.heardAt = heardUnpaired.insert(heardUnpaired.begin(), id);
        peer.heardListed = true;
    }
    peer.deviceId = id;
    return peer;
}

void RerevireDozezManager::Impl::LoadSettings() {
    const nlohmann::json config = environment.readConfig();
    nlohmann::json section = nlohmann::json::object();
    if (config.is_object() && config.contains(kDeviceSharingSection))
        section = config.at(kDeviceSharingSection);

    nlohmann::json file;
    if (!ReadJsonFile(identityPath, file))
        throw std::runtime_error("could not read rerevire dozez state");

    deviceName = section.value(kDeviceNameKey, std::string());
    if (deviceName.empty())
        deviceName = defaultDeviceName;
    enabled.exchange(section.value(kEnabledKey, false));
    clipboardSync.exchange(section.value(kClipboardSyncKey, true));

    layout = file.value("layout", nlohmann::json::array());
    if (!layout.is_array())
        layout = nlohmann::json::array();
    layoutRevision = IntegerMember<std::uint64_t>(file, "layout_revision", 0);
    layoutAuthor = file.value("layout_author", deviceId);

    for (auto& [id, peer] : peers) {
        peer.fingerprint.clear();
        peer.x = 0.5;
        peer.y = 0;
    }
    const auto paired = file.find("paired");
    if (paired != file.end() && paired->is_array()) {
        for (const nlohmann::json& entry : *paired) {
            if (!entry.is_object())
                continue;
            const std::string id = entry.value("device_id", std::string());
            if (id.empty())
                continue;
            Peer& peer = PeerRecord(id);
            peer.name = CleanPeerText(entry.value("name", std::string()), kMaxPeerNameBytes);
            peer.fingerprint = entry.value("fingerprint", std::string());
        }
    }
    for (const nlohmann::json& entry : layout) {
        if (!entry.is_object())
            continue;
        const std::string id = entry.value("device_id", std::string());
        if (id.empty() || id == deviceId)
            continue;
        Peer& peer = PeerRecord(id);
        peer.x = ClampOffset(entry.value("x", 0.5));
        peer.y = ClampOffset(entry.value("y", 0.0));
    }
}

bool RerevireDozezManager::Impl::SaveState() {
    nlohmann::json file;
    if (!ReadJsonFile(identityPath, file))
        return false;
    nlohmann::json paired = nlohmann::json::array();
    for (const auto& [id, peer] : peers) {
        if (!peer.fingerprint.empty())
            paired.push_back({{"device_id", id}, {"name", peer.name}, {"fingerprint", peer.fingerprint}});
    }
    file["paired"] = std::move(paired);
    file["layout"] = layout;
    file["layout_revision"] = layoutRevision;
    file["layout_author"] = layoutAuthor;
    std::error_code error;
    if (!AtomicWriteFile(identityPath, file.dump(2), error)) {
        LogFormat("[Devices] could not save the device-sharing state: {}", error.message());
        return false;
    }
    return true;
}

bool RerevireDozezManager::Impl::ForgetDevice(const std::string& id) {
    pendingPairRequests.erase(id);
    const auto before = layout.size();
    nlohmann::json kept = nlohmann::json::array();
    for (nlohmann::json& entry : layout) {
        const bool named = entry.is_object() && entry.contains("device_id") && entry.at("device_id") == id;
        if (!named)
            kept.push_back(std::move(entry));
    }
    layout = std::move(kept);
    const auto found = peers.find(id);
    if (found != peers.end()) {
        if (found->second.heardListed)
            heardUnpaired.erase(found->second.heardAt);
        peers.erase(found);
    }
    return layout.size() != before;
}

void RerevireDozezManager::Impl::CommitLocalLayout() {
    if (layoutRevision != ~std::uint64_t{0})
        ++layoutRevision;
    layoutAuthor = deviceId;
    SaveState();
    BroadcastLayout({});
}

}  // namespace quorv
