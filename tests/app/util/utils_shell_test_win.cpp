#include "app/util/utils_shell_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace quorv::Utils {
namespace {

std::wstring ThisExecutable() {
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, length);
}

// A registry value of the user's, put back as it was when the test ends.
class SavedValue {
public:
    SavedValue(const wchar_t* key, const wchar_t* name) : key_(key), name_(name) {
        HKEY handle = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, key_, 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
            return;
        }
        DWORD size = 0;
        if (RegQueryValueExW(handle, name_, nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
            data_.emplace(size, 0);
            RegQueryValueExW(handle, name_, nullptr, &type_, data_->data(), &size);
        }
        RegCloseKey(handle);
    }
    ~SavedValue() {
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key_, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS) {
            return;
        }
        if (data_) {
            RegSetValueExW(handle, name_, 0, type_, data_->data(), static_cast<DWORD>(data_->size()));
        } else {
            RegDeleteValueW(handle, name_);
        }
        RegCloseKey(handle);
    }

private:
    const wchar_t* key_;
    const wchar_t* name_;
    DWORD type_ = 0;
    std::optional<std::vector<BYTE>> data_;
};

void WriteString(const wchar_t* key, const wchar_t* name, DWORD type, const std::wstring& text) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(handle, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

std::optional<std::wstring> ReadString(const wchar_t* key, const wchar_t* name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(buffer);
}

TEST(UtilsAutostartWin, WrittenReadBackAndDeleted) {
    SavedValue saved(kAutostartKey, kAutostartValueName);
    ASSERT_TRUE(SetAutostart(true));
    EXPECT_EQ(ReadString(kAutostartKey, kAutostartValueName), L"\"" + ThisExecutable() + L"\"");
    EXPECT_TRUE(IsAutostartEnabled());

    ASSERT_TRUE(SetAutostart(false));
    EXPECT_FALSE(ReadString(kAutostartKey, kAutostartValueName).has_value());
    EXPECT_FALSE(IsAutostartEnabled());
    EXPECT_TRUE(SetAutostart(false)) << "deleting a missing value is not a failure";
}

TEST(UtilsAutostartWin, AcceptsOtherSpellingsOfThisExecutableOnly) {
    SavedValue saved(kAutostartKey, kAutostartValueName);
    const std::filesystem::path exe(ThisExecutable());
    std::wstring upper = exe.wstring();
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
    std::wstring slashes = exe.wstring();
    std::replace(slashes.begin(), slashes.end(), L'\\', L'/');
    SetEnvironmentVariableW(L"QUORV_TEST_EXE_DIR", exe.parent_path().c_str());
    const std::wstring viaVariable = L"\"%QUORV_TEST_EXE_DIR%\\" + exe.filename().wstring() + L"\"";
    const std::wstring other = (exe.parent_path() / L"other.exe").wstring();

    struct Case {
        DWORD type;
        std::wstring value;
        bool enabled;
    };
    const Case cases[] = {
        {REG_SZ, L"\"" + upper + L"\"", true},
        {REG_SZ, L"\"" + slashes + L"\"", true},
        {REG_SZ, L"\"" + exe.wstring() + L"\" --minimized", true},
        {REG_EXPAND_SZ, viaVariable, true},
        {REG_SZ, viaVariable, false},  // not expanded: names no existing file
        {REG_SZ, L"\"" + other + L"\"", false},
        {REG_SZ, L"\"" + other + L"\" \"" + exe.wstring() + L"\"", false},
        {REG_SZ, L"", false},
    };
    for (const auto& c : cases) {
        WriteString(kAutostartKey, kAutostartValueName, c.type, c.value);
        EXPECT_EQ(IsAutostartEnabled(), c.enabled) << std::filesystem::path(c.value).string();
    }
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kAutostartKey, 0, KEY_SET_VALUE, &handle), ERROR_SUCCESS);
    const DWORD number = 1;
    RegSetValueExW(handle, kAutostartValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    RegCloseKey(handle);
    EXPECT_FALSE(IsAutostartEnabled());
}

TEST(UtilsThemeWin, SwitchesBothValuesAndReadsAMissingValueAsLight) {
    SavedValue apps(kPersonalizeRegistryKey, kAppsThemeValue);
    SavedValue system(kPersonalizeRegistryKey, kSystemThemeValue);
    // The key may not exist on a fresh profile.
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalizeRegistryKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    RegDeleteValueW(handle, kAppsThemeValue);
    RegCloseKey(handle);
    EXPECT_FALSE(IsDarkTheme());

    ASSERT_TRUE(SetDarkTheme(true));
    EXPECT_TRUE(IsDarkTheme());
    DWORD systemValue = 7;
    DWORD size = sizeof(systemValue);
    RegGetValueW(HKEY_CURRENT_USER, kPersonalizeRegistryKey, kSystemThemeValue, RRF_RT_REG_DWORD, nullptr, &systemValue, &size);
    EXPECT_EQ(systemValue, 0u);

    ASSERT_TRUE(SetDarkTheme(false));
    EXPECT_FALSE(IsDarkTheme());
}

TEST(UtilsOpenWithShellWin, RefusesAnEmptyPathAndAnExistingFile) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quorv-utils-" + std::to_string(GetCurrentProcessId()) + ".txt");
    std::ofstream(file) << "x";
    EXPECT_FALSE(OpenWithShell(L""));
    EXPECT_FALSE(OpenWithShell(file.wstring()));
    EXPECT_FALSE(OpenWithShell((file / L"below").wstring()));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    std::filesystem::remove(file);
}

// The environment variable that names the event a child copy of this program waits for.
constexpr wchar_t kChildEventVariable[] = L"QUORV_SHELL_WAIT_CHILD_EVENT";
constexpr DWORD kChildLimitMs = 60000;

// An ended program's report, handed from the pool thread to the test.
struct EndReport {
    HANDLE signal = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> calls{0};
    std::atomic<bool> ended{false};
    std::atomic<DWORD> thread{0};
    ~EndReport() { CloseHandle(signal); }
    ProgramEnded Callback() {
        return [this](bool programEnded) {
            ended.store(programEnded);
            thread.store(GetCurrentThreadId());
            ++calls;
            SetEvent(signal);
        };
    }
};

TEST(UtilsShellExecuteWaitWin, ReportsWhetherTheShellStartedTheProgram) {
    EXPECT_FALSE(ShellExecuteWait(L"C:\\no\\such\\program-quorv.exe", L"", false, true, {}));
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    EndReport report;
    EXPECT_TRUE(ShellExecuteWait(cmd, L"/c exit 3", false, true, report.Callback()));
    ASSERT_EQ(WaitForSingleObject(report.signal, kChildLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(report.ended.load());
    EXPECT_EQ(report.calls.load(), 1);
}

// The child copy of this program that the next test starts: it ends when its event is set.
TEST(UtilsShellExecuteWaitWin, ChildEndsWhenItsEventIsSet) {
    wchar_t name[128] = {};
    if (GetEnvironmentVariableW(kChildEventVariable, name, 128) == 0)
        GTEST_SKIP() << "started only as the child of WaitingForAStartedProgramLeavesTheCallingThreadFree";
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, kChildLimitMs), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(UtilsShellExecuteWaitWin, WaitingForAStartedProgramLeavesTheCallingThreadFree) {
    const std::wstring name = L"quorv-shell-wait-" + std::to_wstring(GetCurrentProcessId());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    ASSERT_NE(release, nullptr);
    ASSERT_TRUE(SetEnvironmentVariableW(kChildEventVariable, name.c_str()));
    // Ends the child should the calling thread not come back to set its event itself.
    std::atomic<bool> watchdogFired{false};
    HANDLE stopWatchdog = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread watchdog([&] {
        if (WaitForSingleObject(stopWatchdog, kChildLimitMs) == WAIT_TIMEOUT) {
            watchdogFired.store(true);
            SetEvent(release);
        }
    });

    EndReport report;
    MSG message{};
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue
    const bool started = ShellExecuteWait(ThisExecutable(), L"--gtest_filter=UtilsShellExecuteWaitWin.ChildEndsWhenItsEventIsSet",
                                          false, true, report.Callback(), INFINITE);
    SetEnvironmentVariableW(kChildEventVariable, nullptr);
    // A UI task posted while the program runs is served before the program ends.
    ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_APP, 7, 0));
    bool served = false;
    while (!served && GetMessageW(&message, nullptr, 0, 0) > 0)
        served = message.message == WM_APP && message.wParam == 7;
    EXPECT_TRUE(started);
    EXPECT_TRUE(served);
    EXPECT_EQ(report.calls.load(), 0) << "the program was still running when the task ran";
    EXPECT_FALSE(watchdogFired.load()) << "the calling thread was held until the watchdog ended the program";

    SetEvent(release);
    EXPECT_EQ(WaitForSingleObject(report.signal, kChildLimitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(report.ended.load());
    EXPECT_EQ(report.calls.load(), 1);
    EXPECT_NE(report.thread.load(), GetCurrentThreadId()) << "the end is reported off the calling thread";
    SetEvent(stopWatchdog);
    watchdog.join();
    CloseHandle(stopWatchdog);
    CloseHandle(release);
}

}  // namespace
}  // namespace quorv::Utils

namespace quorv::Utils {
namespace {

TEST(UtilsDesktopIconsWin, TogglingTwiceRestoresTheIconState) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Microsoft::WRL::ComPtr<IFolderView2> view = GetDesktopFolderView();
    if (!view) {
        if (SUCCEEDED(com)) {
            CoUninitialize();
        }
        GTEST_SKIP() << "this shell offers no desktop folder view";
    }
    DWORD before = 0;
    if (FAILED(view->GetCurrentFolderFlags(&before))) {
        // A view that cannot tell its flags cannot be toggled, and says so.
        EXPECT_FALSE(ToggleDesktopIcons());
    } else {
        ASSERT_TRUE(ToggleDesktopIcons());
        DWORD toggled = 0;
        view->GetCurrentFolderFlags(&toggled);
        EXPECT_EQ(toggled, before ^ FWF_NOICONS);
        ASSERT_TRUE(ToggleDesktopIcons());
        DWORD after = 0;
        view->GetCurrentFolderFlags(&after);
        EXPECT_EQ(after, before);
    }
    view.Reset();
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
}

}  // namespace
}  // namespace quorv::Utils
