#include "actions/commands/open_window_handlers.h"

#include "actions/commands/open_command.h"
#include "actions/commands/window_commands.h"

namespace quorv {

void FillOpenAndWindowCommands(NativeServices& services, ScreenshotOverlay& overlay, const DesktopSystem& desktop) {
    services.open = [&overlay, desktop](const std::wstring& text, ActionContext& context) {
        return OpenActionTarget(text, context, overlay, desktop);
    };
    services.openTarget = [&overlay, desktop](const OpenCall& call, ActionContext& context) {
        return OpenCallTarget(call, context, overlay, desktop);
    };
    services.screenshot = [&overlay, desktop](const ScreenshotCall& call, ActionContext& context) {
        return StartScreenshotCall(call, context, overlay, desktop);
    };
    services.windowCommand = [&overlay, desktop](const WindowCommandCall& call, ActionContext& context) {
        return RunWindowCommandCall(call, context, overlay, desktop);
    };
    services.postWindowMessage = [desktop](const PostMessageCall& call, ActionContext& context) {
        return PostWindowMessageCall(call, context, desktop);
    };
    services.runWindowCommand = [desktop](const std::wstring& line, ActionContext& context) {
        return RunWindowCommand(line, context, desktop);
    };
}

}  // namespace quorv
