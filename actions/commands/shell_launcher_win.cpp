// The "open" handler's shell calls on Windows.
#include <windows.h>

#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include "actions/commands/shell_launcher.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_files_win.h"
#include "app/util/utils_shell_win.h"

namespace quorv {

namespace {

// Verb of the desktop shell's ShellExecute and of the shell-opened lines.
constexpr wchar_t kDesktopLaunchVerb[] = L"open";
constexpr wchar_t kWholeLineVerb[] = L"open";

// A BSTR owned for the length of one call.
class OwnedBstr {
public:
    explicit OwnedBstr(const std::wstring& text)
        : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~OwnedBstr() { SysFreeString(value_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR get() const { return value_; }

private:
    BSTR value_;
};

class Win32Shell final : public ShellLauncher {
public:
    bool Execute(const std::wstring& file, const std::wstring& parameters, bool elevated, bool hidden,
                 bool wait) override {
        // A program waited for is watched off the UI thread, which goes on serving the tray, the overlays and
        // the programs that send to its windows; its end is logged.
        Utils::ProgramEnded whenEnded;
        if (wait) {
            whenEnded = [name = WideToUtf8(file)](bool ended) {
                LogFormat("[NativeActions] \"{}\" {}", name, ended ? "ended" : "still runs; no longer waited for");
            };
        }
        const bool started = Utils::ShellExecuteWait(file, parameters, elevated, hidden, std::move(whenEnded));
        if (!started) {
            LogFormat("[NativeActions] the shell could not start \"{}\" (error {})", WideToUtf8(file),
                      static_cast<unsigned long>(GetLastError()));
        }
        return started;
    }

    bool OpenWhole(const std::wstring& line) override {
        const auto result = reinterpret_cast<INT_PTR>(
            ShellExecuteW(nullptr, kWholeLineVerb, line.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (result <= 32) {
            LogFormat("[NativeActions] the shell could not open \"{}\" (code {})", WideToUtf8(line),
                      static_cast<long long>(result));
            return false;
        }
        return true;
    }

    bool ProcessElevated() override {
        // The token's elevation does not change while the process runs.
        static const bool elevated = Utils::IsProcessElevated();
        return elevated;
    }

    bool LaunchThroughDesktop(const std::wstring& file, const std::wstring& parameters, bool hidden) override {
        Microsoft::WRL::ComPtr<IShellView> view;
        Microsoft::WRL::ComPtr<IDispatch> background;
        Microsoft::WRL::ComPtr<IShellFolderViewDual> folderView;
        Microsoft::WRL::ComPtr<IDispatch> application;
        Microsoft::WRL::ComPtr<IShellDispatch2> shell;

        HRESULT result = Utils::GetDesktopShellView(view);
        if (SUCCEEDED(result)) {
            result = view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch,
                                         reinterpret_cast<void**>(background.GetAddressOf()));
        }
        if (SUCCEEDED(result)) {
            result = background->QueryInterface(IID_IShellFolderViewDual,
                                                reinterpret_cast<void**>(folderView.GetAddressOf()));
        }
        if (SUCCEEDED(result)) {
            result = folderView->get_Application(application.GetAddressOf());
        }
        if (SUCCEEDED(result)) {
            result = application->QueryInterface(IID_IShellDispatch2, reinterpret_cast<void**>(shell.GetAddressOf()));
        }
        if (SUCCEEDED(result)) {
            const OwnedBstr fileText(file);
            const OwnedBstr directory(L"");
            const OwnedBstr verb(kDesktopLaunchVerb);
            VARIANT arguments;
            VariantInit(&arguments);
            arguments.vt = VT_BSTR;
            arguments.bstrVal = SysAllocStringLen(parameters.data(), static_cast<UINT>(parameters.size()));
            VARIANT directoryValue;
            VariantInit(&directoryValue);
            directoryValue.vt = VT_BSTR;
            directoryValue.bstrVal = directory.get();
            VARIANT verbValue;
            VariantInit(&verbValue);
            verbValue.vt = VT_BSTR;
            verbValue.bstrVal = verb.get();
            VARIANT show;
            VariantInit(&show);
            show.vt = VT_I4;
            show.lVal = hidden ? SW_HIDE : SW_SHOWNORMAL;
            result = shell->ShellExecute(fileText.get(), arguments, directoryValue, verbValue, show);
            VariantClear(&arguments);
        }
        if (FAILED(result)) {
            LogFormat("[NativeActions] the desktop shell could not start \"{}\" (0x{:08x})", WideToUtf8(file),
                      static_cast<unsigned long>(result));
            return false;
        }
        return true;
    }

    bool ShowSelectedInFolder(const std::wstring& path) override {
        PIDLIST_ABSOLUTE item = ILCreateFromPathW(path.c_str());
        if (item == nullptr) {
            return false;
        }
        const HRESULT result = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
        ILFree(item);
        return SUCCEEDED(result);
    }

    std::optional<std::vector<std::wstring>> SplitCommandLine(const std::wstring& line) override {
        int count = 0;
        LPWSTR* elements = CommandLineToArgvW(line.c_str(), &count);
        if (elements == nullptr) {
            return std::nullopt;
        }
        std::vector<std::wstring> result;
        for (int i = 0; i < count; ++i) {
            result.emplace_back(elements[i]);
        }
        LocalFree(elements);
        return result;
    }

    std::wstring MakeCaptureFileName(WindowHandle window, const std::wstring& fallback) override {
        return Utils::MakeCaptureFileName(static_cast<HWND>(window), fallback);
    }

    std::wstring ClipboardText() override { return Utils::GetClipboardText(); }

    std::optional<std::wstring> EnvironmentVariable(const std::wstring& name) override {
        // An empty value still counts as defined; only a missing variable gives nothing.
        SetLastError(ERROR_SUCCESS);
        DWORD needed = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
        if (needed == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::wstring();
        }
        std::wstring value(needed, L'\0');
        const DWORD written = GetEnvironmentVariableW(name.c_str(), value.data(), needed);
        if (written == 0 || written >= needed) {
            return std::nullopt;
        }
        value.resize(written);
        return value;
    }
};

}  // namespace

ShellLauncher& PlatformShellLauncher() {
    static Win32Shell launcher;
    return launcher;
}

}  // namespace quorv
