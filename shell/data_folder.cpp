#include "shell/data_folder.h"

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

std::filesystem::path ChooseDataFolder(const DataFolderFacts& facts) {
    if (!facts.executableDirectory.empty()) {
        const std::filesystem::path portable = facts.executableDirectory / kPortableDataFolderName;
        if (facts.isDirectory && facts.isDirectory(portable)) {
            LogFormat("[Startup] portable data folder: {}", WideToUtf8(portable.wstring()));
            return portable;
        }
    }
    const std::optional<std::filesystem::path> queried = facts.documents ? facts.documents() : std::nullopt;
    if (queried && !queried->empty()) {
        const std::filesystem::path& documents = *queried;
        const std::filesystem::path parent = documents.parent_path();
        if (parent.empty() || parent == documents) {
            return documents / kDocumentsDataFolderName;
        }
        return parent / kProfileDataFolderName;
    }
    if (facts.tempFolder && !facts.tempFolder->empty()) {
        return *facts.tempFolder / kTempDataFolderName;
    }
    if (!facts.standardTempDirectory) {
        throw std::filesystem::filesystem_error("temp_directory_path",
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return facts.standardTempDirectory() / kStdTempDataFolderName;
}

}  // namespace quorv
