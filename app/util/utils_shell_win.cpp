#include "app/util/utils_shell_win.h"

#include <exdisp.h>
#include <shellapi.h>
#include <shlguid.h>
#include <shlobj.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "app/util/debug_log.h"

namespace quorv::Utils {

namespace {

constexpr DWORD kShellPathCapacity = 260;
constexpr UINT kBroadcastTimeoutMs = 2000;

std::wstring ExecutablePath() {
    wchar_t path[kShellPathCapacity] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, kShellPathCapacity);
    return std::wstring(path, length);
}

// Reads the program's autostart value as text (environment variables expanded); false when absent.
bool ReadAutostartValue(std::wstring& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAutostartKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, kAutostartValueName, nullptr, &type, nullptr, &size);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size <= 1) {
        RegCloseKey(key);
        return false;
    }
    std::wstring data(size / 2, L'\0');
    DWORD readSize = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    status =
        RegQueryValueExW(key, kAutostartValueName, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &readSize);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        return false;
    }
    // The stored text ends at its first NUL (normally the terminating one).
    data.resize(std::min<std::size_t>(readSize / sizeof(wchar_t), data.size()));
    data.resize(wcsnlen(data.c_str(), data.size()));
    if (type == REG_EXPAND_SZ) {
        DWORD needed = ExpandEnvironmentStringsW(data.c_str(), nullptr, 0);
        if (needed > 0) {
            std::wstring expanded(needed, L'\0');
            DWORD written = ExpandEnvironmentStringsW(data.c_str(), expanded.data(), needed);
            if (written > 0 && written <= needed) {
                expanded.resize(written - 1);
                data = std::move(expanded);
            }
        }
    }
    text = std::move(data);
    return true;
}

// First argument of a command line, as the system splits it.
bool FirstArgument(const std::wstring& commandLine, std::wstring& argument) {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine.c_str(), &count);
    if (arguments == nullptr) {
        return false;
    }
    bool found = count > 0;
    if (found) {
        argument = arguments[0];
    }
    LocalFree(arguments);
    return found;
}

}  // namespace

bool SetAutostart(bool enable) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAutostartKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    if (enable) {
        std::wstring command = MakeAutostartCommand(ExecutablePath());
        RegSetValueExW(key, kAutostartValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        RegDeleteValueW(key, kAutostartValueName);
    }
    RegCloseKey(key);
    return true;
}

bool IsAutostartEnabled() {
    std::wstring value;
    if (!ReadAutostartValue(value)) {
        return false;
    }
    std::wstring named;
    if (value.empty() || !FirstArgument(value, named)) {
        return false;
    }
    return SameExecutablePath(named, ExecutablePath());
}

bool OpenWithShell(const std::wstring& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder), error);
    if (error) {
        return false;
    }
    HINSTANCE result = ShellExecuteW(nullptr, kOpenFolderVerb, folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

namespace {

// A started program watched by a pool wait: the process handle, the wait and what to call at its end. The
// callback may run before RegisterWaitForSingleObject has returned the wait's handle: of the callback and the
// registering thread, the one that finishes second unregisters the wait and frees the record.
struct WatchedProgram {
    HANDLE process = nullptr;
    HANDLE wait = nullptr;
    ProgramEnded whenEnded;
    std::atomic<int> finished{0};
};

void FinishWatch(WatchedProgram* watched) {
    if (watched->finished.fetch_add(1) == 1) {
        UnregisterWait(watched->wait);  // the wait ran once; this does not wait for its callback
        delete watched;
    }
}

void CALLBACK OnProgramEnded(void* context, BOOLEAN timedOut) {
    auto* watched = static_cast<WatchedProgram*>(context);
    if (timedOut) {
        Log("[Shell] stopped waiting for a started program that is still running");
    }
    CloseHandle(watched->process);
    watched->whenEnded(!timedOut);
    FinishWatch(watched);
}

}  // namespace

bool ShellExecuteWait(const std::wstring& file, const std::wstring& parameters, bool elevated, bool hidden,
                      ProgramEnded whenEnded, DWORD waitLimitMs) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = nullptr;
    info.lpVerb = elevated ? kElevateVerb : kOpenVerb;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = hidden ? SW_HIDE : SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        return false;
    }
    if (!whenEnded) {
        if (info.hProcess != nullptr) {
            CloseHandle(info.hProcess);
        }
        return true;
    }
    if (info.hProcess == nullptr) {
        // A document handed to a running program (or a shell location): there is no process of its own.
        whenEnded(true);
        return true;
    }
    auto* watched = new WatchedProgram;
    watched->process = info.hProcess;
    watched->whenEnded = std::move(whenEnded);
    if (!RegisterWaitForSingleObject(&watched->wait, info.hProcess, &OnProgramEnded, watched, waitLimitMs,
                                     WT_EXECUTEONLYONCE)) {
        LogFormat("[Shell] cannot watch the started program (error {})", GetLastError());
        CloseHandle(watched->process);
        watched->whenEnded(false);
        delete watched;
        return true;
    }
    FinishWatch(watched);
    return true;
}

bool IsProcessElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return false;
    }
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL queried = GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
    CloseHandle(token);
    return queried && elevation.TokenIsElevated != 0;
}

bool IsDarkTheme() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kPersonalizeRegistryKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD value = 1;
    DWORD size = sizeof(value);
    DWORD type = 0;
    DWORD read = 0;
    if (RegQueryValueExW(key, kAppsThemeValue, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && size == sizeof(read)) {
        value = read;
    }
    RegCloseKey(key);
    return value == 0;
}

bool SetDarkTheme(bool dark) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kPersonalizeRegistryKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    const DWORD value = dark ? 0 : 1;
    LSTATUS apps =
        RegSetValueExW(key, kAppsThemeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    LSTATUS system =
        RegSetValueExW(key, kSystemThemeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
    if (apps != ERROR_SUCCESS || system != ERROR_SUCCESS) {
        return false;
    }
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(kThemeSettingsArea),
                        SMTO_ABORTIFHUNG, kBroadcastTimeoutMs, &result);
    SendMessageTimeoutW(HWND_BROADCAST, WM_THEMECHANGED, 0, 0, SMTO_ABORTIFHUNG, kBroadcastTimeoutMs, &result);
    return true;
}

HRESULT GetDesktopShellView(Microsoft::WRL::ComPtr<IShellView>& view) {
    Microsoft::WRL::ComPtr<IShellWindows> shellWindows;
    Microsoft::WRL::ComPtr<IDispatch> dispatch;
    Microsoft::WRL::ComPtr<IServiceProvider> provider;
    Microsoft::WRL::ComPtr<IShellBrowser> browser;
    view.Reset();

    VARIANT location{};
    VariantInit(&location);
    location.vt = VT_I4;
    location.lVal = CSIDL_DESKTOP;
    VARIANT root{};
    VariantInit(&root);
    long desktopWindow = 0;

    HRESULT result = CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                      reinterpret_cast<void**>(shellWindows.GetAddressOf()));
    if (SUCCEEDED(result)) {
        result = shellWindows->FindWindowSW(&location, &root, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH,
                                            dispatch.GetAddressOf());
        if (result == S_FALSE || !dispatch)
            result = E_FAIL;
    }
    if (SUCCEEDED(result))
        result = dispatch->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(provider.GetAddressOf()));
    if (SUCCEEDED(result))
        result = provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                        reinterpret_cast<void**>(browser.GetAddressOf()));
    if (SUCCEEDED(result))
        result = browser->QueryActiveShellView(view.GetAddressOf());
    if (SUCCEEDED(result) && !view)
        result = E_FAIL;
    if (FAILED(result))
        view.Reset();
    return result;
}

Microsoft::WRL::ComPtr<IFolderView2> GetDesktopFolderView() {
    Microsoft::WRL::ComPtr<IShellView> view;
    Microsoft::WRL::ComPtr<IFolderView2> folderView;
    if (SUCCEEDED(GetDesktopShellView(view)) &&
        FAILED(view->QueryInterface(IID_IFolderView2, reinterpret_cast<void**>(folderView.GetAddressOf())))) {
        folderView.Reset();
    }
    return folderView;
}

bool ToggleDesktopIcons() {
    Microsoft::WRL::ComPtr<IFolderView2> view = GetDesktopFolderView();
    if (!view) {
        return false;
    }
    DWORD flags = 0;
    return SUCCEEDED(view->GetCurrentFolderFlags(&flags)) &&
           SUCCEEDED(view->SetCurrentFolderFlags(FWF_NOICONS, flags ^ FWF_NOICONS));
}

}  // namespace quorv::Utils
