// MoveFileExW and ReplaceFileW, both writing through to the disk, each tried again for a bounded time while
// another program holds the file (held_file_retry.h).
#include <windows.h>

#include <memory>

#include "app/util/file_ops_win.h"
#include "app/util/held_file_retry.h"

namespace quorv {

namespace {

class WindowsFileOps final : public FileOps {
public:
    explicit WindowsFileOps(std::function<void(unsigned milliseconds)> wait) : wait_(std::move(wait)) {}

    bool MoveReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error) override {
        return RetryWhileHeld(
            [&](std::error_code& result) {
                if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                    result.assign(static_cast<int>(GetLastError()), std::system_category());
                    return false;
                }
                result.clear();
                return true;
            },
            error, wait_);
    }

    bool ReplaceKeepingBackup(const std::filesystem::path& target, const std::filesystem::path& replacement,
                              const std::filesystem::path& backup, std::error_code& error) override {
        return RetryWhileHeld(
            [&](std::error_code& result) {
                if (!ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(), REPLACEFILE_WRITE_THROUGH,
                                  nullptr, nullptr)) {
                    result.assign(static_cast<int>(GetLastError()), std::system_category());
                    return false;
                }
                result.clear();
                return true;
            },
            error, wait_);
    }

private:
    std::function<void(unsigned milliseconds)> wait_;
};

}  // namespace

FileOps& SystemFileOps() {
    static WindowsFileOps ops([](unsigned milliseconds) { Sleep(milliseconds); });
    return ops;
}

std::unique_ptr<FileOps> MakeWindowsFileOps(std::function<void(unsigned milliseconds)> waitBeforeRetry) {
    return std::make_unique<WindowsFileOps>(std::move(waitBeforeRetry));
}

unsigned long CurrentProcessIdForFileNames() {
    return GetCurrentProcessId();
}

}  // namespace quorv
