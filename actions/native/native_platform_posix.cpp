// Native stand-in: no system clipboard and no UI Automation outside Windows.
#include "actions/native/internal_command_helpers.h"
#include "actions/native/native_services.h"

namespace quorv {

std::string PlatformClipboardText() {
    return {};
}

void PlatformSetClipboardText(Utils::ClipboardOwner&, const std::string&, const Utils::ClipboardFailureReporter&) {}

bool ScrollPageToEdge(bool) {
    return false;
}

}  // namespace quorv
