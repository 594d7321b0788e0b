#pragma once
// The few file-system operations whose system calls differ between Windows and the native build:
// a replacing move and a swap that keeps the old file under a backup name. Everything else about
// safe file replacement (json_file.h) is portable and takes these from its caller, so a test hands a
// failing implementation to the store it builds.

#include <filesystem>
#include <system_error>

namespace quorv {

class FileOps {
public:
    virtual ~FileOps() = default;
    // Moves `from` to `to`, replacing a file there, with the data on disk before it returns.
    virtual bool MoveReplace(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::error_code& error) = 0;
    // Gives `replacement` the name of `target` while the old target takes the name `backup`.
    // On failure the old target may already be at `backup`.
    virtual bool ReplaceKeepingBackup(const std::filesystem::path& target, const std::filesystem::path& replacement,
                                      const std::filesystem::path& backup, std::error_code& error) = 0;
};

// The system's implementation (one per platform).
FileOps& SystemFileOps();

// The current process id, as used in temporary file names.
unsigned long CurrentProcessIdForFileNames();

}  // namespace quorv
