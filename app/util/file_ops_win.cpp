// MoveFileExW and ReplaceFileW, both writing through to the disk.
#include <windows.h>

#include "app/util/file_ops.h"

namespace quorv {

namespace {

class WindowsFileOps final : public FileOps {
public:
    bool MoveReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error) override {
        if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error.assign(static_cast<int>(GetLastError()), std::system_category());
            return false;
        }
        error.clear();
        return true;
    }

    bool ReplaceKeepingBackup(const std::filesystem::path& target, const std::filesystem::path& replacement,
                              const std::filesystem::path& backup, std::error_code& error) override {
        if (!ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_WRITE_THROUGH, nullptr,
                          nullptr)) {
            error.assign(static_cast<int>(GetLastError()), std::system_category());
            return false;
        }
        error.clear();
        return true;
    }
};

}  // namespace

FileOps& SystemFileOps() {
    static WindowsFileOps ops;
    return ops;
}

unsigned long CurrentProcessIdForFileNames() {
    return GetCurrentProcessId();
}

}  // namespace quorv
