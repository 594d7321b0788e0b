#include "actions/commands/open_command.h"

#include <optional>

#include "actions/commands/open_request.h"
#include "actions/commands/screenshot_start.h"
#include "actions/commands/shell_launcher.h"
#include "actions/native/native_actions.h"
#include "app/context/window_system.h"
#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files.h"

namespace quorv {

namespace {

constexpr std::int32_t kOpenFailed = -1;
// The name the command-line form of a screenshot gives its capture: none, so the result handling
// derives one.
constexpr wchar_t kCommandLineCaptureName[] = L"";

NativeHandlerResult OpenStatus(bool done) {
    return {done ? 0 : kOpenFailed, std::nullopt};
}

ExpansionSources SourcesOf(ShellLauncher& shell) {
    return {[&shell] { return shell.ClipboardText(); },
            [&shell](const std::wstring& name) { return shell.EnvironmentVariable(name); }};
}

NativeHandlerResult RefuseInsertedText() {
    Log("[NativeActions] open: an inserted text does not fit into the command line as one argument");
    return OpenStatus(false);
}

bool IsScreenshotWord(const std::wstring& target) {
    return ToLowerWide(LastPathComponent(target)) == kScreenshotTargetWord;
}

bool FlagOf(const nlohmann::json& request, const char* name) {
    const auto member = request.find(name);
    return member != request.end() && member->is_boolean() && member->get<bool>();
}

std::wstring TextOf(const nlohmann::json& request, const char* name) {
    const auto member = request.find(name);
    return member != request.end() && member->is_string() ? Utf8ToWide(member->get<std::string>()) : std::wstring();
}

NativeHandlerResult StartScreenshotRequest(const nlohmann::json& request, const ActionContext& context,
                                           const DesktopSystem& desktop, ScreenshotOverlay& overlay) {
    const CaptureMode mode = ReadCaptureMode(request);
    std::wstring name;
    if (mode == CaptureMode::Pin) {
        WindowHandle window = ReadTargetWindow(request, desktop.windows);
        if (window == nullptr && context.window != nullptr && desktop.windows.IsWindow(context.window)) {
            window = context.window;
        }
        std::wstring fallback = context.processName;
        if (const std::size_t dot = fallback.rfind(L'.'); dot != std::wstring::npos) {
            fallback.resize(dot);
        }
        if (fallback.empty()) {
            fallback = Utils::kDefaultCaptureName;
        }
        name = desktop.shell.MakeCaptureFileName(window, fallback);
    }
    std::optional<ScreenRect> region;
    if (ScreenRect rect; ReadInitialSelection(request, rect)) {
        region = rect;
    }
    return {StartScreenshot(overlay, mode, region, name), std::nullopt};
}

// Shows the item selected in its folder when the program is the file manager in its select form.
bool TrySelectInFolder(const std::wstring& program, const std::wstring& arguments, ShellLauncher& shell) {
    const std::optional<std::wstring> path = SelectInFolderPath(program, arguments);
    return path && shell.ShowSelectedInFolder(*path);
}

NativeHandlerResult OpenCommandLine(const std::wstring& text, const ActionContext& context, ShellLauncher& shell,
                                    ScreenshotOverlay& overlay) {
    const std::optional<std::wstring> expanded =
        ExpandActionText(text, context, SourcesOf(shell), InsertedValueForm::CommandLine);
    if (!expanded) {
        return RefuseInsertedText();
    }
    const std::wstring line = TrimWhiteSpace(*expanded);
    if (line.empty()) {
        return OpenStatus(true);
    }
    const std::optional<std::vector<std::wstring>> elements = shell.SplitCommandLine(line);
    if (!elements || elements->empty()) {
        LogFormat("[NativeActions] open: cannot read the command line \"{}\"", WideToUtf8(line));
        return OpenStatus(false);
    }
    const std::wstring& program = elements->front();
    const std::wstring arguments = ArgumentLineAfterFirstToken(line);
    if (IsScreenshotWord(program)) {
        return {StartScreenshot(overlay, CaptureMode::Free, std::nullopt, kCommandLineCaptureName), std::nullopt};
    }
    if (TrySelectInFolder(program, arguments, shell)) {
        return OpenStatus(true);
    }
    if (IsShellOpenedLine(line) && arguments.empty()) {
        return OpenStatus(shell.OpenWhole(line));
    }
    return OpenStatus(shell.Execute(program, arguments, false, false, false));
}

NativeHandlerResult OpenRequestObject(const nlohmann::json& request, const ActionContext& context,
                                      const DesktopSystem& desktop, ScreenshotOverlay& overlay) {
    ShellLauncher& shell = desktop.shell;
    const ExpansionSources sources = SourcesOf(shell);
    // The target is handed to the shell as one item; the argument line is a command line.
    const std::wstring path =
        ExpandActionText(TextOf(request, "path"), context, sources, InsertedValueForm::Literal).value_or(L"");
    const std::optional<std::wstring> expandedArguments =
        ExpandActionText(TextOf(request, "args"), context, sources, InsertedValueForm::ArgumentLine);
    if (!expandedArguments) {
        return RefuseInsertedText();
    }
    const std::wstring& arguments = *expandedArguments;
    if (IsScreenshotWord(path)) {
        return StartScreenshotRequest(request, context, desktop, overlay);
    }
    if (TrimWhiteSpace(path).empty()) {
        Log("[NativeActions] open: the target is empty");
        return OpenStatus(false);
    }
    if (TrySelectInFolder(path, arguments, shell)) {
        return OpenStatus(true);
    }
    if (FlagOf(request, kDesktopLaunchMember)) {
        return OpenStatus(shell.LaunchThroughDesktop(path, arguments));
    }
    return OpenStatus(
        shell.Execute(path, arguments, FlagOf(request, "admin"), FlagOf(request, "hide"), FlagOf(request, "wait")));
}

}  // namespace

NativeHandlerResult OpenActionTarget(const std::wstring& text, ActionContext& context, ScreenshotOverlay& overlay,
                                     const DesktopSystem& desktop) {
    NativeActions::RefreshTarget(context, desktop.windows);
    if (!text.empty() && text.front() == L'{') {
        nlohmann::json request = ParseJsonText(WideToUtf8(text));
        if (request.is_object()) {
            return OpenRequestObject(request, context, desktop, overlay);
        }
    }
    return OpenCommandLine(text, context, desktop.shell, overlay);
}

}  // namespace quorv
