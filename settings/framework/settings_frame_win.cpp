#include "settings/framework/settings_frame_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <exception>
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
#include "settings/framework/settings_assets.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/settings_window_metrics.h"

namespace quorv {
namespace {

using settings::HostTimer;

constexpr UINT_PTR kSubclassId = 1;
constexpr int kWindowIconResource = 101;
// Shown for a host text that no language table has.
constexpr const char* kMissingText = "(text missing)";

// The settings frame whose window this is, through the window's own lookup; null for any other window
// and once the window is gone.
CSettingsFrame* SettingsFrameOf(HWND host) {
    if (host == nullptr || !::IsWindow(host))
        return nullptr;
    return dynamic_cast<CSettingsFrame*>(WindowImpl::FromHandle(host));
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

void SetWindowIcons(HWND window) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto load = [instance](int width, int height) {
        return static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(kWindowIconResource), IMAGE_ICON, width, height, 0));
    };
    if (HICON small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)))
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (HICON big = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)))
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
}

nlohmann::json EmbeddedDefaults(const settings::ResourceReader& read) {
    const auto text = read("default_config.json");
    if (!text)
        return nlohmann::json::object();
    nlohmann::json defaults = nlohmann::json::parse(*text, nullptr, false);
    return defaults.is_discarded() ? nlohmann::json::object() : defaults;
}

// The runner the window's requests link, while the link names one.
LuaRunner* LinkedLuaRunner(const settings::SettingsProgramRequests& program) {
    return program.luaRunner != nullptr ? program.luaRunner->Get() : nullptr;
}

}  // namespace

void PostIfAlive(HWND host, const nlohmann::json& message) {
    if (CSettingsFrame* frame = SettingsFrameOf(host))
        frame->PostSettingsMessage(message);
}

CSettingsFrame::CSettingsFrame(ConfigManager& config, LanguageManager& languages, UiPoster& ui,
                               settings::SettingsWindowEnvironment environment)
    : config_(config), languages_(languages), ui_(ui), environment_(std::move(environment)), host_(*this) {}

CSettingsFrame::~CSettingsFrame() {
    if (IsWindow())
        DestroyWindow();
}

BOOL CSettingsFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                          DWORD mapId) {
    try {
        return SettingsFrameMap::ProcessWindowMessage(window, message, wParam, lParam, result, mapId);
    } catch (const std::exception& e) {
        LogFormat("[Settings] Window message {:#x} failed: {}", message, e.what());
    } catch (...) {
        LogFormat("[Settings] Window message {:#x} failed", message);
    }
    result = 0;
    return TRUE;
}

bool CSettingsFrame::Show() {
    if (!IsWindow() && Create(nullptr) == nullptr) {
        LogFormat("[Settings] The settings window could not be opened ({})", GetLastError());
        return false;
    }
    Activate();
    return true;
}

int CSettingsFrame::Install() {
    try {
        host_.Open();
        const std::string title = "Quorv \xE2\x80\x94 " + Translate("menu.settings");
        popup_.CreateSettings(Handle(), title);
        HWND window = SettingsWindow();
        if (window == nullptr ||
            !SetWindowSubclass(window, &CSettingsFrame::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
            throw std::runtime_error("Cannot install settings frame");
        Utils::AddSystemFrameStyles(window);
        SetWindowIcons(window);
        PlaceWindow(window);
        HandleCommand({{"action", "get_version"}});
        // Asked before the first build: an answer known at once is shown by it, not by a second build.
        HandleCommand({{"action", "fetch_version"}, {"url", settings::VersionCheckUrl()}});
        if (WindowExists())
            BuildContent();
        return 0;
    } catch (const std::exception& e) {
        LogFormat("[Settings] Creation failed: {}", e.what());
    } catch (...) {
        Log("[Settings] Creation failed");
    }
    popup_.Destroy();
    return -1;
}

void CSettingsFrame::PlaceWindow(HWND window) {
    // Moved to the cursor's monitor first, so that the DPI is that monitor's.
    Utils::CenterOnCursorMonitor(window);
    const UINT dpi = Utils::GetWindowDpi(window);
    const RECT work = Utils::GetCursorWorkArea();
    const ScreenRect bounds =
        settings::InitialWindowBounds(ScreenRect{work.left, work.top, work.right, work.bottom}, dpi);
    SetWindowPos(window, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER);
}

HWND CSettingsFrame::SettingsWindow() const {
    return static_cast<HWND>(popup_.NativeWindow());
}

void CSettingsFrame::Activate() {
    lumo::Win32Window* toolkit = popup_.Window();
    HWND window = SettingsWindow();
    if (toolkit == nullptr || window == nullptr)
        return;
    if (IsIconic(window))
        ::ShowWindow(window, SW_RESTORE);
    toolkit->show();
    if (!Utils::BringToFront(window))
        Log("[Settings] the window could not be brought to the front");
}

void CSettingsFrame::RequestClose() {
    host_.RequestClose();
}

void CSettingsFrame::Notify(const std::string& text, bool error) {
    host_.Notify(text, error);
}

bool CSettingsFrame::SaveSettings() {
    return host_.SaveSettings();
}

bool CSettingsFrame::SaveLanguage() {
    return host_.SaveLanguage();
}

void CSettingsFrame::OnTimer(UINT_PTR id) {
    host_.OnTimer(static_cast<HostTimer>(id));
}

void CSettingsFrame::PostWindowState(bool maximized) {
    try {
        PostSettingsMessage({{"type", "window_state"}, {"maximized", maximized}});
    } catch (...) {
        Log("[Settings] Window state update failed");
    }
}

void CSettingsFrame::PostSettingsMessage(const nlohmann::json& message) {
    host_.PostSettingsMessage(message);
}

bool CSettingsFrame::IsShowingInputStats() {
    return host_.IsShowingInputStats();
}

void CSettingsFrame::FlushForShutdown() {
    if (IsWindow())
        host_.FlushForShutdown();
}

void CSettingsFrame::ResetOnDestroy() {
    popup_.Destroy();
    host_.Destroyed();
    // The page's render caches ended with its render thread; its many labels and pictures in the shared
    // caches go back too.
    lumo::releaseSharedCaches();
}

void CSettingsFrame::BuildContent() {
    lumo::Win32Window* window = popup_.Window();
    if (window == nullptr)
        return;
    try {
        // The render thread is held, not ended: it keeps what it has drawn before (the texts of the shell and
        // of the pages seen) and draws the new tree when it goes on.
        window->pauseRenderThread();
        host_.BeginBuild();
        settings::HostFields& f = host_.fields();
        if (!environment_.readResource)
            throw std::runtime_error("The embedded files are not available");
        settings::LoadStateAssets(f.state, environment_.readResource);
        const HWND hostWindow = Handle();
        settings::SendFunction send = [hostWindow, &ui = ui_](std::uint64_t generation,
                                                              settings::SettingsCommand command) {
            ui.PostToUi([hostWindow, generation, command = std::move(command)] {
                if (CSettingsFrame* frame = SettingsFrameOf(hostWindow))
                    frame->Host().AcceptEdit(generation, command);
            });
        };
        settings::Page page = host_.MakePage(EmbeddedDefaults(environment_.readResource), languages_.LanguageList(),
                                             languages_.ActiveTable(), std::move(send));
        const settings::Palette palette = settings::MakePalette(f.dark);
        page.textColor = palette.text;
        page.mutedColor = palette.mutedText;
        page.surfaceColor = palette.surface;
        page.tintColor = palette.tint;
        std::shared_ptr<lumo::Widget> root = environment_.buildShell(page, f.pendingError);
        if (window->isRenderThreadPaused()) {
            if (!window->replaceRoot(std::move(root)))
                throw std::runtime_error("Cannot commit settings content");
        } else {
            // The first build: drawn here, so the window shows with its content.
            RECT bounds{};
            if (!GetWindowRect(SettingsWindow(), &bounds) ||
                !window->setBoundsAndRoot(bounds.left, bounds.top, bounds.right - bounds.left,
                                          bounds.bottom - bounds.top, std::move(root)))
                throw std::runtime_error("Cannot commit settings content");
        }
        window->startRenderThread();
        host_.FinishBuild();
        return;
    } catch (const std::exception& e) {
        LogFormat("[Settings] Rendering failed: {}", e.what());
    } catch (...) {
        Log("[Settings] Rendering failed");
    }
    window->startRenderThread();
}

// The settings window's own messages, before the toolkit's window procedure.
LRESULT CALLBACK CSettingsFrame::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR reference) {
    auto* frame = reinterpret_cast<CSettingsFrame*>(reference);
    try {
        return frame->OnSubclassMessage(window, message, wParam, lParam);
    } catch (...) {
        Log("[Settings] Settings window message failed");
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CSettingsFrame::OnSubclassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED)
                PostWindowState(wParam == SIZE_MAXIMIZED);
            break;
        case WM_NCCALCSIZE:
        case WM_NCHITTEST:
        case WM_GETMINMAXINFO:
            if (const std::optional<LRESULT> handled =
                    FramelessChromeMessage(SettingsChrome(), window, message, wParam, lParam))
                return *handled;
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(window, &CSettingsFrame::SubclassProc, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The host state machine's services.

bool CSettingsFrame::HostExists() {
    return IsWindow();
}

bool CSettingsFrame::WindowExists() {
    lumo::Win32Window* window = popup_.Window();
    return window != nullptr && window->isOpen();
}

bool CSettingsFrame::WindowShown() {
    HWND window = SettingsWindow();
    return window != nullptr && IsWindowVisible(window) && !IsIconic(window);
}

void CSettingsFrame::MinimizeWindow() {
    if (HWND window = SettingsWindow())
        ::ShowWindow(window, SW_MINIMIZE);
}

void CSettingsFrame::ToggleMaximizeWindow() {
    if (HWND window = SettingsWindow())
        Utils::ToggleMaximized(window);
}

void CSettingsFrame::SetWindowTitle(const std::string& title) {
    if (HWND window = SettingsWindow())
        SetWindowTextW(window, Utf8ToWide(title).c_str());
}

void CSettingsFrame::DestroyHost() {
    DestroyWindow();
}

bool CSettingsFrame::RenderThreadRunning() {
    lumo::Win32Window* window = popup_.Window();
    return window != nullptr && window->isRenderThreadRunning();
}

void CSettingsFrame::StopRenderThread() {
    // Held rather than ended, so that its caches outlive the change the host makes meanwhile.
    if (lumo::Win32Window* window = popup_.Window())
        window->pauseRenderThread();
}

void CSettingsFrame::StartRenderThread() {
    if (lumo::Win32Window* window = popup_.Window())
        window->startRenderThread();
}

void CSettingsFrame::PostToRenderThread(std::function<void()> task) {
    if (lumo::Win32Window* window = popup_.Window())
        window->postToRenderThread(std::move(task));
}

void CSettingsFrame::StartTimer(HostTimer timer, std::chrono::milliseconds period) {
    if (IsWindow() && !ArmTimer(static_cast<UINT_PTR>(timer), static_cast<UINT>(period.count())))
        LogFormat("[Settings] Timer {} could not be started", static_cast<int>(timer));
}

void CSettingsFrame::StopTimer(HostTimer timer) {
    if (IsWindow())
        KillTimers({static_cast<UINT_PTR>(timer)});
}

nlohmann::json CSettingsFrame::GetConfig() {
    return config_.GetConfig();
}

bool CSettingsFrame::UpdateConfig(const nlohmann::json& patch) {
    return quorv::UpdateConfig(config_, patch);
}

void CSettingsFrame::ApplySettings() {
    if (environment_.program.applySettings)
        environment_.program.applySettings();
    else
        Log("[Settings] The settings cannot be pushed to the windows");
}

nlohmann::json CSettingsFrame::LanguageList() {
    return languages_.LanguageList();
}

bool CSettingsFrame::SaveLanguageList(const nlohmann::json& list) {
    if (!languages_.SaveLanguageList(list))
        return false;
    // The texts of the language the general section chooses may have changed with the list.
    config_.NotifySectionsChanged({kGeneralSection});
    return true;
}

std::string CSettingsFrame::ActiveLanguageKey() {
    const nlohmann::json table = languages_.ActiveTable();
    const auto metadata = table.is_object() ? table.find("metadata") : table.end();
    if (!table.is_object() || metadata == table.end())
        return {};
    return settings::TextMember(*metadata, "key");
}

std::string CSettingsFrame::Translate(const std::string& key) {
    return languages_.Translate(key, kMissingText);
}

bool CSettingsFrame::DarkTheme() {
    return ThemePalette(config_, kGeneralSection).dark;
}

void CSettingsFrame::RunAction(const std::string& script, RunCompletion completion) {
    LuaRuntime* runtime = LuaRuntimeOf(LinkedLuaRunner(environment_.program));
    if (runtime == nullptr)
        throw std::runtime_error("The Lua runner is not available");
    runtime->RunAction(script, nullptr, std::move(completion));
}

void CSettingsFrame::CancelAllActions() {
    if (LuaRuntime* runtime = LuaRuntimeOf(LinkedLuaRunner(environment_.program)))
        runtime->CancelAll();
}

std::string CSettingsFrame::ValidateScript(const std::string& script) {
    return LuaRuntime::ValidateScript(script);
}

}  // namespace quorv
