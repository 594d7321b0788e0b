#pragma once
// The program's own commands that scripts run through the native method "internal" (pause,
// theme, desktop icons, settings window, data folder, tray icon, exclusion of the target, exit,
// page scrolling) and the selection read behind "get_selection". Decisions here; the system calls
// come in through InternalCommandHost (internal_commands_win.cpp). UI thread.

#include <functional>
#include <string>
#include <vector>

#include "actions/commands/internal_status.h"
#include "actions/native/native_services.h"
#include "app/context/action_context.h"
#include "app/context/window_system.h"

namespace quorv {

class ConfigManager;
class ExcludeDialogShower;
class MainWindowCommands;
class SettingsApplier;
namespace Utils {
class ClipboardOwner;
}

// What the internal commands reach of the program. An empty member is a step this build cannot
// take: the command then does nothing (with a log line).
struct InternalCommandHost {
    std::function<void(ActionContext& context)> refreshTarget;

    // getSelection: the clipboard's text, Ctrl+C into the focused program, and the wait for its copy.
    std::function<std::wstring()> getClipboardText;
    std::function<void(const std::wstring& text)> setClipboardText;
    std::function<void()> pressCopy;
    std::function<void(int ms)> wait;

    // The main window's commands.
    std::function<void()> togglePause;
    std::function<void()> toggleTheme;
    std::function<void(bool dark)> setDarkTheme;
    std::function<void()> toggleDesktopIcons;
    std::function<void()> showSettings;        // posted; the window opens after the request has answered
    std::function<void()> exitApp;             // posted WM_CLOSE; the shutdown follows on the UI thread
    std::function<void()> openUserDataFolder;  // nothing when the folder does not exist

    // switchIcon: the "general"."hide_tray_icon" switch, written and saved, then every window re-reads
    // its settings.
    std::function<bool()> trayIconHidden;
    std::function<bool(bool hidden)> setTrayIconHidden;
    std::function<void()> applySettings;

    // excludeApp.
    std::function<void(const ActionContext& target)> showExcludeDialog;
    std::function<bool(const std::string& kind, const std::string& name)> addExclusionRule;
    std::function<void(const std::string& text, int durationMs, const std::string& placement)> showTip;
    std::function<std::string(const std::string& id, const std::string& fallback)> translate;

    // pageScroll: true when a scrollable element was scrolled.
    std::function<bool(bool toTop)> scrollPage;
};

// The pause that lets the focused program answer the injected Ctrl+C before the clipboard is read.
inline constexpr int kCopyWaitMs = 200;
// pageScroll's answers.
inline constexpr const char* kPageScrolledAnswer = "true";
inline constexpr const char* kPageNotScrolledAnswer = "false";
// The exclusion tips: text ids with their fallbacks, how long they show, and where.
inline constexpr const char* kExcludeEmptyTipId = "tips.exclude_empty";
inline constexpr const char* kExcludeEmptyTipFallback = "Nothing to exclude";
inline constexpr const char* kExcludeSuccessTipId = "tips.exclude_success";
inline constexpr const char* kExcludeSuccessTipFallback = "Excluded {}";
inline constexpr const char* kExcludeFailedTipId = "tips.exclude_failed";
inline constexpr const char* kExcludeFailedTipFallback = "Failed to exclude {}";
inline constexpr const char* kRuleLabelSeparator = ": ";
inline constexpr int kExcludeTipMs = 3000;

// The words of a command line (split at every space; empty words kept).
std::vector<std::string> SplitCommandLine(const std::string& line);

// Runs one command line against the working record. The status is always 0; the answer is the
// command's text (getSelection, pageScroll) or nothing. A word that is no command does nothing.
NativeHandlerResult RunInternalCommand(const std::wstring& line, ActionContext& context,
                                       const InternalCommandHost& host);

// The host of this build: the program's services, the main window and the system
// (AddPlatformInternalCommands adds what only Windows has). Tips and translation are the given
// built-in handlers' (copied); the settings are pushed to the windows through `settingsPush` and the
// exclusion dialog opened through `excludeDialog`, the main window's commands go to `mainWindow`, the working record is
// re-targeted through `windows`, the clipboard is written with `clipboard`'s window and its failures go to the reports
// (all outlive the host, as `config` does).
InternalCommandHost DefaultInternalCommandHost(ConfigManager& config, const NativeServices& builtIns,
                                               SettingsApplier& settingsPush, ExcludeDialogShower& excludeDialog,
                                               MainWindowCommands& mainWindow, WindowSystem& windows,
                                               ErrorReports& reports, Utils::ClipboardOwner& clipboard);
void AddPlatformInternalCommands(InternalCommandHost& host, const ConfigManager& config, MainWindowCommands& mainWindow,
                                 ErrorReports& reports, Utils::ClipboardOwner& clipboard);

// Fills "internal" (and with it "get_selection") of the native services.
void FillInternalCommands(NativeServices& services, InternalCommandHost host);

}  // namespace quorv
