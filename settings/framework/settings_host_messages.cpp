// The settings host's two directions: AcceptEdit for the pages' commands, PostSettingsMessage and
// SettingsApplied for what the program tells it.

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>

#include <fmt/format.h>

#include "app/util/debug_log.h"
#include "lumo/core/scroll_controller.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/draft_edits.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/navigation_table.h"
#include "settings/framework/settings_host.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

bool FlagMember(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

const char* HotkeyStatusKey(std::string_view state) {
    if (state == "parse_failed")
        return "settings.hotkey.status_invalid";
    if (state == "register_failed")
        return "settings.hotkey.status_failed";
    if (state == "missing_action")
        return "settings.hotkey.status_missing_action";
    return nullptr;
}

void SettingsHost::AcceptEdit(std::uint64_t generation, const SettingsCommand& command) {
    if (generation != f_.buildGeneration || !services_.WindowExists())
        return;
    try {
        if (ActsOnTheDraft(command)) {
            services_.StopRenderThread();
            AdoptDraft();
        }
        std::visit([this](const auto& c) { Handle(c); }, command);
        return;
    } catch (const std::exception& e) {
        LogFormat("[Settings] Operation failed ({}): {}", CommandName(command), e.what());
        f_.pendingError = *e.what() ? e.what() : Text("native.failed");
    } catch (...) {
        LogFormat("[Settings] Operation failed ({})", CommandName(command));
        f_.pendingError = Text("native.failed");
    }
    services_.BuildContent();
}

void SettingsHost::Handle(const DraftChanged& command) {
    ApplyDraftEdits(f_.draftConfig, command.edits);
    f_.dirty = true;
    f_.invalid = command.invalid;
    services_.StartTimer(HostTimer::Autosave, kSaveDelay);
}

void SettingsHost::Handle(const WindowMinimize&) {
    services_.MinimizeWindow();
}

void SettingsHost::Handle(const WindowMaximize&) {
    services_.ToggleMaximizeWindow();
}

void SettingsHost::Handle(const WindowClose&) {
    RequestClose();
}

void SettingsHost::Handle(const LanguageChanged& command) {
    f_.pendingLanguages = command.languages;
    services_.StartTimer(HostTimer::LanguageSave, kSaveDelay);
}

void SettingsHost::Handle(const LanguagePatch& command) {
    if (IsEmptyValue(f_.pendingLanguages))
        f_.pendingLanguages = services_.LanguageList();
    // A patch for no language is an error the window shows (AcceptEdit logs it and rebuilds with it).
    if (!command.index || !f_.pendingLanguages.is_array() || *command.index >= f_.pendingLanguages.size())
        throw std::out_of_range(command.index ? fmt::format("language_patch: no language at index {}", *command.index)
                                              : std::string("language_patch: no position in the language list"));
    if (WriteAt(f_.pendingLanguages[*command.index], command.path, command.value))
        services_.StartTimer(HostTimer::LanguageSave, kSaveDelay);
}

void SettingsHost::Handle(const HotkeyEditing& command) {
    f_.hotkeyEditing = command.enabled;
}

void SettingsHost::Handle(const RunScript& command) {
    if (f_.actionRunning)
        return;
    f_.actionRunning = true;
    f_.runId += 1;
    auto completion = [this, life = std::weak_ptr<char>(life_), runId = f_.runId, serial = command.editorSerial](
                          bool ok, std::string text) {
        if (life.expired() || !services_.HostExists() || f_.runId != runId)
            return;
        f_.actionRunning = false;
        Send(ActionRunState{false, ok, std::move(text), serial});
    };
    try {
        services_.RunAction(command.script, completion);
    } catch (const std::exception& e) {
        completion(false, *e.what() ? e.what() : Text("native.failed"));
    } catch (...) {
        completion(false, Text("native.failed"));
    }
}

void SettingsHost::Handle(const SaveAction& command) {
    services_.StopRenderThread();
    EditAction(command.index, &command.value);
    services_.BuildContent();
}

void SettingsHost::Handle(const DeleteAction& command) {
    services_.StopRenderThread();
    EditAction(command.index, nullptr);
    services_.BuildContent();
}

void SettingsHost::Handle(const NavigateTo& command) {
    services_.StopRenderThread();
    if (command.invalid) {
        RefuseInvalid();
        return;
    }
    if (!SaveSettings()) {
        services_.StartRenderThread();
        return;
    }
    f_.path = command.path;
    f_.hotkeyEditing = false;
    f_.pendingError.clear();
    services_.BuildContent();
    if (command.focusUpdate)
        ScrollToEnd(kStartPath, "[Settings] Update scroll failed");
    if (f_.path == "/input_stats")
        services_.HandleCommand(RequestInputStats{});
    services_.HandleCommand(SubscribeInputStats{f_.path == "/input_stats"});
    if (f_.path == "/rerevire_dozez")
        services_.HandleCommand(RequestDeviceSnapshot{});
    else if (f_.path == "/schedule")
        services_.HandleCommand(RequestScheduleRuntime{});
}

void SettingsHost::Handle(const SaveNow& command) {
    services_.StopRenderThread();
    if (command.invalid) {
        RefuseInvalid();
        return;
    }
    if (f_.draftConfig.is_object() && f_.draftConfig.contains("actions")) {
        const nlohmann::json& saved = f_.savedConfig.is_object() && f_.savedConfig.contains("actions")
                                          ? f_.savedConfig["actions"]
                                          : nlohmann::json::array();
        std::set<std::string> seen;
        for (const auto& action : f_.draftConfig["actions"]) {
            const std::string name = TextMember(action, "name");
            if (name.empty() || !seen.insert(name).second) {
                RefuseInvalid();
                return;
            }
            const bool unchanged = saved.is_array() && std::find(saved.begin(), saved.end(), action) != saved.end();
            if (unchanged)
                continue;
            const std::string error = services_.ValidateScript(TextMember(action, "script"));
            if (!error.empty()) {
                f_.pendingError = name + ": " + error;
                services_.BuildContent();
                return;
            }
        }
    }
    const nlohmann::json changes = ChangedSections(f_.draftConfig, f_.savedConfig);
    if (!changes.empty() && !services_.UpdateConfig(changes))
        throw std::runtime_error("Cannot save settings");
    f_.savedConfig = f_.draftConfig;
    f_.dirty = false;
    services_.StopTimer(HostTimer::Autosave);
    services_.ApplySettings();
    f_.pendingError.clear();
    services_.BuildContent();
    Notify(Text("settings.common.applied"), false);
}

void SettingsHost::Handle(const ReloadStored&) {
    services_.StopRenderThread();
    ReloadStoredConfig();
    f_.pendingError.clear();
    services_.BuildContent();
}

void SettingsHost::Handle(const CancelRuns&) {
    services_.StopRenderThread();
    services_.CancelAllActions();
    services_.BuildContent();
}

void SettingsHost::Handle(const RefuseInvalidInput&) {
    services_.StopRenderThread();
    RefuseInvalid();
}

void SettingsHost::Handle(const NativeCommand& command) {
    services_.StopRenderThread();
    f_.configReplaced = false;
    services_.HandleCommand(command.request);
    if (f_.configReplaced) {
        ReloadStoredConfig();
        const auto* reset = std::get_if<ResetSection>(&command.request);
        if (reset && reset->section == "language") {
            f_.pendingLanguages = nullptr;
            services_.StopTimer(HostTimer::LanguageSave);
        }
    }
    services_.BuildContent();
}

void SettingsHost::RefuseInvalid() {
    f_.pendingError = Text("native.invalid_value");
    services_.BuildContent();
}

void SettingsHost::ReloadStoredConfig() {
    f_.draftConfig = services_.GetConfig();
    f_.savedConfig = f_.draftConfig;
    f_.draft.reset();
    f_.dirty = false;
    services_.StopTimer(HostTimer::Autosave);
}

void SettingsHost::ScrollToEnd(const std::string& key, const char* failureLog) {
    services_.PostToRenderThread([draft = f_.draft, key, failureLog] {
        try {
            if (!draft)
                return;
            // The largest offset is clamped to the end once the new tree is laid out.
            ScrollControllerFor(*draft, key)->jumpTo(std::numeric_limits<float>::max());
        } catch (...) {
            Log(failureLog);
        }
    });
}

void SettingsHost::PostSettingsMessage(const nlohmann::json& message) {
    if (!services_.HostExists())
        return;
    const std::string type = TextMember(message, "type");
    if (type == kNavigate)
        NavigateToPage(message);
    else
        PassOn(type, message);
}

void SettingsHost::RefreshHotkeyLabels(const std::vector<std::string>& hotkeyStates) {
    HotkeyStatuses statuses;
    for (const std::string& state : hotkeyStates) {
        const char* key = HotkeyStatusKey(state);
        statuses.texts.push_back(key ? Text(key) : std::string());
    }
    Send(std::move(statuses));
}

void SettingsHost::SettingsApplied(const std::vector<std::string>& hotkeyStates) {
    if (!services_.HostExists())
        return;
    // The hotkey page's rows read the last report at their build.
    nlohmann::json report = nlohmann::json::array();
    for (const std::string& state : hotkeyStates)
        report.push_back({{"state", state}});
    f_.state["hotkey_registration"] = std::move(report);
    if (services_.WindowExists() && f_.draft) {
        try {
            RefreshHotkeyLabels(hotkeyStates);
        } catch (...) {
            Log("[Settings] Hotkey status refresh failed");
        }
    }
    bool changed = false;
    const nlohmann::json current = services_.GetConfig();
    if (services_.WindowExists() && f_.draft && current != f_.savedConfig) {
        const bool wasRunning = services_.RenderThreadRunning();
        services_.StopRenderThread();
        Draft& draft = *f_.draft;
        const nlohmann::json before = draft.config;
        MergeConfig(draft.config, f_.savedConfig, current, "", draft.invalidPaths);
        changed = draft.config != before;
        if (changed) {
            // Inputs whose value changed show the new value at the next build.
            for (auto it = draft.texts.begin(); it != draft.texts.end();) {
                const nlohmann::json* old = it->first.starts_with("/") ? FindAt(before, it->first) : nullptr;
                const nlohmann::json* now = it->first.starts_with("/") ? FindAt(draft.config, it->first) : nullptr;
                const bool stale = it->first.starts_with("/") && (!old != !now || (old && *old != *now));
                it = stale ? draft.texts.erase(it) : std::next(it);
            }
        }
        f_.draftConfig = draft.config;
        f_.savedConfig = current;
        f_.invalid = !draft.invalidPaths.empty();
        f_.dirty = f_.draftConfig != f_.savedConfig || f_.invalid;
        if (f_.dirty)
            services_.StartTimer(HostTimer::Autosave, kSaveDelay);
        if (wasRunning && !changed)
            services_.StartRenderThread();
    }
    if (!services_.WindowExists())
        return;
    services_.SetWindowTitle("Quorv \xE2\x80\x94 " + Text("menu.settings"));
    if (changed || services_.ActiveLanguageKey() != f_.languageKey || services_.DarkTheme() != f_.dark)
        services_.BuildContent();
}

void SettingsHost::NavigateToPage(const nlohmann::json& message) {
    const std::string page = TextMember(message, "page");
    if (!IsNavigationId(page))
        return;
    if (services_.WindowExists() && f_.draft) {
        services_.StopRenderThread();
        TakeDraft();
        if (!SaveSettings()) {
            services_.StartRenderThread();
            services_.Activate();
            return;
        }
    }
    f_.path = "/" + EscapePointerToken(page);
    const bool gesturePath = page == "gesture_list" && message.contains("path");
    if (gesturePath) {
        const std::string stroke = TextMember(message, "path");
        if (f_.draft) {
            if (!stroke.empty())
                WriteAt(f_.draft->config, "/gesture_list/-",
                        {{"path", stroke}, {"shape", Text("settings.gesture.new_gesture")}});
            f_.draftConfig = f_.draft->config;
        }
        f_.dirty = true;
        services_.StartTimer(HostTimer::Autosave, kSaveDelay);
    }
    services_.BuildContent();
    if (gesturePath)
        ScrollToEnd("/gesture_list", "[Settings] Gesture scroll failed");
    if (page == "input_stats")
        services_.HandleCommand(RequestInputStats{});
    else if (page == "rerevire_dozez")
        services_.HandleCommand(RequestDeviceSnapshot{});
    else if (page == "schedule")
        services_.HandleCommand(RequestScheduleRuntime{});
}

void SettingsHost::PassOn(const std::string& type, const nlohmann::json& message) {
    f_.state[type] = message;
    Send(ReadUpdate(type, message));
    if (type == kRemoteVersionInfo && f_.path == kStartPath) {
        // Before the first build there is no page to show it yet: that build shows it.
        if (f_.draft)
            services_.BuildContent();
    } else if (type == kSaveLanguageResult) {
        services_.BuildContent();
        const bool success = FlagMember(message, "success");
        Notify(Text(success ? "native.saved" : "native.failed"), !success);
    }
}

}  // namespace quorv::settings
