#include "actions/commands/open_window_handlers.h"

#include "actions/commands/open_command.h"
#include "actions/commands/window_commands.h"

namespace quorv {

void FillOpenAndWindowCommands(NativeServices& services, const ScreenshotOverlayServices& overlay) {
    services.open = [&overlay](const std::wstring& text, ActionContext& context) {
        return OpenActionTarget(text, context, overlay);
    };
    services.windowCommand = [&overlay](const nlohmann::json& request, ActionContext& context) {
        return RunWindowCommandRequest(request, context, overlay);
    };
    services.postWindowMessage = [](const nlohmann::json& request, ActionContext& context) {
        return PostWindowMessageRequest(request, context);
    };
    services.runWindowCommand = [](const std::wstring& line, ActionContext& context) {
        return RunWindowCommand(line, context);
    };
}

}  // namespace quorv
