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

// A screenshot start: the capture mode, the raw window value named for a pin's name and the initial
// selection.
struct ScreenshotStart {
    CaptureMode mode = CaptureMode::Free;
    std::optional<std::uint64_t> targetWindow;
    std::optional<ScreenRect> selection;
};

// What an open request asks for.
struct OpenTarget {
    std::wstring path;
    std::wstring arguments;
    bool admin = false;
    bool hide = false;
    bool wait = false;
    bool desktopLaunch = false;
};

NativeHandlerResult StartScreenshotRequest(const ScreenshotStart& start, const ActionContext& context,
                                           const DesktopSystem& desktop, ScreenshotOverlay& overlay) {
    std::wstring name;
    if (start.mode == CaptureMode::Pin) {
        WindowHandle window = LiveTargetWindow(start.targetWindow, desktop.windows);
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
    return {StartScreenshot(overlay, start.mode, start.selection, name), std::nullopt};
}

ScreenshotStart ScreenshotStartOf(const nlohmann::json& request) {
    ScreenshotStart start;
    start.mode = ReadCaptureMode(request);
    start.targetWindow = ReadTargetWindowValue(request);
    if (ScreenRect rect; ReadInitialSelection(request, rect)) {
        start.selection = rect;
    }
    return start;
}

// Shows the item selected in its folder when the program is the file manager in its select form.
bool TrySelectInFolder(const std::wstring& program, const std::wstring& arguments, ShellLauncher& shell) {
    const std::optional<std::wstring> path = SelectInFolderPath(program, arguments);
    return path && shell.ShowSelectedInFolder(*path);
}

// Starts a program or document. Children of an elevated process inherit its token, so when this process is
// elevated and the action does not ask for administrator rights the target starts through the desktop shell,
// with the user's own rights; the desktop shell gives no process to wait for. Which way it went is logged.
bool StartTarget(ShellLauncher& shell, const std::wstring& file, const std::wstring& arguments, bool admin, bool hide,
                 bool wait) {
    const std::string name = WideToUtf8(file);
    if (!admin && shell.ProcessElevated()) {
        LogFormat("[NativeActions] open: \"{}\" starts through the desktop shell with the user's rights{}", name,
                  wait ? "; its end is not waited for" : "");
        return shell.LaunchThroughDesktop(file, arguments, hide);
    }
    LogFormat("[NativeActions] open: \"{}\" starts {}", name, admin ? "as administrator" : "directly");
    return shell.Execute(file, arguments, admin, hide, wait);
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
        if (shell.ProcessElevated()) {
            return OpenStatus(StartTarget(shell, line, L"", false, false, false));
        }
        return OpenStatus(shell.OpenWhole(line));
    }
    return OpenStatus(StartTarget(shell, program, arguments, false, false, false));
}

NativeHandlerResult OpenTargetOf(const OpenTarget& target, const ActionContext& context, const DesktopSystem& desktop,
                                 ScreenshotOverlay& overlay, const nlohmann::json* request) {
    ShellLauncher& shell = desktop.shell;
    const ExpansionSources sources = SourcesOf(shell);
    // The target is handed to the shell as one item; the argument line is a command line.
    const std::wstring path = ExpandActionText(target.path, context, sources, InsertedValueForm::Literal).value_or(L"");
    const std::optional<std::wstring> expandedArguments =
        ExpandActionText(target.arguments, context, sources, InsertedValueForm::ArgumentLine);
    if (!expandedArguments) {
        return RefuseInsertedText();
    }
    const std::wstring& arguments = *expandedArguments;
    if (IsScreenshotWord(path)) {
        return StartScreenshotRequest(request != nullptr ? ScreenshotStartOf(*request) : ScreenshotStart{}, context,
                                      desktop, overlay);
    }
    if (TrimWhiteSpace(path).empty()) {
        Log("[NativeActions] open: the target is empty");
        return OpenStatus(false);
    }
    if (TrySelectInFolder(path, arguments, shell)) {
        return OpenStatus(true);
    }
    if (target.desktopLaunch) {
        return OpenStatus(shell.LaunchThroughDesktop(path, arguments, false));
    }
    return OpenStatus(StartTarget(shell, path, arguments, target.admin, target.hide, target.wait));
}

NativeHandlerResult OpenRequestObject(const nlohmann::json& request, const ActionContext& context,
                                      const DesktopSystem& desktop, ScreenshotOverlay& overlay) {
    const OpenTarget target{TextOf(request, "path"), TextOf(request, "args"), FlagOf(request, "admin"),
                            FlagOf(request, "hide"), FlagOf(request, "wait"), FlagOf(request, kDesktopLaunchMember)};
    return OpenTargetOf(target, context, desktop, overlay, &request);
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

NativeHandlerResult OpenCallTarget(const OpenCall& call, ActionContext& context,
                                   ScreenshotOverlay& overlay, const DesktopSystem& desktop) {
    NativeActions::RefreshTarget(context, desktop.windows);
    const OpenTarget target{Utf8ToWide(call.target), Utf8ToWide(call.arguments), call.runAsAdmin, call.hidden};
    return OpenTargetOf(target, context, desktop, overlay, nullptr);
}

NativeHandlerResult StartScreenshotCall(const ScreenshotCall& call, ActionContext& context,
                                        ScreenshotOverlay& overlay, const DesktopSystem& desktop) {
    ScreenshotStart start;
    start.mode = CaptureModeOfWord(call.mode);
    // The window the action was started for names a pin; the record is refreshed after.
    start.targetWindow = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(context.window));
    ScreenRect rect;
    if (call.region) {
        const RegionArgument& region = *call.region;
        const auto x = static_cast<double>(region.x);
        const auto y = static_cast<double>(region.y);
        if (SelectionFromEdges(x, y, x + static_cast<double>(region.width), y + static_cast<double>(region.height),
                               rect)) {
            start.selection = rect;
        }
    } else if (context.HasSelection()) {
        const ScreenRect& selection = context.selectionRect;
        if (SelectionFromEdges(selection.left, selection.top, selection.right, selection.bottom, rect)) {
            start.selection = rect;
        }
    }
    NativeActions::RefreshTarget(context, desktop.windows);
    return StartScreenshotRequest(start, context, desktop, overlay);
}

}  // namespace quorv
