#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "base/module_function_win.h"
#include "devices/identity_store.h"
#include "shell/machine_folder.h"

namespace quorv {
namespace {

// FOLDERID_LocalAppData.
constexpr GUID kLocalAppDataFolderId = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
// The environment variables in which OneDrive names its folders (personal and work or school).
constexpr const wchar_t* kSyncedRootVariables[] = {L"OneDrive", L"OneDriveConsumer", L"OneDriveCommercial"};
// CF_SYNC_ROOT_INFO_BASIC of CfGetSyncRootInfoByPath.
constexpr int kSyncRootInfoBasic = 0;

std::optional<std::filesystem::path> LocalAppDataFolder() {
    PWSTR path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(kLocalAppDataFolderId, 0, nullptr, &path);
    std::optional<std::filesystem::path> result;
    if (SUCCEEDED(hr) && path != nullptr && *path != L'\0') {
        result.emplace(path);
    }
    CoTaskMemFree(path);
    return result;
}

std::vector<std::filesystem::path> SyncedRootsFromEnvironment() {
    std::vector<std::filesystem::path> roots;
    for (const wchar_t* name : kSyncedRootVariables) {
        wchar_t value[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            roots.emplace_back(std::wstring(value, length));
        }
    }
    return roots;
}

// Whether the system's cloud files API (Windows 10 1709 and later, cldapi.dll) places the folder under a
// registered sync root: OneDrive and the other clients that keep files on demand register theirs.
bool UnderRegisteredSyncRoot(const std::filesystem::path& folder) {
    using GetSyncRootInfoFn = HRESULT(WINAPI*)(LPCWSTR, int, void*, DWORD, DWORD*);
    const auto getInfo =
        base::ModuleFunction<GetSyncRootInfoFn>(base::LoadSystemLibrary(L"cldapi.dll"), "CfGetSyncRootInfoByPath");
    if (getInfo == nullptr) {
        return false;
    }
    // The basic record is a 64-bit id followed by the root's identity: a buffer that holds it is enough.
    alignas(8) unsigned char info[512] = {};
    DWORD length = 0;
    std::filesystem::path probe = folder;
    std::error_code error;
    while (!probe.empty() && !std::filesystem::exists(probe, error)) {
        const std::filesystem::path parent = probe.parent_path();
        if (parent == probe) {
            break;
        }
        probe = parent;
    }
    const HRESULT hr = getInfo(probe.c_str(), kSyncRootInfoBasic, info, sizeof(info), &length);
    return SUCCEEDED(hr) || hr == HRESULT_FROM_WIN32(ERROR_MORE_DATA);
}

const char* MoveText(MachineFileMove move) {
    switch (move) {
        case MachineFileMove::NotNeeded:
            return "nothing to move";
        case MachineFileMove::AlreadyThere:
            return "the local folder has its own";
        case MachineFileMove::Moved:
            return "moved there from the synced data folder";
        case MachineFileMove::Failed:
            return "could not be moved; kept in the data folder";
    }
    return "";
}

}  // namespace

std::filesystem::path PrepareMachineFolder(const std::filesystem::path& dataFolder) {
    MachineFolderFacts facts;
    facts.dataFolder = dataFolder;
    facts.syncedRoots = SyncedRootsFromEnvironment();
    facts.dataFolderUnderSyncRoot = UnderRegisteredSyncRoot(dataFolder);
    facts.localAppData = LocalAppDataFolder();
    const std::filesystem::path machineFolder = ChooseMachineFolder(facts);
    if (machineFolder == dataFolder) {
        return dataFolder;
    }
    const MachineFileMove move = MoveMachineFileOnce(dataFolder, machineFolder, kIdentityFileName);
    LogFormat("[Startup] the data folder is synced to other computers; the device identity lives in {} ({})",
              WideToUtf8(machineFolder.wstring()), MoveText(move));
    return move == MachineFileMove::Failed ? dataFolder : machineFolder;
}

}  // namespace quorv
