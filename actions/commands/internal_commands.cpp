#include "actions/commands/internal_commands.h"

#include <memory>
#include <optional>
#include <utility>

#include "actions/native/internal_command_helpers.h"
#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"
#include "app/config/config_schema.h"
#include "app/config/sections/general_config.h"
#include "app/config/window_rules.h"
#include "app/runtime/exclude_dialog_shower.h"
#include "app/runtime/settings_applier.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace {

constexpr const char* kTipPlacement = "bottom_right";

// Runs one step of a command when the host supplies it.
template <typename Step, typename... Args>
void Call(const char* command, const Step& step, Args&&... args) {
    if (step) {
        step(std::forward<Args>(args)...);
    } else {
        LogFormat("[InternalCommand] {} has no handler", command);
    }
}

std::string Translate(const InternalCommandHost& host, const char* id, const char* fallback) {
    return host.translate ? host.translate(id, fallback) : std::string(fallback);
}

void ShowTip(const InternalCommandHost& host, const std::string& text) {
    Call("the tip", host.showTip, text, kExcludeTipMs, std::string(kTipPlacement));
}

// The command's argument: its second word; an empty word (a script's nil) counts as none.
std::optional<std::string> ArgumentOf(const std::vector<std::string>& words) {
    if (words.size() < 2 || words[1].empty()) {
        return std::nullopt;
    }
    return words[1];
}

std::wstring ReadSelection(ActionContext& context, const InternalCommandHost& host) {
    if (!context.selectedText.empty()) {
        return context.selectedText;
    }
    if (!host.getClipboardText || !host.setClipboardText || !host.pressCopy) {
        Log("[InternalCommand] getSelection has no clipboard handlers");
        return {};
    }
    const std::wstring held = host.getClipboardText();
    host.pressCopy();
    if (host.wait) {
        host.wait(kCopyWaitMs);
    }
    context.selectedText = host.getClipboardText();
    host.setClipboardText(held);
    return context.selectedText;
}

void SwitchTrayIcon(const InternalCommandHost& host) {
    if (!host.trayIconHidden || !host.setTrayIconHidden) {
        Log("[InternalCommand] switchIcon has no tray icon handlers");
        return;
    }
    if (!host.setTrayIconHidden(!host.trayIconHidden())) {
        Log("[InternalCommand] switchIcon: the configuration could not be saved");
    }
    Call("switchIcon", host.applySettings);
}

void ExcludeTarget(const std::vector<std::string>& words, const ActionContext& context,
                   const InternalCommandHost& host) {
    const std::optional<std::string> argument = ArgumentOf(words);
    if (!argument) {
        Call("excludeApp", host.showExcludeDialog, context);
        return;
    }
    const std::string kind = CanonicalRuleKindOrDefault(*argument);
    const std::string value = RuleTargetName(context, kind);
    if (value.empty()) {
        ShowTip(host, Translate(host, kExcludeEmptyTipId, kExcludeEmptyTipFallback));
        return;
    }
    const bool ok = host.addExclusionRule && host.addExclusionRule(kind, value);
    const std::string described = RuleKindLabel(kind) + kRuleLabelSeparator + value;
    const std::string tip = ok ? Translate(host, kExcludeSuccessTipId, kExcludeSuccessTipFallback)
                               : Translate(host, kExcludeFailedTipId, kExcludeFailedTipFallback);
    ShowTip(host, FormatWithFallback(tip, described));
    LogFormat("[InternalCommand] exclude {} \"{}\": {}", kind, value, ok ? "ok" : "failed");
}

std::string ScrollPage(const std::vector<std::string>& words, const InternalCommandHost& host) {
    const bool toTop = ArgumentOf(words) != "bottom";
    return host.scrollPage && host.scrollPage(toTop) ? kPageScrolledAnswer : kPageNotScrolledAnswer;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        words.push_back(line.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) {
            return words;
        }
        start = space + 1;
    }
}

NativeHandlerResult RunInternalCommand(const std::wstring& line, ActionContext& context,
                                       const InternalCommandHost& host) {
    if (host.refreshTarget) {
        host.refreshTarget(context);
    }
    const std::vector<std::string> words = SplitCommandLine(WideToUtf8(line));
    const std::string& command = words.front();
    NativeHandlerResult result{kStatusOk, std::nullopt};

    if (command == "getSelection") {
        result.answer = WideToUtf8(ReadSelection(context, host));
    } else if (command == "togglePause") {
        Call("togglePause", host.togglePause);
    } else if (command == "toggleTheme") {
        Call("toggleTheme", host.toggleTheme);
    } else if (command == "setTheme") {
        if (const std::optional<std::string> theme = ArgumentOf(words)) {
            Call("setTheme", host.setDarkTheme, *theme == "dark");
        }
    } else if (command == "toggleDesktopIcons") {
        Call("toggleDesktopIcons", host.toggleDesktopIcons);
    } else if (command == "showSettings") {
        Call("showSettings", host.showSettings);
    } else if (command == "openUserDataFolder") {
        Call("openUserDataFolder", host.openUserDataFolder);
    } else if (command == "switchIcon") {
        SwitchTrayIcon(host);
    } else if (command == "excludeApp") {
        ExcludeTarget(words, context, host);
    } else if (command == "exitApp") {
        Call("exitApp", host.exitApp);
    } else if (command == "pageScroll") {
        result.answer = ScrollPage(words, host);
    }
    return result;
}

InternalCommandHost DefaultInternalCommandHost(ConfigManager& config, const NativeServices& builtIns,
                                               SettingsApplier& settingsPush, ExcludeDialogShower& excludeDialog,
                                               MainWindowCommands& mainWindow, WindowSystem& windows,
                                               ErrorReports& reports, Utils::ClipboardOwner& clipboard) {
    InternalCommandHost host;
    host.refreshTarget = [&windows](ActionContext& context) { NativeActions::RefreshTarget(context, windows); };
    host.trayIconHidden = [&config] {
        return SectionReader(*config.GetSnapshot(), GeneralConfig::kSection)(GeneralConfig::kHideTrayIcon);
    };
    host.setTrayIconHidden = [&config](bool hidden) {
        return config.SetBool(GeneralConfig::kSection, GeneralConfig::kHideTrayIcon.name, hidden);
    };
    host.applySettings = [&settingsPush] { settingsPush.ApplySettings(); };
    host.showExcludeDialog = [&excludeDialog](const ActionContext& target) { excludeDialog.ShowExcludeDialog(target); };
    host.addExclusionRule = [&config, &settingsPush](const std::string& kind, const std::string& name) {
        return AddExclusionRule(config, settingsPush, kind, name);
    };
    host.showTip = [showTips = builtIns.showTips](const std::string& text, int durationMs,
                                                  const std::string& placement) {
        if (showTips) {
            showTips(text, durationMs, placement);
        }
    };
    host.translate = [translate = builtIns.translate](const std::string& id, const std::string& fallback) {
        return translate ? translate(id, fallback) : fallback;
    };
    host.scrollPage = [](bool toTop) { return ScrollPageToEdge(toTop); };
    AddPlatformInternalCommands(host, config, mainWindow, reports, clipboard);
    return host;
}

void FillInternalCommands(NativeServices& services, InternalCommandHost host) {
    auto shared = std::make_shared<const InternalCommandHost>(std::move(host));
    services.runInternalCommand = [shared](const std::wstring& line, ActionContext& context) {
        return RunInternalCommand(line, context, *shared);
    };
}

}  // namespace quorv
