// A delay-loaded system library comes from the system folder only: a library of the same name in the
// program's own folder (a portable copy in Downloads beside a planted mswsock.dll) is never loaded. The probe
// program and its planted library are built into the folder "planted" beside this test program.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::filesystem::path OwnFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

TEST(DelayLoadSearch, ALibraryPlantedBesideTheProgramIsNotLoaded) {
    const std::filesystem::path folder = OwnFolder() / L"planted";
    const std::filesystem::path probe = folder / L"planted-library-probe.exe";
    ASSERT_TRUE(std::filesystem::exists(probe)) << probe.string();
    ASSERT_TRUE(std::filesystem::exists(folder / L"mswsock.dll")) << "the planted library is missing";

    std::wstring commandLine = L"\"" + probe.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(probe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                               &startup, &process))
        << GetLastError();
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    if (waited != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the probe did not end";
    // 0: from the system folder; 2: the planted file; 3: not loaded; 4: no system folder.
    EXPECT_EQ(exitCode, 0u);
}

}  // namespace
