// The system pieces of the native handlers on Windows.
#include <windows.h>

#include "actions/native/internal_command_helpers.h"
#include "actions/native/native_services.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

std::string PlatformClipboardText() {
    return WideToUtf8(Utils::GetClipboardText());
}

void PlatformSetClipboardText(Utils::ClipboardOwner& clipboard, const std::string& text,
                              const Utils::ClipboardFailureReporter& reporter) {
    Utils::SetClipboardText(clipboard, Utf8ToWide(text), reporter);
}

bool ScrollPageToEdge(bool) {
    // The program's client declarations (lumo/platform/uia_api_win.h) leave out the scroll pattern, and
    // under Wine, which registers no UI Automation client class, nothing could exercise it.
    Log("[NativeActions] page scrolling through UI Automation is not supported");
    return false;
}

}  // namespace quorv
