#include <windows.h>

#include <string>

#include "app/util/utils_shell_win.h"
#include "shell/startup_win.h"

namespace quorv {

bool RelaunchSelf(const wchar_t* commandLine) {
    wchar_t executable[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, executable, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    const std::wstring parameters = commandLine != nullptr ? commandLine : L"--relaunch";
    return Utils::ShellExecuteWait(executable, parameters, /*elevated=*/true, /*hidden=*/false, /*whenEnded=*/{});
}

}  // namespace quorv
