#include "settings/framework/settings_host.h"

#include <stdexcept>

#include "app/util/debug_log.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
SettingsHost::SettingsHost(SettingsHostServices& services) : services_(services) {}

std::string SettingsHost::Text(const char* key) {
    return services_.Translate(key);
}

void SettingsHost::Open() {
    f_.path = kStartPath;
    f_.pendingError.clear();
    f_.draft.reset();
    f_.invalid = false;
    f_.draftConfig = services_.GetConfig();
    f_.savedConfig = f_.draftConfig;
}

void SettingsHost::Destroyed() {
    services_.StopTimer(HostTimer::Tick);
    services_.StopTimer(HostTimer::Autosave);
    services_.StopTimer(HostTimer::LanguageSave);
    f_.pendingLanguages = nullptr;
    f_.buildGeneration += 1;
    f_.runId += 1;
    f_.actionRunning = false;
    f_.draft.reset();
    f_.draftConfig = nullptr;
    f_.savedConfig = nullptr;
    f_.state = nlohmann::json::object();
    f_.pendingError.clear();
    f_.languageKey.clear();
    f_.path = kStartPath;
    f_.showingInputStats = false;
    f_.dirty = false;
    f_.pendingNotice.reset();
}

std::uint64_t SettingsHost::BeginBuild() {
    f_.hotkeyEditing = false;
    f_.buildGeneration += 1;
    f_.dark = services_.DarkTheme();
    if (!f_.draft) {
        f_.draft = std::make_shared<Draft>();
        f_.draft->config = f_.draftConfig;
    }
    Draft& draft = *f_.draft;
    f_.draftConfig = draft.config;
    f_.invalid = !draft.invalidPaths.empty();
    if (f_.draftConfig != f_.savedConfig || f_.invalid) {
        f_.dirty = true;
        services_.StartTimer(HostTimer::Autosave, kSaveDelay);
    }
    draft.actionRunning = f_.actionRunning;
    draft.hotkeyLabels.clear();
    draft.listeners.clear();
    if (f_.path != "/language" && !FindAt(draft.config, f_.path))
        f_.path = kStartPath;
    f_.showingInputStats = f_.path == "/input_stats";
    // Only the statistics and schedule pages show live data; the other pages wait for events.
    if (f_.showingInputStats || f_.path == "/schedule")
        services_.StartTimer(HostTimer::Tick, kTickPeriod);
    else
        services_.StopTimer(HostTimer::Tick);
    f_.languageKey = services_.ActiveLanguageKey();
    return f_.buildGeneration;
}

void SettingsHost::FinishBuild() {
    if (!f_.pendingNotice)
        return;
    const NoticeShown notice = std::move(*f_.pendingNotice);
    f_.pendingNotice.reset();
    Notify(notice.text, notice.error);
}

Page SettingsHost::MakePage(nlohmann::json defaults, nlohmann::json languages, nlohmann::json activeLanguageTable,
                            SendFunction send) const {
    Page page;
    page.draft = f_.draft;
    page.config = std::move(defaults);
    page.state = f_.state;
    page.language = std::move(languages);
    page.path = f_.path;
    page.tr = MakeTextFunction(std::move(activeLanguageTable));
    page.post = MakePostFunction(f_.draft, f_.buildGeneration, std::move(send));
    page.dark = f_.dark;
    return page;
}

bool SettingsHost::SaveSettings() {
    if (!SaveLanguage())
        return false;
    try {
        services_.StopTimer(HostTimer::Autosave);
        if (!f_.dirty)
            return true;
        if (f_.invalid) {
            Notify(Text("native.invalid_value"), true);
            return false;
        }
        const nlohmann::json changes = ChangedSections(f_.draftConfig, f_.savedConfig);
        if (!changes.empty() && !services_.UpdateConfig(changes))
            throw std::runtime_error("Cannot save settings");
        f_.savedConfig = f_.draftConfig;
        f_.dirty = false;
        f_.pendingError.clear();
        services_.ApplySettings();
        if (!changes.empty())
            Notify(Text("settings.common.applied"), false);
        return true;
    } catch (const std::exception& e) {
        LogFormat("[Settings] Autosave failed: {}", e.what());
    } catch (...) {
        Log("[Settings] Autosave failed");
    }
    Notify(Text("native.failed"), true);
    return false;
}

bool SettingsHost::SaveLanguage() {
    try {
        services_.StopTimer(HostTimer::LanguageSave);
        if (IsEmptyValue(f_.pendingLanguages))
            return true;
        if (!services_.SaveLanguageList(f_.pendingLanguages))
            throw std::runtime_error("Cannot save language");
        f_.pendingLanguages = nullptr;
        services_.ApplySettings();
        Notify(Text("settings.common.applied"), false);
        return true;
    } catch (const std::exception& e) {
        LogFormat("[Settings] Language save failed: {}", e.what());
    } catch (...) {
        Log("[Settings] Language save failed");
    }
    Notify(Text("native.failed"), true);
    return false;
}

void SettingsHost::TakeDraft() {
    f_.draftConfig = f_.draft->config;
    f_.invalid = !f_.draft->invalidPaths.empty();
    f_.dirty = f_.dirty || f_.draftConfig != f_.savedConfig || f_.invalid;
}

void SettingsHost::AdoptDraft() {
    if (f_.draft)
        f_.draftConfig = f_.draft->config;
}

void SettingsHost::RequestClose() {
    if (services_.WindowExists() && f_.draft) {
        services_.StopRenderThread();
        TakeDraft();
        services_.StartRenderThread();
    }
    if (SaveSettings())
        services_.DestroyHost();
    else
        services_.Activate();
}

void SettingsHost::FlushForShutdown() {
    if (services_.WindowExists() && f_.draft) {
        services_.StopRenderThread();
        TakeDraft();
    }
    if (f_.invalid)
        SaveLanguage();
    else
        SaveSettings();
}

void SettingsHost::Notify(const std::string& text, bool error) {
    if (!services_.WindowExists() || !f_.draft)
        return;
    NoticeShown notice{text, error, std::nullopt};
    if (!services_.RenderThreadRunning()) {
        f_.pendingNotice = std::move(notice);
        return;
    }
    Send(std::move(notice));
}

void SettingsHost::Send(SettingsUpdate update) {
    if (!services_.WindowExists() || !f_.draft)
        return;
    services_.PostToRenderThread([draft = f_.draft, update = std::move(update)] {
        try {
            ApplyUpdate(*draft, update);
        } catch (const std::exception& e) {
            LogFormat("{}: {}", UpdateFailureLog(update), e.what());
        } catch (...) {
            Log(UpdateFailureLog(update));
        }
    });
}

bool SettingsHost::IsShowingInputStats() {
    return services_.HostExists() && f_.showingInputStats && f_.path == "/input_stats" && services_.WindowShown();
}

void SettingsHost::OnTimer(HostTimer timer) {
    if (timer == HostTimer::LanguageSave) {
        SaveLanguage();
        return;
    }
    if (timer == HostTimer::Autosave) {
        SaveSettings();
        return;
    }
    if (IsShowingInputStats())
        services_.HandleCommand(RequestInputStats{});
    if (f_.path == "/schedule")
        Send(ClockTick{});
}

}  // namespace quorv::settings
