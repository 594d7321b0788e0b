#pragma once
// The report folder: which files are stored events and crash dumps, the exception code a dump's
// name carries, and pruning the folder to its limits.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorv {

inline constexpr std::string_view kStoredEventExtension = ".json";
inline constexpr std::string_view kDumpExtension = ".dmp";
inline constexpr std::string_view kDefaultDumpCode = "unknown";
inline constexpr std::size_t kMaxReportFiles = 100;
inline constexpr std::uintmax_t kMaxReportBytes = 10485760;

enum class ReportFileKind { kEvent, kDump, kOther };

// By the extension, in any letter case.
ReportFileKind ClassifyReportFile(const std::filesystem::path& path);
// The text between the first and the second '-' of a dump's stem, or kDefaultDumpCode.
std::string DumpCodeFromStem(std::string_view stem);

struct StoredReportFile {
    std::filesystem::path path;
    std::filesystem::file_time_type lastWrite;
    std::uintmax_t size = 0;
};

// Deletes the oldest files until at most 100 remain and they hold at most 10 MiB together. A file
// that cannot be deleted stays and still counts as visited. Returns the deleted paths.
std::vector<std::filesystem::path> PruneReportFiles(std::vector<StoredReportFile> files,
                                                    const std::function<bool(const std::filesystem::path&)>& remove);
// Lists the regular files of the folder and prunes them.
std::vector<std::filesystem::path> PruneReportFolder(const std::filesystem::path& folder);

}  // namespace quorv
