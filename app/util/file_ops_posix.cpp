// Native stand-in: rename(2) replaces atomically; the swap is two renames.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "app/util/file_ops.h"

namespace quorv {

namespace {

class PosixFileOps final : public FileOps {
public:
    bool MoveReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error) override {
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            error.assign(errno, std::system_category());
            return false;
        }
        error.clear();
        return true;
    }

    bool ReplaceKeepingBackup(const std::filesystem::path& target, const std::filesystem::path& replacement,
                              const std::filesystem::path& backup, std::error_code& error) override {
        if (std::rename(target.c_str(), backup.c_str()) != 0 || std::rename(replacement.c_str(), target.c_str()) != 0) {
            error.assign(errno, std::system_category());
            return false;
        }
        error.clear();
        return true;
    }
};

}  // namespace

FileOps& SystemFileOps() {
    static PosixFileOps ops;
    return ops;
}

unsigned long CurrentProcessIdForFileNames() {
    return static_cast<unsigned long>(getpid());
}

}  // namespace quorv
