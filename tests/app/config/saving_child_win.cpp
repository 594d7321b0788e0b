#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/config/saving_child.h"

namespace quorv::testing {

namespace {

constexpr wchar_t kFolderVariable[] = L"QUORV_SAVING_CHILD_FOLDER";
constexpr wchar_t kSemaphoreVariable[] = L"QUORV_SAVING_CHILD_SEMAPHORE";

std::wstring Variable(const wchar_t* name) {
    wchar_t buffer[1024];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
    return (length == 0 || length >= 1024) ? std::wstring() : std::wstring(buffer, length);
}

class SpawnedChild final : public SavingChild {
public:
    SpawnedChild(HANDLE process, HANDLE semaphore) : process_(process), semaphore_(semaphore) {}
    ~SpawnedChild() override {
        Kill();
        CloseHandle(semaphore_);
    }

    bool WaitForSaves(int count) override {
        const HANDLE handles[2] = {semaphore_, process_};
        for (int i = 0; i < count; ++i) {
            // Bounded so that a child that hangs fails the test instead of stalling it.
            if (WaitForMultipleObjects(2, handles, FALSE, 60000) != WAIT_OBJECT_0)
                return false;
        }
        return true;
    }

    void Kill() override {
        if (process_ != nullptr) {
            TerminateProcess(process_, 1);
            WaitForSingleObject(process_, INFINITE);
            CloseHandle(process_);
            process_ = nullptr;
        }
    }

private:
    HANDLE process_;
    HANDLE semaphore_;
};

}  // namespace

std::unique_ptr<SavingChild> StartSavingChild(const std::filesystem::path& folder) {
    static std::atomic<unsigned> counter{0};
    const std::wstring semaphoreName =
        L"Local\\QuorvSavingChild-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
    HANDLE semaphore = CreateSemaphoreW(nullptr, 0, LONG_MAX, semaphoreName.c_str());
    if (semaphore == nullptr)
        return nullptr;

    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring commandLine =
        L"\"" + std::wstring(exe) + L"\" --gtest_filter=" +
        std::wstring(kSavingChildTestFilter, kSavingChildTestFilter + strlen(kSavingChildTestFilter));

    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION info{};
    SetEnvironmentVariableW(kFolderVariable, folder.c_str());
    SetEnvironmentVariableW(kSemaphoreVariable, semaphoreName.c_str());
    const BOOL started = CreateProcessW(exe, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &info);
    SetEnvironmentVariableW(kFolderVariable, nullptr);
    SetEnvironmentVariableW(kSemaphoreVariable, nullptr);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!started) {
        CloseHandle(semaphore);
        return nullptr;
    }
    CloseHandle(info.hThread);
    return std::make_unique<SpawnedChild>(info.hProcess, semaphore);
}

bool RunAsSavingChildIfAsked() {
    const std::wstring folder = Variable(kFolderVariable);
    const std::wstring semaphoreName = Variable(kSemaphoreVariable);
    if (folder.empty() || semaphoreName.empty())
        return false;
    HANDLE semaphore = OpenSemaphoreW(SEMAPHORE_MODIFY_STATE, FALSE, semaphoreName.c_str());
    if (semaphore == nullptr)
        ExitProcess(2);
    SaveConfigUntilKilled(std::filesystem::path(folder), [semaphore] { ReleaseSemaphore(semaphore, 1, nullptr); });
    ExitProcess(0);
}

}  // namespace quorv::testing
