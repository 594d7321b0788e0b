#include "settings/framework/settings_window_controller_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

#include "actions/runtime/lua_runner_adapter.h"
#include "actions/runtime/lua_runtime.h"
#include "app/config/config_manager.h"
#include "app/config/config_patch.h"
#include "app/config/config_sections.h"
#include "app/frames/frameless_chrome_win.h"
#include "app/i18n/language_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_window_win.h"
#include "base/monitor_work_area_win.h"
#include "lumo/platform/shared_caches.h"
#include "lumo/platform/win32_window.h"
#include "overlays/shared/theme_palette.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/setting_change_filter.h"
#include "settings/framework/settings_assets.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/settings_window_metrics.h"

namespace quorv {
namespace {

using settings::HostTimer;

constexpr UINT_PTR kSubclassId = 1;
// The guard's name: its failures are logged as "[Settings] what failed: text".
constexpr const char* kFeatureName = "Settings";
constexpr int kWindowIconResource = 101;
// Shown for a host text that no language table has.
constexpr const char* kMissingText = "(text missing)";

// The host window is invisible; a failure leaves the settings window open with what the user has entered.
FeatureWindowOptions HostOptions() {
    FeatureWindowOptions options{kFeatureName, L"Quorv_SettingsHost", false};
    options.traits = {WS_POPUP, WS_EX_TOOLWINDOW};
    return options;
}

const char* TimerName(HostTimer timer) {
    switch (timer) {
        case HostTimer::Tick:
            return "tick";
        case HostTimer::Autosave:
            return "autosave";
        case HostTimer::LanguageSave:
            return "language save";
    }
    return "unknown";
}

LRESULT HitCode(settings::HitZone zone) {
    switch (zone) {
        case settings::HitZone::Caption:
            return HTCAPTION;
        case settings::HitZone::Left:
            return HTLEFT;
        case settings::HitZone::Right:
            return HTRIGHT;
        case settings::HitZone::Top:
            return HTTOP;
        case settings::HitZone::Bottom:
            return HTBOTTOM;
        case settings::HitZone::TopLeft:
            return HTTOPLEFT;
        case settings::HitZone::TopRight:
            return HTTOPRIGHT;
        case settings::HitZone::BottomLeft:
            return HTBOTTOMLEFT;
        case settings::HitZone::BottomRight:
            return HTBOTTOMRIGHT;
        case settings::HitZone::Client:
            break;
    }
    return HTCLIENT;
}

// The settings window draws its own frame; its zones are in DIP.
const FramelessChrome& SettingsChrome() {
    static const FramelessChrome chrome{
        [](POINT point, SIZE area, UINT dpi, bool maximized) {
            const float scale = 96.0f / static_cast<float>(dpi);
            return HitCode(settings::SettingsHitZone(
                static_cast<float>(point.x) * scale, static_cast<float>(point.y) * scale,
                static_cast<float>(area.cx) * scale, static_cast<float>(area.cy) * scale, maximized));
        },
        [](HWND window, UINT dpi) {
            // Cut to the work area of the window's monitor, so that a small screen can still hold it.
            MONITORINFO monitor{};
            monitor.cbSize = sizeof(monitor);
            RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
                work = base::UsableWorkArea(monitor);
            const settings::WindowSize least =
                settings::MinimumWindowSize(work.right - work.left, work.bottom - work.top, dpi);
            return SIZE{least.width, least.height};
        },
    };
    return chrome;
}

// The milliseconds of a build's or an opening's steps, for the log: " assets 3 shell 41 ...".
class StepTrace {
public:
    void Step(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        text_ += fmt::format(" {} {:.0f}", name, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }
    const std::string& Text() const { return text_; }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::string text_;
};

// The window's first bounds at that DPI: its initial size, cut to the work area of the pointer's monitor and
// centred there.
ScreenRect InitialBounds(unsigned dpi) {
    const RECT work = Utils::GetCursorWorkArea();
    return settings::InitialWindowBounds(ScreenRect{work.left, work.top, work.right, work.bottom}, dpi);
}

}  // namespace

struct SettingsWindowController::ReplyRoute {
    std::mutex mutex;
    SettingsWindowController* controller = nullptr;
};

SettingsWindowController::SettingsWindowController(ConfigManager& config, LanguageManager& languages, UiPoster& ui,
                                                   ToolkitApplication& toolkit,
                                                   settings::SettingsWindowEnvironment environment)
    : config_(config),
      languages_(languages),
      environment_(std::move(environment)),
      host_(*this),
      window_(HostOptions(), *this, ui, toolkit),
      replies_(std::make_shared<ReplyRoute>()) {
    replies_->controller = this;
}

SettingsWindowController::~SettingsWindowController() {
    {
        std::lock_guard lock(replies_->mutex);
        replies_->controller = nullptr;
    }
    // The render thread ends here, while every part it may call back into is still alive.
    Close();
    window_.popup().Destroy();
}

bool SettingsWindowController::Show() {
    window_.checkUiThread("settings window show");
    if (!IsOpen()) {
        const bool made = window_.ensureWindow() != nullptr && window_.guard("Creation", [&] { Install(); });
        if (!made) {
            const DWORD error = GetLastError();
            Close();
            LogFormat("[Settings] The settings window could not be opened ({})", error);
            return false;
        }
    }
    Activate();
    return true;
}

void SettingsWindowController::Close() {
    DestroyWindowIfValid(window_);
}

void SettingsWindowController::Install() {
    StepTrace steps;
    ++opening_;
    host_.Open();
    const std::string title = "Quorv \xE2\x80\x94 " + Translate("menu.settings");
    steps.Step("state");
    // Made at its place and size on the pointer's monitor, so that neither its surface nor its first frame
    // is made for another size.
    const UINT dpi = Utils::GetCursorMonitorDpi();
    const ScreenRect bounds = InitialBounds(dpi);
    window_.popup().CreateSettings(
        window_.Handle(), title,
        LumoPopup::Bounds{bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top});
    steps.Step("window");
    HWND window = SettingsWindow();
    if (window == nullptr || !SetWindowSubclass(window, &SettingsWindowController::SubclassProc, kSubclassId,
                                                reinterpret_cast<DWORD_PTR>(this)))
        throw std::runtime_error("Cannot install settings frame");
    Utils::AddSystemFrameStyles(window);
    Utils::SetWindowIconsFromResource(window, kWindowIconResource);
    steps.Step("frame");
    // A window that the system gave another DPI than its monitor's is sized again for its own.
    if (Utils::GetWindowDpi(window) != dpi)
        PlaceWindow(window);
    steps.Step("place");
    HandleCommand(settings::GetVersion{});
    // Asked before the first build: an answer known at once is shown by it, not by a second build.
    HandleCommand(settings::FetchVersion{settings::VersionCheckUrl()});
    steps.Step("version");
    if (WindowExists())
        BuildContent();
    steps.Step("build");
    LogFormat("[Settings] open steps:{}", steps.Text());
}

void SettingsWindowController::PlaceWindow(HWND window) {
    // Moved to the cursor's monitor first, so that the DPI is that monitor's.
    Utils::CenterOnCursorMonitor(window);
    const ScreenRect bounds = InitialBounds(Utils::GetWindowDpi(window));
    SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER);
}

void SettingsWindowController::Activate() {
    lumo::Win32Window* toolkit = ToolkitWindow();
    HWND window = SettingsWindow();
    if (toolkit == nullptr || window == nullptr)
        return;
    if (IsIconic(window))
        ::ShowWindow(window, SW_RESTORE);
    toolkit->show();
    if (!Utils::BringToFront(window))
        Log("[Settings] the window could not be brought to the front");
}

void SettingsWindowController::RequestClose() {
    host_.RequestClose();
}

void SettingsWindowController::Notify(const std::string& text, bool error) {
    host_.Notify(text, error);
}

bool SettingsWindowController::SaveSettings() {
    return host_.SaveSettings();
}

bool SettingsWindowController::SaveLanguage() {
    return host_.SaveLanguage();
}

void SettingsWindowController::PostSettingsMessage(const nlohmann::json& message) {
    host_.PostSettingsMessage(message);
}

void SettingsWindowController::SettingsApplied(const std::vector<std::string>& hotkeyStates) {
    host_.SettingsApplied(hotkeyStates);
}

bool SettingsWindowController::IsShowingInputStats() {
    return host_.IsShowingInputStats();
}

void SettingsWindowController::FlushForShutdown() {
    if (IsOpen())
        host_.FlushForShutdown();
}

void SettingsWindowController::OnEdit(std::uint64_t generation, settings::SettingsCommand command) {
    host_.AcceptEdit(generation, command);
}

void SettingsWindowController::OnReply(std::uint64_t opening, nlohmann::json reply) {
    if (opening == opening_ && IsOpen())
        PostSettingsMessage(reply);
}

std::function<void(nlohmann::json)> SettingsWindowController::ReplyToThisWindow() {
    return [route = replies_, opening = opening_](nlohmann::json reply) {
        std::lock_guard lock(route->mutex);
        SettingsWindowController* controller = route->controller;
        if (controller == nullptr)
            return;  // the window and its controller are gone
        if (controller->window_.onUiThread()) {
            controller->OnReply(opening, std::move(reply));
            return;
        }
        if (!controller->window_.post(&SettingsWindowController::OnReply, opening, std::move(reply)))
            Log("[Settings] A reply could not reach the settings window");
    };
}

// The host window's end: the settings window goes first, then the host's state, then the page's many
// labels and pictures in the shared caches (its render caches ended with its render thread).
void SettingsWindowController::OnWindowGone() {
    window_.popup().Destroy();
    host_.Destroyed();
    lumo::releaseSharedCaches();
}

bool SettingsWindowController::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message != WM_SETTINGCHANGE || ToolkitWindow() == nullptr)
        return false;
    result = 0;
    // The broadcast is sent, so it is answered inside any wait of this thread that serves sent messages (a
    // rebuild's render-thread pause among them): the rebuild is posted, once for a burst.
    if (settings::SettingChangeNeedsRebuild(static_cast<std::uint32_t>(wParam),
                                            settings::SettingAreaOf(reinterpret_cast<const wchar_t*>(lParam))) &&
        !rebuildPosted_)
        rebuildPosted_ = window_.post(&SettingsWindowController::OnSettingChangeRebuild);
    return true;
}

void SettingsWindowController::OnSettingChangeRebuild() {
    rebuildPosted_ = false;
    if (ToolkitWindow() != nullptr)
        BuildContent();
}

bool SettingsWindowController::OnCloseRequest() {
    RequestClose();
    return true;
}

void SettingsWindowController::BuildContent() {
    lumo::Win32Window* window = ToolkitWindow();
    if (window == nullptr)
        return;
    // The render thread is held, not ended: it keeps what it has drawn before (the texts of the shell and
    // of the pages seen) and draws the new tree when it goes on.
    window->pauseRenderThread();
    if (window_.guard("Rendering", [&] { Build(); }))
        host_.FinishBuild();
    else
        window->startRenderThread();
}

void SettingsWindowController::Build() {
    StepTrace steps;
    lumo::Win32Window* window = ToolkitWindow();
    host_.BeginBuild();
    settings::HostFields& f = host_.fields();
    if (!environment_.readResource)
        throw std::runtime_error("The embedded files are not available");
    settings::LoadStateAssets(f.state, environment_.readResource);
    steps.Step("assets");
    settings::SendFunction send = [this](std::uint64_t generation, settings::SettingsCommand command) {
        window_.post(&SettingsWindowController::OnEdit, generation, std::move(command));
    };
    nlohmann::json defaults = settings::EmbeddedDefaults(environment_.readResource);
    steps.Step("defaults");
    nlohmann::json languages = languages_.LanguageList();
    nlohmann::json activeTable = languages_.ActiveTable();
    steps.Step("languages");
    settings::Page page =
        host_.MakePage(std::move(defaults), std::move(languages), std::move(activeTable), std::move(send));
    const settings::Palette palette = settings::MakePalette(f.dark);
    page.textColor = palette.text;
    page.mutedColor = palette.mutedText;
    page.surfaceColor = palette.surface;
    page.tintColor = palette.tint;
    steps.Step("page");
    std::shared_ptr<lumo::Widget> root = environment_.buildShell(page, f.pendingError);
    steps.Step("shell");
    if (window->isRenderThreadPaused()) {
        if (!window->replaceRoot(std::move(root)))
            throw std::runtime_error("Cannot commit settings content");
    } else {
        // The first build: drawn here, so the window shows with its content.
        RECT bounds{};
        if (!GetWindowRect(SettingsWindow(), &bounds) ||
            !window->setBoundsAndRoot(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                      std::move(root)))
            throw std::runtime_error("Cannot commit settings content");
    }
    steps.Step("commit");
    window->startRenderThread();
    LogFormat("[Settings] build steps:{} ({})", steps.Text(), f.path);
}

// The settings window's own messages, before the toolkit's window procedure.
LRESULT CALLBACK SettingsWindowController::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                        UINT_PTR, DWORD_PTR reference) {
    auto* controller = reinterpret_cast<SettingsWindowController*>(reference);
    std::optional<LRESULT> result;
    controller->window_.guard("Settings window message",
                              [&] { result = controller->OnSubclassMessage(window, message, wParam, lParam); });
    return result ? *result : DefSubclassProc(window, message, wParam, lParam);
}

LRESULT SettingsWindowController::OnSubclassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                PostSettingsMessage({{"type", "window_state"}, {"maximized", wParam == SIZE_MAXIMIZED}});
            break;
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_GETMINMAXINFO:
            if (const std::optional<LRESULT> handled =
                    FramelessChromeMessage(SettingsChrome(), window, message, wParam, lParam))
                return *handled;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, &SettingsWindowController::SubclassProc, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The host state machine's services.

bool SettingsWindowController::HostExists() {
    return IsOpen();
}

bool SettingsWindowController::WindowExists() {
    lumo::Win32Window* window = ToolkitWindow();
    return window != nullptr && window->isOpen();
}

bool SettingsWindowController::WindowShown() {
    HWND window = SettingsWindow();
    return window != nullptr && IsWindowVisible(window) && !IsIconic(window);
}

void SettingsWindowController::MinimizeWindow() {
    if (HWND window = SettingsWindow())
        ::ShowWindow(window, SW_MINIMIZE);
}

void SettingsWindowController::ToggleMaximizeWindow() {
    if (HWND window = SettingsWindow())
        Utils::ToggleMaximized(window);
}

void SettingsWindowController::SetWindowTitle(const std::string& title) {
    if (HWND window = SettingsWindow())
        SetWindowTextW(window, Utf8ToWide(title).c_str());
}

void SettingsWindowController::DestroyHost() {
    Close();
}

bool SettingsWindowController::RenderThreadRunning() {
    lumo::Win32Window* window = ToolkitWindow();
    return window != nullptr && window->isRenderThreadRunning();
}

void SettingsWindowController::StopRenderThread() {
    // Held rather than ended, so that its caches outlive the change the host makes meanwhile.
    if (lumo::Win32Window* window = ToolkitWindow())
        window->pauseRenderThread();
}

void SettingsWindowController::StartRenderThread() {
    if (lumo::Win32Window* window = ToolkitWindow())
        window->startRenderThread();
}

void SettingsWindowController::PostToRenderThread(std::function<void()> task) {
    window_.postToRender("page update", std::move(task));
}

void SettingsWindowController::StartTimer(HostTimer timer, std::chrono::milliseconds period) {
    if (IsOpen() && !window_.startTimer(TimerName(timer), static_cast<unsigned>(period.count()),
                                        [this, timer] { host_.OnTimer(timer); }))
        LogFormat("[Settings] Timer {} could not be started", static_cast<int>(timer));
}

void SettingsWindowController::StopTimer(HostTimer timer) {
    window_.stopTimer(TimerName(timer));
}

nlohmann::json SettingsWindowController::GetConfig() {
    return config_.GetConfig();
}

bool SettingsWindowController::UpdateConfig(const nlohmann::json& patch) {
    return quorv::UpdateConfig(config_, patch);
}

void SettingsWindowController::ApplySettings() {
    if (environment_.program.applySettings)
        environment_.program.applySettings();
    else
        Log("[Settings] The settings cannot be pushed to the windows");
}

nlohmann::json SettingsWindowController::LanguageList() {
    return languages_.LanguageList();
}

bool SettingsWindowController::SaveLanguageList(const nlohmann::json& list) {
    if (!languages_.SaveLanguageList(list))
        return false;
    // The texts of the language the general section chooses may have changed with the list.
    config_.NotifySectionsChanged({kGeneralSection});
    return true;
}

std::string SettingsWindowController::ActiveLanguageKey() {
    // Read where it lies: every build asks, and the table is large.
    const LanguageManager::Table table = languages_.ActiveTableSnapshot();
    if (!table || !table->is_object())
        return {};
    const auto metadata = table->find("metadata");
    if (metadata == table->end())
        return {};
    return settings::TextMember(*metadata, "key");
}

std::string SettingsWindowController::Translate(const std::string& key) {
    return languages_.Translate(key, kMissingText);
}

bool SettingsWindowController::DarkTheme() {
    return ThemePalette(config_, kGeneralSection).dark;
}

void SettingsWindowController::RunAction(const std::string& script, RunCompletion completion) {
    LuaRuntime* runtime = LuaRuntimeOf(environment_.program.luaRunner);
    if (runtime == nullptr)
        throw std::runtime_error("The Lua runner is not available");
    runtime->RunAction(script, nullptr, std::move(completion));
}

void SettingsWindowController::CancelAllActions() {
    if (LuaRuntime* runtime = LuaRuntimeOf(environment_.program.luaRunner))
        runtime->CancelAll();
}

std::string SettingsWindowController::ValidateScript(const std::string& script) {
    return LuaRuntime::ValidateScript(script);
}

}  // namespace quorv
