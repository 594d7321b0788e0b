#include "devices/device_input_links.h"

#include "devices/rerevire_dozez_manager.h"
#include "devices/service_impl.h"

namespace quorv {

bool DeviceInputLinks::OnLocalMouse(const MouseEvent& event) {
    const auto service = manager_.Current();
    return service && service->OnLocalMouse(event);
}

bool DeviceInputLinks::IsForwardingInput() const {
    const auto service = manager_.Current();
    return service && service->enabled.load() && service->forwarding.load();
}

void DeviceInputLinks::SendToActivePeer(nlohmann::json record) {
    if (const auto service = manager_.Current())
        service->Post(
            [record = std::move(record)](RerevireDozezManager::Impl& impl) { impl.SendToActivePeer(record); });
}

void PublishDeviceInputLinks(HookLinkSlots& slots, const std::shared_ptr<DeviceInputLinks>& links) {
    slots.PublishMouseSharing(links);
    slots.PublishPeerInput(links);
}

}  // namespace quorv
