#pragma once
// Choice of the data folder from plain facts about the machine (the system queries are in
// data_folder_win.cpp). Nothing is created here.

#include <filesystem>
#include <functional>
#include <optional>

namespace quorv {

// A folder with this name next to the executable makes the program portable: it becomes the data folder.
inline constexpr const wchar_t* kPortableDataFolderName = L"quorv-data";
// Under the parent of the user's Documents folder (normally the profile folder).
inline constexpr const wchar_t* kProfileDataFolderName = L".quorv";
// Under the Documents folder itself when it has no parent.
inline constexpr const wchar_t* kDocumentsDataFolderName = L"Quorv";
// Under the system's temporary folder, and under the standard library's temporary directory.
inline constexpr const wchar_t* kTempDataFolderName = L"Quorv";
inline constexpr const wchar_t* kStdTempDataFolderName = L"Quorv";

struct DataFolderFacts {
    std::filesystem::path executableDirectory;
    // Whether a path exists and is a directory.
    std::function<bool(const std::filesystem::path&)> isDirectory;
    // Queries the Documents folder: a path when the query succeeds with one. Asked only when there is no
    // portable folder (the query loads the shell's libraries).
    std::function<std::optional<std::filesystem::path>()> documents;
    // The system's temporary folder, when the query returned one.
    std::optional<std::filesystem::path> tempFolder;
    // The standard library's temporary directory; may throw std::filesystem::filesystem_error.
    std::function<std::filesystem::path()> standardTempDirectory;
};

// The first candidate that applies: the portable folder when it exists as a directory (logged);
// else under the parent of Documents, or Documents itself when it has no parent; else under the
// temporary folder; else under the standard temporary directory (whose failure throws).
std::filesystem::path ChooseDataFolder(const DataFolderFacts& facts);

// Reads the facts from the system and chooses. Windows only.
std::filesystem::path ResolveDataFolder();

}  // namespace quorv
