#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "app/util/utils_files_win.h"
#include "shell/data_folder.h"

namespace quorv {
namespace {

// FOLDERID_Documents.
constexpr GUID kDocumentsFolderId = {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};

std::optional<std::filesystem::path> DocumentsFolder() {
    PWSTR path = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(kDocumentsFolderId, 0, nullptr, &path);
    std::optional<std::filesystem::path> result;
    if (SUCCEEDED(hr) && path != nullptr && *path != L'\0') {
        result.emplace(path);
    }
    CoTaskMemFree(path);
    return result;
}

std::optional<std::filesystem::path> TempFolder() {
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetTempPathW(MAX_PATH, buffer);
    if (length == 0 || length >= MAX_PATH) {
        return std::nullopt;
    }
    return std::filesystem::path(buffer);
}

}  // namespace

std::filesystem::path ResolveDataFolder() {
    DataFolderFacts facts;
    facts.executableDirectory = Utils::GetExecutableDirectory();
    facts.isDirectory = [](const std::filesystem::path& path) {
        std::error_code error;
        return std::filesystem::is_directory(path, error);
    };
    facts.documents = &DocumentsFolder;
    facts.tempFolder = TempFolder();
    facts.standardTempDirectory = [] { return std::filesystem::temp_directory_path(); };
    return ChooseDataFolder(facts);
}

}  // namespace quorv
