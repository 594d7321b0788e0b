#include "input/hooks/hook_links.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace quorv {
namespace {

std::atomic<std::shared_ptr<CaptureKeyLink>>& CaptureSlot() {
    static std::atomic<std::shared_ptr<CaptureKeyLink>> slot;
    return slot;
}

std::atomic<std::shared_ptr<PeerInputLink>>& PeerSlot() {
    static std::atomic<std::shared_ptr<PeerInputLink>> slot;
    return slot;
}

}  // namespace

void PublishCaptureKeyLink(std::shared_ptr<CaptureKeyLink> link) {
    CaptureSlot().store(std::move(link));
}
std::shared_ptr<CaptureKeyLink> CurrentCaptureKeyLink() {
    return CaptureSlot().load();
}
void PublishPeerInputLink(std::shared_ptr<PeerInputLink> link) {
    PeerSlot().store(std::move(link));
}
std::shared_ptr<PeerInputLink> CurrentPeerInputLink() {
    return PeerSlot().load();
}

nlohmann::json MakeKeyRecord(unsigned message, std::uint32_t vk, std::uint32_t scan, bool extended) {
    return nlohmann::json{{"type", "key"}, {"message", message}, {"vk", vk}, {"scan", scan}, {"extended", extended}};
}

}  // namespace quorv
