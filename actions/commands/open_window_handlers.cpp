#include "actions/commands/open_window_handlers.h"

#include "actions/commands/open_command.h"
#include "actions/commands/window_commands.h"

namespace quorv {

void FillOpenAndWindowCommands(NativeServices& services, ScreenshotOverlay& overlay, const DesktopSystem& desktop) {
    services.open = [&overlay, desktop](const std::wstring& text, ActionContext& context) {
        return OpenActionTarget(text, context, overlay, desktop);
    };
    services.windowCommand = [&overlay, desktop](const nlohmann::json& request, ActionContext& context) {
        return RunWindowCommandRequest(request, context, overlay, desktop);
    };
    services.postWindowMessage = [desktop](const nlohmann::json& request, ActionContext& context) {
        return PostWindowMessageRequest(request, context, desktop);
    };
    services.runWindowCommand = [desktop](const std::wstring& line, ActionContext& context) {
        return RunWindowCommand(line, context, desktop);
    };
}

}  // namespace quorv
