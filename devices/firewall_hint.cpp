#include "devices/firewall_hint.h"

namespace quorv {

bool ShouldShowFirewallHint(const InboundEvidence& evidence) {
    return evidence.networkRunning && !evidence.heardFromAnotherDevice && evidence.running >= kFirewallHintAfter;
}

}  // namespace quorv
