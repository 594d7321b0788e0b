#pragma once
// What the input hooks reach of device sharing: the mouse hook's local events and the keyboard
// hook's key records, handed to the running service. Published by the service's facade while the
// service runs.

#include <memory>

#include "input/hooks/hook_links.h"
#include "input/hooks/mouse_links.h"

namespace quorv {

class RerevireDozezManager;

class DeviceInputLinks final : public MouseSharingLink, public PeerInputLink {
public:
    explicit DeviceInputLinks(const RerevireDozezManager& manager) : manager_(manager) {}

    bool OnLocalMouse(const MouseEvent& event) override;
    bool IsForwardingInput() const override;
    void SendToActivePeer(nlohmann::json record) override;

private:
    const RerevireDozezManager& manager_;
};

// Publishes the links to the hooks, or withdraws them (null).
void PublishDeviceInputLinks(HookLinkSlots& slots, const std::shared_ptr<DeviceInputLinks>& links);

}  // namespace quorv
