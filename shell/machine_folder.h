#pragma once
// Where the machine-bound files live: the device identity, whose private key is sealed to this computer.
// Normally the data folder; but when the data folder lies inside a folder that a sync client copies to other
// computers (Documents moved into a cloud folder by folder backup), two computers would share one identity that
// opens on one of them only, so those files live in the local application-data folder instead. The system
// queries are in machine_folder_win.cpp.

#include <filesystem>
#include <optional>
#include <vector>

namespace quorv {

// Under the local application-data folder (never synced).
inline constexpr const wchar_t* kMachineFolderName = L"Quorv";

struct MachineFolderFacts {
    std::filesystem::path dataFolder;
    // Roots of the folders that sync clients copy to other computers (OneDrive's, from the environment).
    std::vector<std::filesystem::path> syncedRoots;
    // The system reports the data folder under a registered sync root (the cloud files API).
    bool dataFolderUnderSyncRoot = false;
    // The local application-data folder, when the query gave one.
    std::optional<std::filesystem::path> localAppData;
};

// Whether `path` is `root` or lies inside it (compared lexically, without regard to case or a closing
// separator).
bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& root);

// The data folder, or the local application-data folder's kMachineFolderName when the data folder is synced
// and that folder is known.
std::filesystem::path ChooseMachineFolder(const MachineFolderFacts& facts);

enum class MachineFileMove {
    NotNeeded,     // the same folder, or no file to move
    AlreadyThere,  // the machine folder has its own: the synced copy is left alone
    Moved,         // moved from the data folder into the machine folder
    Failed,        // could not be moved: it stays where it was (and is used from there)
};

// Moves the file `name` from the data folder into the machine folder once: only when the machine folder is
// another one, the data folder has the file and the machine folder does not. Creates the machine folder.
MachineFileMove MoveMachineFileOnce(const std::filesystem::path& dataFolder, const std::filesystem::path& machineFolder,
                                    const std::filesystem::path& name);

// Reads the facts from the system, chooses, moves the device identity once and logs what was done; returns
// the folder for the machine-bound files. Windows only.
std::filesystem::path PrepareMachineFolder(const std::filesystem::path& dataFolder);

}  // namespace quorv
