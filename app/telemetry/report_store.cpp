#include "app/telemetry/report_store.h"

#include <algorithm>
#include <system_error>

#include "app/config/window_rules.h"

namespace quorv {

ReportFileKind ClassifyReportFile(const std::filesystem::path& path) {
    const std::string extension = ToLowerAscii(path.extension().string());
    if (extension == kStoredEventExtension)
        return ReportFileKind::kEvent;
    if (extension == kDumpExtension)
        return ReportFileKind::kDump;
    return ReportFileKind::kOther;
}

std::string DumpCodeFromStem(std::string_view stem) {
    const std::size_t first = stem.find('-');
    if (first == std::string_view::npos)
        return std::string(kDefaultDumpCode);
    const std::size_t second = stem.find('-', first + 1);
    if (second == std::string_view::npos)
        return std::string(kDefaultDumpCode);
    return std::string(stem.substr(first + 1, second - first - 1));
}

std::vector<std::filesystem::path> PruneReportFiles(std::vector<StoredReportFile> files,
                                                    const std::function<bool(const std::filesystem::path&)>& remove) {
    std::uintmax_t total = 0;
    for (const StoredReportFile& file : files)
        total += file.size;
    std::stable_sort(files.begin(), files.end(),
                     [](const StoredReportFile& a, const StoredReportFile& b) { return a.lastWrite < b.lastWrite; });
    std::vector<std::filesystem::path> deleted;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files.size() - i <= kMaxReportFiles && total <= kMaxReportBytes)
            break;
        if (remove(files[i].path)) {
            total -= files[i].size;
            deleted.push_back(files[i].path);
        }
    }
    return deleted;
}

std::vector<std::filesystem::path> PruneReportFolder(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<StoredReportFile> files;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError) || entryError)
            continue;
        StoredReportFile file;
        file.path = it->path();
        file.size = fs::file_size(file.path, entryError);
        if (entryError)
            continue;
        file.lastWrite = fs::last_write_time(file.path, entryError);
        if (entryError)
            file.lastWrite = fs::file_time_type::min();
        files.push_back(std::move(file));
    }
    return PruneReportFiles(std::move(files), [](const fs::path& path) {
        std::error_code removeError;
        return fs::remove(path, removeError) && !removeError;
    });
}

}  // namespace quorv
