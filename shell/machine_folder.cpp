#include "shell/machine_folder.h"

#include <cwctype>
#include <string>
#include <system_error>

namespace quorv {

namespace {

// Lexically normal, lower-case, without a closing separator; "/" and "\" alike.
std::wstring Comparable(const std::filesystem::path& path) {
    std::wstring text = path.lexically_normal().wstring();
    for (wchar_t& c : text) {
        c = c == L'\\' ? L'/' : static_cast<wchar_t>(std::towlower(c));
    }
    while (text.size() > 1 && text.back() == L'/') {
        text.pop_back();
    }
    return text;
}

}  // namespace

bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& root) {
    if (path.empty() || root.empty()) {
        return false;
    }
    const std::wstring inner = Comparable(path);
    const std::wstring outer = Comparable(root);
    if (inner == outer) {
        return true;
    }
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 && inner[outer.size()] == L'/';
}

std::filesystem::path ChooseMachineFolder(const MachineFolderFacts& facts) {
    bool synced = facts.dataFolderUnderSyncRoot;
    for (const std::filesystem::path& root : facts.syncedRoots) {
        synced = synced || IsInsideFolder(facts.dataFolder, root);
    }
    if (!synced || !facts.localAppData || facts.localAppData->empty()) {
        return facts.dataFolder;
    }
    const std::filesystem::path local = *facts.localAppData / kMachineFolderName;
    // A local application-data folder inside the synced one (a roaming profile set up so) is no better.
    for (const std::filesystem::path& root : facts.syncedRoots) {
        if (IsInsideFolder(local, root)) {
            return facts.dataFolder;
        }
    }
    return local;
}

MachineFileMove MoveMachineFileOnce(const std::filesystem::path& dataFolder, const std::filesystem::path& machineFolder,
                                    const std::filesystem::path& name) {
    if (IsInsideFolder(dataFolder, machineFolder) && IsInsideFolder(machineFolder, dataFolder)) {
        return MachineFileMove::NotNeeded;
    }
    const std::filesystem::path from = dataFolder / name;
    const std::filesystem::path to = machineFolder / name;
    std::error_code error;
    if (!std::filesystem::is_regular_file(from, error)) {
        return MachineFileMove::NotNeeded;
    }
    if (std::filesystem::exists(to, error)) {
        return MachineFileMove::AlreadyThere;
    }
    std::filesystem::create_directories(machineFolder, error);
    if (error) {
        return MachineFileMove::Failed;
    }
    // Copied, then removed: the two folders may lie on different volumes.
    if (!std::filesystem::copy_file(from, to, error) || error) {
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
        return MachineFileMove::Failed;
    }
    std::filesystem::remove(from, error);
    return MachineFileMove::Moved;
}

}  // namespace quorv
