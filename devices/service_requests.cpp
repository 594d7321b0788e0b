// The settings window's layout change.

#include <algorithm>
#include <cmath>

#include "app/util/debug_log.h"
#include "devices/service_impl.h"

namespace quorv {

namespace {

constexpr std::size_t kMaxLayoutEntries = 256;

}  // namespace

void RerevireDozezManager::Impl::ApplyLayoutRequest(const nlohmann::json& entries) {
    try {
        nlohmann::json candidate = nlohmann::json::array();
        for (const nlohmann::json& entry : entries) {
            if (!entry.is_object() || candidate.size() >= kMaxLayoutEntries)
                continue;
            const std::string id = entry.value("device_id", std::string());
            const double x = entry.value("x", 0.5);
            const double y = entry.value("y", 0.0);
            if (id.empty() || id == deviceId || !std::isfinite(x) || !std::isfinite(y))
                continue;
            candidate.push_back({{"device_id", id},
                                 {"x", std::clamp(x, -kLayoutLimit, kLayoutLimit)},
                                 {"y", std::clamp(y, -kLayoutLimit, kLayoutLimit)}});
        }
        if (candidate == layout)
            return;
        layout = std::move(candidate);
        for (auto& [id, peer] : peers) {
            peer.x = 0.5;
            peer.y = 0;
        }
        for (const nlohmann::json& entry : layout) {
            const auto found = peers.find(entry.at("device_id").get<std::string>());
            if (found != peers.end()) {
                found->second.x = entry.at("x").get<double>();
                found->second.y = entry.at("y").get<double>();
            }
        }
        CommitLocalLayout();
        Notify(false);
    } catch (const std::exception& e) {
        LogFormat("[Devices] layout request refused: {}", e.what());
    }
}

}  // namespace quorv
