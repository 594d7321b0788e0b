#include <windows.h>

#include <string>

#include "app/util/utils_shell_win.h"
#include "shell/startup_win.h"

namespace quorv {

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

bool RelaunchSelf(const wchar_t* commandLine) {
    wchar_t executable[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    const std::wstring parameters = commandLine != nullptr ? commandLine : L"--relaunch";
    return Utils::ShellExecuteWait(executable, parameters, /*elevated=*/true, /*hidden=*/false, /*wait=*/false);
}

}  // namespace quorv
