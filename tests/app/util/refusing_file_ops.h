#pragma once
// File operations a test can turn against the store it builds: the system's until `refusing` is set,
// then every move and swap fails with "permission denied" and touches nothing.

#include <system_error>

#include "app/util/file_ops.h"

namespace quorv::testing {

class RefusingFileOps final : public FileOps {
public:
    bool MoveReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error) override {
        if (refusing)
            return Refuse(error);
        return SystemFileOps().MoveReplace(from, to, error);
    }
    bool ReplaceKeepingBackup(const std::filesystem::path& target, const std::filesystem::path& replacement,
                              const std::filesystem::path& backup, std::error_code& error) override {
        if (refusing)
            return Refuse(error);
        return SystemFileOps().ReplaceKeepingBackup(target, replacement, backup, error);
    }

    bool refusing = false;

private:
    static bool Refuse(std::error_code& error) {
        error = std::make_error_code(std::errc::permission_denied);
        return false;
    }
};

}  // namespace quorv::testing
